// Table .PDB file -> desktop table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "PdbTableWriter.h"
#include "kit/PalmDbFile.h"

namespace pdbbridge {

// A table .PDB checked from end to end: the container, TABLE_INFO, and the
// framing of every field of every live record.
struct TablePdbView {
  PalmDbLayout layout;
  uint32_t tableInfo = 0;   // offset of TABLE_INFO (the app info)
  uint32_t fieldCount = 0;
};

// Checks a whole file before anything is written: header and list inside
// the file; TABLE_INFO (34 + 44 per field) inside the app-info block;
// record offsets in list order after the list (a zero offset is refused);
// every field of every record not marked deleted inside the record's
// extent (bytes after the last field are ignored). False for a file that
// breaks any of these.
bool ValidateTablePdb(std::span<const uint8_t> file, TablePdbView& out);

// Reads the .PDB at pdbPath and writes its rows through the driver
// makeDriver gives, into the table at tablePath (CreateTable with recreate
// false: an existing table keeps its columns and loses its rows). A damaged
// file is refused before the driver is made. Returns true when every row
// was added; false after a fatal error, shown with ShowPdbBridgeError and
// the .PDB path (a failed AddRecord ends the call; the driver showed why).
// Throws what makeDriver throws.
bool GetTableFromPdb(const std::string& pdbPath, const std::string& tablePath, const DriverFactory& makeDriver);

}  // namespace pdbbridge
