#include "FlushDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStyle>
#include <QTimer>

namespace lodeutil_qt {

FlushDialog::FlushDialog(const QString& caption, LF_FlushWait* wait, QWidget* parent) : QDialog(parent), wait_(wait) {
  setObjectName("FlushDialog");
  setWindowTitle(caption);
  setFixedSize(266, 132);  // 177 x 81 dialog units at 96 dpi

  auto* icon = new QLabel(this);
  icon->setObjectName("iconLabel");
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  auto* ready = new QLabel(QStringLiteral("Ready to synchronize with Handheld."), this);
  ready->setObjectName("readyText");
  auto* press = new QLabel(QStringLiteral("Press the HotSync button on the cradle to begin."), this);
  press->setObjectName("pressText");
  press->setWordWrap(true);
  auto* abort = new QPushButton(QStringLiteral("&Abort"), this);
  abort->setObjectName("abortButton");
  // Enter must not end the wait: no button is a default one.
  abort->setAutoDefault(false);
  abort->setDefault(false);
  connect(abort, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(ready, 0, 1);
  grid->addWidget(press, 1, 1);
  grid->addWidget(abort, 2, 0, 1, 2, Qt::AlignHCenter);

  int fd = LF_FlushWaitFd(wait_);
  if (fd >= 0) {
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FlushDialog::Serve);
  }
}

void FlushDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A session that ended before the dialog showed (a conduit in this
  // process notifies directly) ends the dialog at once.
  QTimer::singleShot(0, this, &FlushDialog::Serve);
}

void FlushDialog::Serve() {
  // A handler may open nested event loops: no second Serve meanwhile.
  if (notifier_ != nullptr) notifier_->setEnabled(false);
  int32_t over = LF_FlushWaitDispatch(wait_);
  if (notifier_ != nullptr) notifier_->setEnabled(true);
  if (over == 1 && isVisible()) accept();
}

}  // namespace lodeutil_qt
