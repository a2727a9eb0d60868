/*
 * Selects the whole content of an input widget once control is back in the event loop. Widget
 * types other than those tested here are left alone.
 */
#include "windows/Select_All_Text.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace tb {

void Select_All_Text(QWidget* control) {
    if (!control) return;
    // Becomes null if the widget is destroyed before the timer fires.
    QPointer<QWidget> target(control);
    // Deferred: the mouse press that gives the focus would clear a selection
    // made now.
    QTimer::singleShot(0, control, [target] {
        if (!target) return;
        if (auto* line = qobject_cast<QLineEdit*>(target)) {
            // The second argument is a length: "ABC" gives setSelection(0, 3).
            line->setSelection(0, static_cast<int>(line->text().size()));
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
            plain->selectAll();
        } else if (auto* rich = qobject_cast<QTextEdit*>(target)) {
            rich->selectAll();
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(target)) {
            spin->selectAll();
        } else if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->lineEdit()) {
            // Only an editable combo box has a line edit; the others are skipped.
            combo->lineEdit()->selectAll();
        }
    });
}

}  // namespace tb
