#pragma once
// The item editor's work without its window: the texts its twelve fields
// show for an Inventory row, the checks of "&OK", storing the row with its
// journal row, the deletion (made inactive) and the label-quantity check of
// "&Print". The window (windows/Frm_Editor.h) reads and fills its fields
// and shows the boxes.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <variant>

#include "db/Database.h"
#include "db/Value.h"

namespace tb {

// The fields by index (txt_Fields_N).
enum Editor_Field : int {
    Field_Vendor = 0,
    Field_Item_Number = 1,
    Field_Description = 2,
    Field_Qty = 3,
    Field_Cost = 4,            // Current_Cost
    Field_Current_Price = 5,   // Standard_Price
    Field_Min = 6,
    Field_Max = 7,
    Field_Notes = 8,
    Field_Location = 9,
    Field_List_Price = 10,
    Field_Label_Quantity = 11, // not stored
};
inline constexpr int Editor_Field_Count = 12;
using Editor_Texts = std::array<QString, Editor_Field_Count>;

// The only table the editor edits, and its key column.
inline const QString Editor_Table = QStringLiteral("Inventory");

// A row as the editor loaded it.
struct Editor_Row {
    bool found = false;   // false: no row has the id; every field is empty
    Editor_Texts texts;   // what the fields show; the label quantity shows the Qty text
    // Vendor_Code, Item_Number and Description as stored (the deletion
    // journals these, whatever the fields were edited to).
    db::Value vendor, item_number, description;
};

// The text a field shows for a stored value, the same in every locale and
// reading back to the same value: "" for NULL; a double as the shortest
// fixed-point text that reads back exactly (0.1 + 0.2 as
// "0.30000000000000004", no exponent); currency exact without trailing
// zeros; text as it is.
QString Editor_Text(const db::Value& value);

// Reads row `id` of Inventory. Throws db::Error.
Editor_Row Load_Editor_Row(db::Database& database, std::int64_t id);

// The first failed check of "&OK": the field to focus, the box's text and
// title.
struct Editor_Check_Failure {
    int field;
    QString message;
    QString title;
    bool operator==(const Editor_Check_Failure&) const = default;
};

// Runs the checks of "&OK" in their order. An optional number field (Min,
// Max, Cost, Current Price, List Price, Label Quantity) with no characters
// at all becomes "0" in `texts` and passes; blanks only are not a number.
// nullopt when every check passes.
std::optional<Editor_Check_Failure> Check_Editor_Fields(Editor_Texts& texts);

// A field whose text passed the checks but cannot be stored (a currency out
// of range, a quantity beyond a double). what() is the box's text.
struct Editor_Conversion_Error : std::runtime_error {
    Editor_Conversion_Error();
};

// Stores the checked fields into row `id` of Inventory, in one transaction
// with the journal row: in add mode always a History row of Method 4 with
// the fields' values; in edit mode, when the stored Qty is not NULL and
// differs from the typed one, a row of Method 3 holding the stored Qty.
// Texts are stored as typed (an empty field as NULL), numbers as read by
// Number_From_Text and db::Currency::parse. Throws Editor_Conversion_Error
// before anything is written, db::Error otherwise (e.g. a duplicate item
// number; "No current record." when the row is gone): nothing is written
// then.
void Save_Editor_Row(db::Database& database, std::int64_t id, const Editor_Texts& texts, bool add_mode);

// Makes row `id` inactive (only Active is written) and journals it, Method
// 7, in one transaction: vendor, item number and description as loaded,
// Qty the shown quantity text read as a number (else its leading number).
// Throws db::Error; nothing is written then.
void Delete_Editor_Row(db::Database& database, std::int64_t id, const Editor_Row& loaded, const QString& qty_text);

// What "&Print" does with the label-quantity text.
struct Label_Print_Message {
    QString text;   // a box titled "Tallybook"
};
struct Label_Print_Count {
    double count;   // labels to print, rounded half to even
};
using Label_Print_Decision = std::variant<std::monostate /*nothing*/, Label_Print_Message, Label_Print_Count>;
Label_Print_Decision Decide_Label_Print(const QString& label_quantity_text);

}  // namespace tb
