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

}  // namespace
