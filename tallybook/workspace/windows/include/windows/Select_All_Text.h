#pragma once
// Selecting the whole text of a control when it takes the focus.

class QWidget;

namespace tb {

// Selects the whole text of a text-editing control (line edit, text edit,
// spin box, editable combo box) once control returns to the event loop, so
// that a focus change by mouse click does not undo it. Nothing for other
// controls, for nullptr, or when the control is gone by then.
void Select_All_Text(QWidget* control);

}  // namespace tb
