/*
 * Supplies small helpers for text, program paths, the busy cursor and text selection. The folder
 * paths start from Get_App_Path, to whose result names are appended without a separator. The text
 * helpers build new strings and leave their input unchanged.
 */
#include "workspace/Library.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include "forms/Desktop.h"
#include "forms/ProgramFolder.h"
#include "workspace/Log_Error.h"

namespace tb {

// Only the space character goes; tabs and line breaks stay.
QString trimBlanks(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' ')) ++b;
    while (e > b && text[e - 1] == QLatin1Char(' ')) --e;
    return text.mid(b, e - b);
}

// Fields count from 0: in "A~B~C", index 1 gives "B". No '~' follows the last field, so the final
// return delivers it. A negative index, or one past the last field, gives a null string.
QString Get_Field(const QString& record, int index) {
    int counter = 0;
    QString field;
    for (QChar c : record) {
        if (c != QLatin1Char('~')) {
            field += c;
        } else if (counter == index) {
            return field;
        } else {
            ++counter;
            field.clear();
        }
    }
    return counter == index ? field : QString();
}

// Blanks are trimmed before the cut, so those just in front of the carriage return stay: "AB \rX"
// gives "AB ".
QString Strip_At_CR(const QString& text) {
    QString s = trimBlanks(text);
    qsizetype cr = s.indexOf(QLatin1Char('\r'));
    return cr < 0 ? s : s.left(cr);
}

QString Get_App_Path() { return forms::programFolder(); }

QString Get_Barcodes_Folder() { return Get_App_Path() + QStringLiteral("Barcodes"); }

QString Get_File_Name_From_Path(const QString& path) {
    qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.mid(slash + 1);
}

void Prepare_Program_Folder() {
    const QStringList failures = forms::prepareProgramFolder(Get_App_Path(), forms::shippedFilesFolder());
    for (const QString& failure : failures) Log_Error(failure, QStringLiteral("Get_App_Path"));
}

void Show_Busy_Cursor() {
    forms::desktop().setBusyCursor(true);
    forms::yield();
}

void Show_Normal_Cursor() {
    forms::desktop().setBusyCursor(false);
    forms::yield();
}

void Select_All_Text(QWidget* control) {
    if (!control) return;
    // Turns null if the widget is destroyed before the timer fires.
    QPointer<QWidget> target(control);
    // Deferred: the mouse press that gives the focus would clear a selection
    // made now.
    QTimer::singleShot(0, control, [target] {
        if (!target) return;
        if (auto* line = qobject_cast<QLineEdit*>(target)) {
            line->setSelection(0, static_cast<int>(line->text().size()));
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
            plain->selectAll();
        } else if (auto* rich = qobject_cast<QTextEdit*>(target)) {
            rich->selectAll();
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(target)) {
            spin->selectAll();
        } else if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->lineEdit()) {
            combo->lineEdit()->selectAll();
        }
    });
}

}  // namespace tb
