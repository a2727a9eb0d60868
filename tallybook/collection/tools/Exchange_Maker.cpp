/*
 * Registers an exchange table's columns with the table driver, then has it create the file,
 * returning false at the first refusal.
 */
#include "Exchange_Maker.h"

#include "DeskMDB.h"

namespace tb {

bool Make_Exchange_File(const std::string& path, Exchange_File file) {
    CDeskMDB driver;
    for (const Exchange_Column& c : Exchange_Table_Columns(file)) {
        if (!driver.AddField(FieldInfo(c.name, c.type, c.width, c.decimals, 0))) return false;
    }
    if (!driver.CreateTable(path, true)) return false;
    driver.Close();
    return true;
}

}  // namespace tb
