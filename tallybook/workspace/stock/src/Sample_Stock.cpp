/*
 * Fills a database with made-up items and journal rows, repeatable for the same options.
 * Generate_Sample_Stock creates the tables itself, so it needs a database without them; it inserts
 * items under numbers from Sample_Item_Number and then writes journal rows by copying randomly
 * chosen items. Tables and rows share one transaction, and the planner statistics follow after the
 * commit.
 */
#include "stock/Sample_Stock.h"

#include <array>
#include <cstdio>
#include <random>

#include "db/Transaction.h"
#include "stock/Schema.h"
#include "stock/Stock_Codes.h"

namespace tb {

std::string Sample_Item_Number(int i) {
    // The letters cycle through all 676 prefixes, the digits count the cycles:
    // unique below 676 million items.
    char buffer[16];
    // Item 0 is AA000000, item 27 is BB000000, and item 676 starts the second cycle with AA000001.
    const int prefix = i % 676;
    std::snprintf(buffer, sizeof buffer, "%c%c%06d", 'A' + prefix / 26, 'A' + prefix % 26, (i / 676) % 1000000);
    return buffer;
}

void Generate_Sample_Stock(db::Database& database, const Sample_Stock_Options& options) {
    static constexpr std::array<const char*, 8> Words{"Bolt", "Washer", "Hinge", "Bracket",
                                                      "Cable", "Valve", "Spring", "Socket"};
    static constexpr std::array<const char*, 4> Sizes{"small", "medium", "large", "extra large"};
    static constexpr std::array<std::int32_t, 4> Methods{Method_Added, Method_Subtracted, Method_Replaced,
                                                         Method_Added_New_Item};
    std::mt19937 random(options.seed);
    // The C++ standard fixes the sequence of mt19937 but not the results of its distributions, so
    // the plain remainder keeps a seed's data the same across libraries. Each call uses up one
    // number: adding or moving a call changes what follows. n must not be 0.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };

    db::Transaction transaction(database);
    database.exec(Stock_Database_Ddl());

    db::Statement item = database.prepare(
        "INSERT INTO Inventory (Qty, Item_Number, Description, Vendor_Code, Standard_Price, Current_Cost, "
        "Location, List_Price, Min, Max, Active, Notes, BarcodeQty) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    for (int i = 0; i < options.items; ++i) {
        // Ranges from 0.01 to 50.0099. The prices derive from it: a raw cost of 101 gives a
        // standard price of 202 and a list price of 252, with the half cut off.
        const std::int64_t cost = 100 + pick(500000);  // ten-thousandths
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on "text" + string at -O3.
        std::string description = Words[static_cast<std::size_t>(pick(Words.size()))];
        description.append(" ").append(Sizes[static_cast<std::size_t>(pick(Sizes.size()))]);
        description.append(" ").append(std::to_string(i));
        std::string vendor = "V";
        vendor.append(std::to_string(pick(400)));
        std::string location = "Aisle ";
        location.append(std::to_string(pick(40)));
        // An inactiveEvery of 10 makes items 9, 19, 29 and so on inactive; 0 or less keeps all
        // active and skips the modulo.
        item.bind(1, static_cast<double>(pick(200)))
            .bind(2, Sample_Item_Number(i))
            .bind(3, description)
            .bind(4, vendor)
            .bind(5, db::Currency::fromRaw(cost * 2))
            .bind(6, db::Currency::fromRaw(cost))
            .bind(7, location)
            .bind(8, db::Currency::fromRaw(cost * 5 / 2))
            .bind(9, db::Currency::fromInt(pick(5)))
            .bind(10, db::Currency::fromInt(20 + pick(100)))
            .bind(11, options.inactiveEvery <= 0 || i % options.inactiveEvery != options.inactiveEvery - 1)
            .bind(12, db::Null{})
            .bind(13, 0.0);
        item.run();
    }

    db::Statement history = database.prepare(
        "INSERT INTO History (Qty, Item_Number, Description, Vendor_Code, Standard_Price, Current_Cost, "
        "Location, List_Price, Time_Stamp, Method) "
        "SELECT ?1, Item_Number, Description, Vendor_Code, Standard_Price, Current_Cost, Location, List_Price, "
        "?2, ?3 FROM Inventory WHERE Inventory_ID = ?4");
    // Widened before the multiplication, so that large options do not overflow an int.
    const long long rows = static_cast<long long>(options.items) * options.historyPerItem;
    const std::time_t start = db::DateTime{2020, 1, 1, 8, 0, 0}.toTimeT();
    // Fresh AUTOINCREMENT keys run from 1 to options.items, so 1 + pick(options.items) meets an
    // existing row.
    for (long long r = 0; r < rows && options.items > 0; ++r) {
        history.bind(1, static_cast<double>(1 + pick(12)))
            .bind(2, db::DateTime::fromTimeT(start + static_cast<std::time_t>(r) * 37))
            .bind(3, Methods[static_cast<std::size_t>(pick(Methods.size()))])
            .bind(4, 1 + pick(options.items));
        history.run();
    }
    transaction.commit();
    // Statistics for the planner after the large fill.
    database.exec("ANALYZE");
}

}  // namespace tb
