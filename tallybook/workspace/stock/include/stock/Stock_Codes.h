#pragma once
// The codes stored in the stock tables: History.Method and
// Scanner_Data.File_Type, with their display texts.

#include <QString>
#include <cstdint>
#include <optional>

namespace tb {

// Method codes of History. 2, 5 and 6 are not used.
inline constexpr std::int32_t Method_Added = 0;
inline constexpr std::int32_t Method_Subtracted = 1;
inline constexpr std::int32_t Method_Replaced = 3;
inline constexpr std::int32_t Method_Added_New_Item = 4;
inline constexpr std::int32_t Method_Deleted = 7;

// "Added Item", "Subtracted Item", "Replaced Item", "Added New Item",
// "Deleted Item"; "" for a code without a display text.
QString Method_Display_Text(std::int64_t method);
// The code of a display text; nullopt for any other text.
std::optional<std::int32_t> Method_From_Display_Text(const QString& text);

// File_Type codes of Scanner_Data; also the scanner's file numbers and the
// order of the synchronisation window's "process" check boxes.
inline constexpr std::int32_t File_Type_Add = 0;
inline constexpr std::int32_t File_Type_Subtract = 1;
inline constexpr std::int32_t File_Type_Compare = 2;
inline constexpr std::int32_t File_Type_Replace = 3;
inline constexpr std::int32_t File_Type_Add_New_Item = 4;
inline constexpr std::int32_t File_Type_Update_Pricing = 5;
inline constexpr std::int32_t File_Type_Count = 6;

// "Add to Inventory", "Subtract Inventory", "Compare Inventory",
// "Replace Inventory", "Add New Item", "Update Pricing"; "" otherwise.
QString File_Type_Caption(std::int64_t fileType);

}  // namespace tb
