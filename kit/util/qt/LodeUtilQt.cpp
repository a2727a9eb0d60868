/*
 * Shows the kit's message boxes and LodeUtil's two dialogs as Qt windows. Install keeps one
 * presenter for the process and registers plain callbacks; they get no context pointer, so each
 * finds the presenter through Current() when it runs. An empty presenter member falls back to the
 * plain Qt form.
 */
#include "LodeUtilQt.h"

#include <QStringDecoder>

#include "FlushDialog.h"
#include "UserMaintenanceDialog.h"
#include "kit/KitMessages.h"
#include "lodeutil.h"

namespace lodeutil_qt {
namespace {

Presenter& Current() {
  static Presenter presenter;
  return presenter;
}

int RunModal(QDialog& dialog) {
  const Presenter& p = Current();
  return p.runModal ? p.runModal(dialog) : dialog.exec();
}

int ShowBox(void*, const char* text, const char* title, unsigned flags) {
  QString t = DecodeKitText(text);
  QString caption = DecodeKitText(title);
  QMessageBox::Icon icon = IconForFlags(flags);
  const Presenter& p = Current();
  if (p.message) {
    p.message(t, caption, icon);
  } else {
    QMessageBox box(icon, caption, t, QMessageBox::Ok);
    box.exec();
  }
  return kKitAnswerOk;
}

int32_t RunFlushDialog(void*, const char* caption, LF_FlushWait* wait) {
  FlushDialog dialog(DecodeKitText(caption), wait);
  // Any result other than Accepted counts as aborted.
  return RunModal(dialog) == QDialog::Accepted ? 1 : 0;
}

void RunUserMaintenance(void*) {
  UserMaintenanceDialog dialog;
  RunModal(dialog);
}

}  // namespace

void Install(Presenter presenter) {
  // Stored before the callbacks are registered, so a box raised from then on finds its presenter.
  Current() = std::move(presenter);
  KitSetMessageSink(&ShowBox, nullptr);
  LodeUiHooks hooks{nullptr, &RunFlushDialog, &RunUserMaintenance};
  LF_SetUiHooks(&hooks);
}

QString DecodeKitText(const char* text) {
  QByteArray bytes(text != nullptr ? text : "");
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString decoded = utf8(bytes);
  // The error state is known only after decoding. "Caf\xE9 " fails as UTF-8, since E9 needs
  // continuation bytes, and is read again as Windows-1252.
  if (!utf8.hasError()) return decoded;
  QStringDecoder cp1252("windows-1252");
  // Qt may lack this codec; Latin-1 then still maps E9 to é, but not 80 to €.
  if (cp1252.isValid()) return cp1252(bytes);
  return QString::fromLatin1(bytes);
}

QMessageBox::Icon IconForFlags(unsigned flags) {
  switch (flags & 0xF0u) {
    case kKitBoxIconStop:
      return QMessageBox::Critical;
    case 0x20:
      return QMessageBox::Question;
    case kKitBoxIconExclamation:
      return QMessageBox::Warning;
    case kKitBoxIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace lodeutil_qt
