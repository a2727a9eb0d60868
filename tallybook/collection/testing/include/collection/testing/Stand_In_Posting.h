#pragma once
// A posting of the staged rows for tests and benchmarks of the Palm road,
// standing in for the synchronisation window's: the added and subtracted
// counts change Inventory's quantities, the new items are created, and every
// staged row but the compare rows is removed. No journal.

#include "db/Database.h"

namespace tb::testing {

// One transaction on `stock`. Throws db::Error.
void Stand_In_Posting(db::Database& stock);

}  // namespace tb::testing
