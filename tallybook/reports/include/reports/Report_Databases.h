#pragma once
// Builders of the report databases: each makes a new dated temporary
// database in the program folder, fills it from the stock database
// (Master_DB, read-only) and returns its path. The caller deletes the file
// after the report has run.
//
// Each fill step reads the stock database in one transaction of its own and
// the progress reports (which run the event loop) come between steps, so the
// stock file's read lock is never held while the event loop runs.
//
// Every failure is logged through Log_Error under the failing step's name
// ("Create_Report_Database", "Get_Copy_of_Master_Table", ...; attaching the
// stock and table creation under the builder's own name), the file is
// deleted and the result is "": a failed step never yields half a report.
//
// Money columns computed from a quantity (Total_Cost, Total_Value) are the
// exact price times the stored Qty, rounded once to four decimals, half to
// even; the Low report compares Min with the stored Qty itself.
#include <QString>

#include "reports/Progress_Target.h"

namespace tb {

// Inventory (every active item) and Header_Info (their retail value).
QString Create_Full_Inventory_Report(Progress_Target& window);
// Inventory: active items whose Min is at least their Qty.
QString Create_Low_Inventory_Report(Progress_Target& window);
// Comparison (counted active items), Not_In_Inventory (counted, not active
// stock) and Not_Scanned (active stock not counted), from Compare.
QString Create_Comparison_Reports(Progress_Target& window);

}  // namespace tb
