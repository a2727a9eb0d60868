#pragma once
// Makes the empty exchange databases that Tallybook ships in "Palm Support
// Files", through the exchange-table driver, so that they carry exactly the
// driver's column declarations for the exchange table's columns.

#include <string>

#include "collection/Exchange_Files.h"

namespace tb {

// Creates (or re-creates) `path` as the empty exchange table of `file`.
// Returns false when the driver refused (its box went to the kit's sink).
bool Make_Exchange_File(const std::string& path, Exchange_File file);

}  // namespace tb
