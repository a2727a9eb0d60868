// The user-maintenance dialog, disabled in this release: it lists one slot
// and offers no change; only Cancel closes it.
#pragma once

#include <QDialog>

class QTreeWidget;

namespace lodeutil_qt {

class UserMaintenanceDialog : public QDialog {
  Q_OBJECT
 public:
  explicit UserMaintenanceDialog(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Slot column a fifth of the list's width, name column the rest.
  void FitColumns();

  QTreeWidget* list_;
};

}  // namespace lodeutil_qt
