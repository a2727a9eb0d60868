#pragma once
// Table definitions in the database engine's column types, and the SQL
// built from them: the stock database here, the report and label databases
// elsewhere.

#include <span>
#include <string>
#include <string_view>

namespace tb {

enum class Column_Type {
    Counter,   // the key: 32-bit, numbered by the engine, never reused
    Double,    // 64-bit floating point
    Text,      // at most 255 characters, compared without case
    Currency,  // exact, four decimals (db::Currency)
    Bit,       // 0 or 1, never null, default 0
    Date,      // "YYYY-MM-DD HH:MM:SS" (db::DateTime)
    Integer,   // 32-bit signed
};

struct Column_Def {
    std::string_view name;
    Column_Type type;
};

struct Table_Def {
    std::string_view name;
    std::span<const Column_Def> columns;
};

// The column's SQL in CREATE TABLE, for example
// "Qty DOUBLE" or "Active BIT NOT NULL DEFAULT 0 CHECK (Active IN (0,1))".
std::string Column_Sql(const Column_Def& column);
// "CREATE TABLE <name> (<columns>)", without a semicolon.
std::string Create_Table_Sql(const Table_Def& table);

// The four tables of the stock database, in the order they are created.
const Table_Def& Inventory_Table();
const Table_Def& Scanner_Data_Table();
const Table_Def& Compare_Table();
const Table_Def& History_Table();

// The whole schema of a new stock database: the four tables, their indexes,
// and the file's application id and schema version. Run it in one
// transaction (it holds no BEGIN or COMMIT).
std::string Stock_Database_Ddl();

// PRAGMA application_id and user_version of a stock database.
inline constexpr int Stock_Application_Id = 1413565529;  // "TALY"
inline constexpr int Stock_Schema_Version = 1;

}  // namespace tb
