/*
 * Checks that a name becomes a double-quoted SQL identifier either by matching a fixed list
 * exactly, letter case included, or by escaping it.
 */
#include <gtest/gtest.h>

#include <array>

#include "db/Error.h"
#include "db/Identifier.h"

namespace {

TEST(Identifier, OnlyNamesFromTheList) {
    EXPECT_EQ(db::identifier("Description", {"Item_Number", "Description"}), "\"Description\"");
    static constexpr std::array<std::string_view, 2> cols{"Qty", "Min"};
    EXPECT_EQ(db::identifier("Min", cols), "\"Min\"");
    for (const char* bad : {"description", "Qty; DROP TABLE Inventory", "", "\"Qty\"", "Qty "})
        EXPECT_THROW(db::identifier(bad, cols), db::Error) << bad;
}

TEST(Identifier, QuotedNamesSurviveSql) {
    EXPECT_EQ(db::quoted("Qty"), "\"Qty\"");
    EXPECT_EQ(db::quoted("a\"b"), "\"a\"\"b\"");
    EXPECT_THROW(db::quoted(""), db::Error);
    // The explicit length keeps the NUL byte in the name; a plain C string would end after "a".
    EXPECT_THROW(db::quoted(std::string_view("a\0b", 3)), db::Error);
}

}  // namespace
