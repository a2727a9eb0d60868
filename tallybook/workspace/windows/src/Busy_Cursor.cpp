/*
 * Sets or clears the desktop's busy cursor, calling forms::yield after each change.
 */
#include "windows/Busy_Cursor.h"

#include "forms/Desktop.h"

namespace tb {

void Show_Busy_Cursor() {
    forms::desktop().setBusyCursor(true);
    forms::yield();
}

void Show_Normal_Cursor() {
    forms::desktop().setBusyCursor(false);
    forms::yield();
}

}  // namespace tb
