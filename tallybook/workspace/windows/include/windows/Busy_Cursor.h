#pragma once
// The program's wait pointer.

namespace tb {

// The wait pointer (or the normal one) for the whole program, then one turn
// of the event loop: pending events run here (an Abort click, a repaint).
void Show_Busy_Cursor();
void Show_Normal_Cursor();

}  // namespace tb
