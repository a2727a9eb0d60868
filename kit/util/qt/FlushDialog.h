// The flush dialog: waits for the HotSync that runs the queued commands,
// listening on the flush's socket from the Qt event loop.
#pragma once

#include <QDialog>

#include "lodeutil.h"

class QSocketNotifier;

namespace lodeutil_qt {

class FlushDialog : public QDialog {
  Q_OBJECT
 public:
  // wait stays owned by the flush that made it and must outlive the dialog.
  FlushDialog(const QString& caption, LF_FlushWait* wait, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Serves the notices waiting on the socket; accepts once the session is over.
  void Serve();

  LF_FlushWait* wait_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace lodeutil_qt
