#include "reports/Report_Databases.h"

#include <functional>
#include <optional>
#include <vector>

#include "db/Error.h"
#include "db/Transaction.h"
#include "forms/Clock.h"
#include "reports/Temp_Database.h"
#include "stock/Log_Error.h"
#include "stock/Schema.h"

namespace tb {

namespace {

using T = Column_Type;

// The INSERT statements below name their columns, so a column renamed here must be renamed in the
// matching statement too. They leave out the Counter column.
constexpr Column_Def Full_Inventory_Columns[] = {
    {"Inventory_ID", T::Counter},     {"Scanner_Qty", T::Currency},  {"Norvik_Qty", T::Currency}, {"Item_Number", T::Text},
    {"Description", T::Text},         {"Vendor_Code", T::Text},      {"Standard_Price", T::Currency},
    {"Current_Cost", T::Currency},    {"Location", T::Text},         {"List_Price", T::Currency}, {"Total_Cost", T::Currency},
    {"Min", T::Currency},             {"Max", T::Currency},          {"Notes", T::Text},
};
constexpr Column_Def Header_Info_Columns[] = {{"ID", T::Counter}, {"Total_Value", T::Currency}};
constexpr Column_Def Low_Inventory_Columns[] = {
    {"Inventory_ID", T::Counter},     {"Scanner_Qty", T::Currency},  {"Norvik_Qty", T::Currency}, {"Item_Number", T::Text},
    {"Description", T::Text},         {"Vendor_Code", T::Text},      {"Standard_Price", T::Currency},
    {"Current_Cost", T::Currency},    {"Location", T::Text},         {"List_Price", T::Currency}, {"Min", T::Currency},
    {"Max", T::Currency},             {"Notes", T::Text},
};
#define TB_NINE_COLUMNS                                                                                                       \
    {"Scanner_Qty", T::Currency}, {"Norvik_Qty", T::Currency}, {"Item_Number", T::Text}, {"Description", T::Text},        \
        {"Vendor_Code", T::Text}, {"Standard_Price", T::Currency}, {"Current_Cost", T::Currency}, {"Location", T::Text}, \
        {"List_price", T::Currency}
constexpr Column_Def Comparison_Columns[] = {{"Comparison_ID", T::Counter}, TB_NINE_COLUMNS, {"Active", T::Bit}};
constexpr Column_Def Not_In_Inventory_Columns[] = {{"Not_In_Inventory_ID", T::Counter}, TB_NINE_COLUMNS};
constexpr Column_Def Not_Scanned_Columns[] = {{"Not_Scanned_ID", T::Counter}, TB_NINE_COLUMNS};
#undef TB_NINE_COLUMNS

std::string ddl(std::initializer_list<Table_Def> tables) {
    std::string sql;
    for (const Table_Def& t : tables) sql += Create_Table_Sql(t) + ";\n";
    return sql;
}

// One stage of a build. If sql fails, routine is the name the error is logged under; sql may hold
// several statements, run in order.
struct Fill_Step {
    const char* routine;
    std::optional<std::pair<const char*, int>> status;  // progress message and count
    const char* sql;
};

// Creates the database and its tables, then runs the fill steps. The
// builders' frame: progress 0 and 5 of 5 around the steps.
//
// Each step reads the stock database in a transaction of its own, and the
// progress report (which runs the event loop) comes between steps, never
// inside one: the read lock on the stock file is held for one step at a
// time, so a posting made meanwhile waits for at most that step.
QString Build(Progress_Target& window, const QString& builder, const std::string& tables, const std::vector<Fill_Step>& steps) {
    window.Update_Status(QStringLiteral("Creating Report"), 0, 5);
    std::unique_ptr<Temp_Database> temp = Temp_Database::Create(forms::now());
    if (!temp) return {};
    // The failing routine and its error; reported once its transaction has
    // rolled back, so no lock on the stock file is held under the error box.
    QString routine = builder;
    std::string error;
    try {
        db::Database& db = temp->db();
        Attach_Stock(db);
        {
            db::Transaction transaction(db);
            db.exec(tables);
            transaction.commit();
        }
        for (const Fill_Step& step : steps) {
            if (step.status) window.Update_Status(QString::fromUtf8(step.status->first), step.status->second, 5);
            routine = QString::fromUtf8(step.routine);
            db::Transaction transaction(db);
            db.exec(step.sql);
            transaction.commit();
        }
    } catch (const db::Error& e) {
        error = e.description;
    }
    if (!error.empty()) {
        temp.reset();
        Log_Error(QString::fromStdString(error), routine);
        return {};
    }
    window.Update_Status(QStringLiteral("Done"), 5, 5);
    return temp->release();
}

constexpr const char* Master_Data = "Getting Data from Master Database";

}  // namespace

QString Create_Full_Inventory_Report(Progress_Target& window) {
    return Build(window, QStringLiteral("Create_Full_Inventory_Report"),
                 ddl({{"Inventory", Full_Inventory_Columns}, {"Header_Info", Header_Info_Columns}}),
                 {{"Get_Copy_of_Master_Table", std::pair{Master_Data, 1},
                   "INSERT INTO Inventory (Scanner_Qty, Norvik_Qty, Item_Number, Description, Vendor_Code, Standard_Price,"
                   " Current_Cost, Location, List_Price, Total_Cost, Min, Max, Notes)"
                   " SELECT 0, to_currency(Qty), Item_Number, Description, Vendor_Code, Standard_Price, Current_Cost, Location,"
                   // Money times the stored quantity, rounded once: never times
                   // a quantity already rounded to four decimals.
                   " List_Price, money_times(Current_Cost, Qty), Min, Max, Notes"
                   " FROM stock.Inventory WHERE Active = 1 ORDER BY Inventory_ID;"
                   // One row only while some item is active: GROUP BY keeps the
                   // empty case empty, where a plain sum() gives a NULL row.
                   "INSERT INTO Header_Info (Total_Value) SELECT sum(money_times(Standard_Price, Qty))"
                   " FROM stock.Inventory GROUP BY Active HAVING Active = 1;"}});
}

QString Create_Low_Inventory_Report(Progress_Target& window) {
    return Build(window, QStringLiteral("Create_Low_Inventory_Report"), ddl({{"Inventory", Low_Inventory_Columns}}),
                 {{"Get_Copy_of_Master_Table", std::pair{Master_Data, 1},
                   "INSERT INTO Inventory (Scanner_Qty, Norvik_Qty, Item_Number, Description, Vendor_Code, Standard_Price,"
                   " Current_Cost, Location, List_Price, Min, Max, Notes)"
                   " SELECT 0, to_currency(Qty), Item_Number, Description, Vendor_Code, Standard_Price, Current_Cost, Location,"
                   " List_Price, Min, Max, Notes"
                   // Min (ten-thousandths) as the double it stands for, against
                   // the stored Qty itself: 0.3333 is not at or above 0.33333.
                   " FROM stock.Inventory WHERE Active = 1 AND Min / 10000.0 >= Qty ORDER BY Inventory_ID;"}});
}

// Sorts items into three tables by Item_Number. With active stock A and B and scans A and C,
// Not_Scanned starts as A, B and Comparison as A, C. The third step moves C to Not_In_Inventory,
// and the fourth removes A from Not_Scanned, leaving B. The order matters: if the fourth step ran
// before the third, A would be gone from Not_Scanned and would count as not in inventory. A
// scanned item that is inactive in stock also lands in Not_In_Inventory.
QString Create_Comparison_Reports(Progress_Target& window) {
#define TB_NINE "Scanner_Qty, Norvik_Qty, Item_Number, Description, Vendor_Code, Standard_Price, Current_Cost, Location, List_price"
    return Build(window, QStringLiteral("Create_Comparison_Reports"),
                 ddl({{"Comparison", Comparison_Columns}, {"Not_In_Inventory", Not_In_Inventory_Columns}, {"Not_Scanned", Not_Scanned_Columns}}),
                 {
                     {"Get_Copy_of_Master_Table", std::pair{Master_Data, 1},
                      "INSERT INTO Not_Scanned (" TB_NINE ") SELECT 0, to_currency(Qty), Item_Number, Description, Vendor_Code,"
                      " Standard_Price, Current_Cost, Location, List_Price FROM stock.Inventory WHERE Active = 1 ORDER BY Inventory_ID;"},
                     {"Get_Comparison_Data", std::pair{"Getting Data from Comparison Database", 2},
                      "INSERT INTO Comparison (" TB_NINE ") SELECT to_currency(Scanner_Qty), Norvik_Qty, Item_Number, Description,"
                      " Vendor_Code, Standard_Price, Current_Cost, Location, List_Price FROM stock.Compare ORDER BY Compare_Data_ID;"},
                     {"Build_Not_In_Inventory", std::pair{"Building Items Not In Inventory Report", 3},
                      "CREATE INDEX Not_Scanned_Item_Number ON Not_Scanned (Item_Number);"
                      "INSERT INTO Not_In_Inventory (" TB_NINE ") SELECT " TB_NINE " FROM Comparison c"
                      " WHERE NOT EXISTS (SELECT 1 FROM Not_Scanned n WHERE n.Item_Number = c.Item_Number) ORDER BY c.Comparison_ID;"
                      "DELETE FROM Comparison WHERE NOT EXISTS"
                      " (SELECT 1 FROM Not_Scanned n WHERE n.Item_Number = Comparison.Item_Number);"},
                     {"Build_Not_Scanned", std::pair{"Building Items Not Scanned Report", 4},
                      "DELETE FROM Not_Scanned WHERE Item_Number IN (SELECT Item_Number FROM Comparison);"},
                 });
#undef TB_NINE
}

}  // namespace tb
