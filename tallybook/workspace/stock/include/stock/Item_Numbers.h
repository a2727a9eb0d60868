#pragma once
// The rules for item numbers: the reserved characters and uniqueness.

#include <QString>

namespace tb {

// The box texts of the reserved-character checks.
extern const QString Invalid_Item_Number_Text;
extern const QString Invalid_Stored_Data_Text;
inline const QString Invalid_Character_Title = QStringLiteral("Invalid Character");

// True when the text holds a double quote, a single quote or a dash.
bool Has_Reserved_Chars(const QString& itemNumber);
// As Has_Reserved_Chars, showing the "Invalid Character" box once when true.
bool Item_Number_Has_Invalid_Chars(const QString& itemNumber);

// Warns once ("Invalid Character") when a stored item number of Master_DB
// holds a reserved character. Changes nothing; errors, also the lack of a
// database, are logged ("Check_For_Invalid_Chars").
void Check_For_Invalid_Chars();

// True when no Inventory row of Master_DB, active or not, has this item
// number (compared without case). False, logged ("Test_To_See_If_Unique"),
// on error.
bool Test_To_See_If_Unique(const QString& itemNumber);

}  // namespace tb
