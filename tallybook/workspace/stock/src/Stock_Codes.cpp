/*
 * Translates stock codes for people through two constant tables. Method codes are searched for in
 * either direction, while file types serve directly as positions in the caption list.
 */
#include "stock/Stock_Codes.h"

#include <array>

namespace tb {

namespace {

struct Method_Text {
    std::int32_t code;
    const char* text;
};

constexpr std::array<Method_Text, 5> Method_Texts{{
    {Method_Added, "Added Item"},
    {Method_Subtracted, "Subtracted Item"},
    {Method_Replaced, "Replaced Item"},
    {Method_Added_New_Item, "Added New Item"},
    {Method_Deleted, "Deleted Item"},
}};

// The position is the file type, so 2 gives "Compare Inventory" and the order must not change.
constexpr std::array<const char*, File_Type_Count> File_Type_Captions{
    "Add to Inventory", "Subtract Inventory", "Compare Inventory",
    "Replace Inventory", "Add New Item", "Update Pricing",
};

}  // namespace

QString Method_Display_Text(std::int64_t method) {
    for (const Method_Text& m : Method_Texts) {
        if (m.code == method) return QString::fromLatin1(m.text);
    }
    return QString();
}

std::optional<std::int32_t> Method_From_Display_Text(const QString& text) {
    for (const Method_Text& m : Method_Texts) {
        if (text == QLatin1String(m.text)) return m.code;
    }
    return std::nullopt;
}

QString File_Type_Caption(std::int64_t fileType) {
    // Tested in 64 bits before the cast, so a negative type cannot become a huge index.
    if (fileType < 0 || fileType >= File_Type_Count) return QString();
    return QString::fromLatin1(File_Type_Captions[static_cast<std::size_t>(fileType)]);
}

}  // namespace tb
