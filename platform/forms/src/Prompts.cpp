/*
 * Shows the program's message boxes, input boxes and file dialogs with Qt's widgets and hands the
 * answers back in the forms types. The toQt overloads translate on the way in, and message()
 * translates Qt's result back on the way out. Each box built here takes the active window as its
 * parent. A cancelled input or file dialog comes back as nullopt, a dismissed message box as one
 * of its own answers.
 */
#include "forms/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace forms {

const char* name(Buttons b) {
    switch (b) {
    case Buttons::Ok: return "Ok";
    case Buttons::OkCancel: return "OkCancel";
    case Buttons::YesNo: return "YesNo";
    }
    // Reached only by a value outside the enumerators. Without a default label, a compiler that
    // warns about switches can point out an enumerator added later.
    return "?";
}

const char* name(Answer a) {
    switch (a) {
    case Answer::Ok: return "Ok";
    case Answer::Cancel: return "Cancel";
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    }
    return "?";
}

const char* name(Icon i) {
    switch (i) {
    case Icon::None: return "None";
    case Icon::Information: return "Information";
    case Icon::Warning: return "Warning";
    case Icon::Critical: return "Critical";
    }
    return "?";
}

namespace {

QMessageBox::StandardButton toQt(Answer a) {
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// Must offer the same buttons as the Buttons value promises, because escapeAnswer() picks its
// answer from that set and message() looks the button up in the box.
QMessageBox::StandardButtons toQt(Buttons b) {
    switch (b) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toQt(Icon i) {
    switch (i) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// What Escape or the close button answers.
Answer escapeAnswer(Buttons b) {
    switch (b) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: return Answer::Cancel;
    case Buttons::YesNo: return Answer::No;
    }
    return Answer::Ok;
}

}  // namespace

Answer QtPrompts::message(const QString& text, const QString& title, Buttons buttons,
                          Answer defaultButton, Icon icon) {
    QMessageBox box(toQt(icon), title, text, toQt(buttons), QApplication::activeWindow());
    // The texts carry outside strings (item numbers, engine messages).
    box.setTextFormat(Qt::PlainText);
    // button() gives null when the box lacks that button, for example Answer::Yes with
    // Buttons::OkCancel; the choice of default is then left to Qt.
    if (QAbstractButton* def = box.button(toQt(defaultButton))) {
        box.setDefaultButton(static_cast<QPushButton*>(def));
    }
    // Escape and the close button thus count as Cancel in an OkCancel box, No in a YesNo box and
    // Ok in a box with Ok alone.
    box.setEscapeButton(box.button(toQt(escapeAnswer(buttons))));
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Any result that is not one of the four buttons counts as dismissing the box.
    default: return escapeAnswer(buttons);
    }
}

std::optional<QString> QtPrompts::input(const QString& prompt, const QString& title,
                                        const QString& proposed) {
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                         QLineEdit::Normal, proposed, &ok);
    // The flag, not the text, tells Cancel from OK: confirming an empty field returns an empty
    // string, not nullopt.
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> QtPrompts::openFile(const QString& title, const QString& folder,
                                           const QString& filter) {
    // Qt's own dialog everywhere: it runs offscreen too, and its name
    // filters ignore case on every desktop.
    QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter, nullptr,
                                                QFileDialog::DontUseNativeDialog);
    // Qt reports a cancelled file dialog as an empty path.
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtPrompts::saveFile(const QString& title, const QString& proposedPath,
                                           const QString& filter, ReplaceQuestion replace) {
    QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
    // With ReplaceQuestion::Caller the dialog returns an existing file's path without asking, so
    // the question before overwriting is left to the calling code.
    if (replace == ReplaceQuestion::Caller) options |= QFileDialog::DontConfirmOverwrite;
    QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), title, proposedPath,
                                                filter, nullptr, options);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

int QtPrompts::runModal(QDialog& dialog) { return dialog.exec(); }

}  // namespace forms
