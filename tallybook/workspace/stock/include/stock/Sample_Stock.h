#pragma once
// A generated stock database of any size, for benchmarks and tests that
// need realistic volumes.

#include <cstdint>
#include <string>

#include "db/Database.h"

namespace tb {

struct Sample_Stock_Options {
    int items = 100000;          // Inventory rows
    int historyPerItem = 2;      // History rows per item (spread over the items)
    int inactiveEvery = 20;      // every n-th item inactive (0: none)
    std::uint32_t seed = 1;      // the same seed gives the same database
};

// The item number of the i-th sample item (0-based): two capital letters
// and six digits ("AB000123"), unique for i below 676 million, without
// reserved characters.
std::string Sample_Item_Number(int i);

// Creates the stock tables in an empty database and fills them: Inventory
// with options.items items, History with their postings (Methods 0, 1, 3,
// 4 over increasing time stamps). One transaction, then ANALYZE for the
// planner's statistics. Throws db::Error.
void Generate_Sample_Stock(db::Database& database, const Sample_Stock_Options& options = {});

}  // namespace tb
