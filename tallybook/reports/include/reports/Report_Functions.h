#pragma once
// SQL functions of money for report and label databases: exact
// ten-thousandths, never "/ 10000" in SQL.
//
//   to_currency(x)   NULL -> NULL; an integer or real quantity -> its count
//                    of ten-thousandths (shortest digits, ties to even);
//                    a number written as text likewise; other text fails.
//   money_mul(a, b)  two ten-thousandths counts -> their product in
//                    ten-thousandths, exact, ties to even; NULL if either is.
// Overflow is an SQL error ("Overflow").
struct sqlite3;

namespace tb {

// Registers to_currency and money_mul (deterministic) on a connection.
// Throws db::Error when the engine refuses.
void Register_Money_Functions(sqlite3* connection);

// Makes every report engine connection offer like(), to_currency and
// money_mul, as the builders' connections do. Call once at start.
void Use_Report_Functions_In_Engine();

}  // namespace tb
