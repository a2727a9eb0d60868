/*
 * Builds a fixed form with one sample row, in which Cancel is the only enabled button and nothing
 * is read from or written to the user list. The column widths follow the list: FitColumns runs
 * when the dialog is shown and again whenever the event filter sees the list's viewport change
 * size.
 */
#include "UserMaintenanceDialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace lodeutil_qt {

UserMaintenanceDialog::UserMaintenanceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("UserMaintenanceDialog");
  setWindowTitle(QStringLiteral("User Maintenance (DISABLED for Beta)"));

  auto* label = new QLabel(QStringLiteral("Registered Users:   "), this);
  label->setObjectName("registeredLabel");
  list_ = new QTreeWidget(this);
  list_->setObjectName("userList");
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({QStringLiteral("Slot"), QStringLiteral("User Name")});
  // A stretched last section would override the width FitColumns gives the name column.
  list_->header()->setStretchLastSection(false);
  list_->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("1"), QStringLiteral("Beta User")}));
  // The filter sits on the viewport because the columns must fill that inner area, without frame
  // or scroll bar.
  list_->viewport()->installEventFilter(this);

  auto button = [this](const char* name, const QString& text, bool enabled) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setEnabled(enabled);
    // Buttons in a QDialog are auto-default, so without this Enter could press Cancel.
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* ok = button("okButton", QStringLiteral("OK"), false);
  QPushButton* cancel = button("cancelButton", QStringLiteral("Cancel"), true);
  QPushButton* add = button("addButton", QStringLiteral("&Add ..."), false);
  QPushButton* replace = button("replaceButton", QStringLiteral("&Replace ..."), false);
  QPushButton* remove = button("deleteButton", QStringLiteral("&Delete ..."), false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(label, 0, 0);
  // Spans the four rows beside Cancel to Delete; OK shares the top row with the label.
  grid->addWidget(list_, 1, 0, 4, 1);
  grid->addWidget(ok, 0, 1);
  grid->addWidget(cancel, 1, 1);
  grid->addWidget(add, 2, 1);
  grid->addWidget(replace, 3, 1);
  grid->addWidget(remove, 4, 1);
}

void UserMaintenanceDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitColumns();
}

bool UserMaintenanceDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::Resize) FitColumns();
  // Passes the event on, so the viewport still handles its own resize.
  return QDialog::eventFilter(watched, event);
}

void UserMaintenanceDialog::FitColumns() {
  int width = list_->viewport()->width();
  // The second column takes the remainder of the division, so no pixel is lost: a width of 203
  // gives 40 and 163.
  list_->setColumnWidth(0, width / 5);
  list_->setColumnWidth(1, width - width / 5);
}

}  // namespace lodeutil_qt
