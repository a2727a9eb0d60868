// LodeUtil's windows for a Qt program: a kit message sink that shows real
// message boxes, the flush dialog and the user-maintenance dialog.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;

namespace lodeutil_qt {

// How the kit's boxes and modal windows are shown. An empty member takes the
// plain Qt form (QMessageBox with an OK button, QDialog::exec()); a program
// with its own prompts seam passes it here (Tallybook: forms::message and
// forms::runModal).
struct Presenter {
  // Shows one box with an OK button; text and title are already decoded.
  std::function<void(const QString& text, const QString& title, QMessageBox::Icon icon)> message;
  // Shows a dialog modally and returns its result (QDialog::Accepted ...).
  std::function<int(QDialog& dialog)> runModal;
};

// Makes the kit show its boxes through presenter.message and LodeUtil run its
// dialogs through presenter.runModal (the message sink and the UI hooks of
// the process). Call it once, on the GUI thread, before lf::EnsureInit(), so
// that the library's start-up boxes are shown too. Every box is answered OK.
void Install(Presenter presenter = {});

// Kit text as Qt text: valid UTF-8 as it is, anything else as Windows-1252.
// Null counts as "".
QString DecodeKitText(const char* text);

// The box icon for the kit's Win32-style flags.
QMessageBox::Icon IconForFlags(unsigned flags);

}  // namespace lodeutil_qt
