#pragma once
// The backup of the stock database: a consistent copy of the open file.

#include <QString>

namespace tb {

// Copies the stock database (Get_Database_File_Name(), opened a second time,
// read-only) into `target` (an absolute path) through the engine's online
// backup, into a temporary file beside the target that replaces it only when
// the copy is complete. A target that is the stock database file itself
// (any name of it) is refused with a box ("Inventory") and nothing copied.
// Ends with the completion box ("Inventory"). A failure goes to Log_Error
// ("Backup_Database") with an old target untouched. Returns true when the
// copy is in place.
bool Backup_Database(const QString& target);

}  // namespace tb
