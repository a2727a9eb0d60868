#pragma once
// The program-wide state of Tallybook: one object for the whole process,
// touched only from the user-interface thread.

#include <QString>
#include <cstdint>
#include <memory>

#include "db/Database.h"
#include "stock/Preferences.h"

namespace tb {

// Scanner_Record_Kind: the layout of Scanner_Record on the infrared wire.
inline constexpr std::int16_t Scan_Record_Kind = 0;
inline constexpr std::int16_t Item_Record_Kind = 1;
inline constexpr std::int16_t Prefix_Index_Record_Kind = 2;

// The record read from or written to the infrared scanner. Prices and the
// quantity are doubles, as on the wire.
struct Scanner_Record_Type {
    QString Item_Number;
    QString Description;
    double Standard_Price = 0;
    double Current_Cost = 0;
    double Qty = 0;
    QString Vendor_Code;
    QString Location;
    double List_Price = 0;
};

// Everything shared by the windows and modules. The preference values are
// members of the same names (inherited from Preferences).
struct Common_State : Preferences {
    QString App_Title;                // "" until the main window is up
    bool Comm_Port_Open = false;
    bool Abort_Process = false;
    std::int16_t Scanner_Record_Kind = Scan_Record_Kind;
    Scanner_Record_Type Scanner_Record;
};

// The one program-wide state.
Common_State& Common();

// Back to the state of a fresh start (tests): also Stock_DB() holds no
// database any more (holders of a handle keep theirs).
void Reset_Common();

// The current stock database (Stock_DB().current(), see Stock_Database.h),
// shared for as long as the caller holds it. Throws db::Error("No database
// is open.") when there is none or it was closed. Fetch it at each use:
// preferences can replace it.
std::shared_ptr<db::Database> Master_DB();

}  // namespace tb
