#pragma once
// SQL functions of money for the report and label databases: exact
// ten-thousandths, never "/ 10000" in SQL.

namespace db {

class Database;

// Registers on this connection (deterministic, usable by template queries):
//   to_currency(x)      NULL -> NULL; an integer, a real or a number written
//                       as text -> its count of ten-thousandths (reals
//                       through their shortest digits), ties to even; other
//                       text fails ("Type mismatch").
//   money_mul(a, b)     two ten-thousandths counts -> their product in
//                       ten-thousandths, exact, ties to even.
//   money_times(m, q)   a ten-thousandths count times a plain quantity q (an
//                       integer, a real through its shortest digits, or a
//                       number written as text) -> ten-thousandths, rounded
//                       once, ties to even: money_times(10000000, 0.33333)
//                       is 3333300 (1000 x 0.33333 = 333.33).
// NULL in any argument gives NULL; an out-of-range result fails
// ("Overflow"). Throws db::Error when the engine refuses a registration.
void registerMoneyFunctions(Database& db);

}  // namespace db
