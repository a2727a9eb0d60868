// Tables between the desktop and the handheld through the device-database
// plug-in (PdbBridge by default): the plug-in converts the desktop table to
// or from a table .PDB file beside it, the conduit moves that file record by
// record to or from the handheld through LiveSyncTable. Each returns 1 or 0.
#pragma once

#include <cstdint>
#include <string>

namespace lodeconduit {

// Type 11: only writes the table's .PDB file.
int32_t ConvertTableToPdb(const std::string& file, uint32_t creator, const std::string& plugin, int32_t flags,
                          int32_t major, int32_t minor);
// Types 3 and 8: the .PDB, then the handheld database made anew from it.
int32_t SendTableToHandheld(const std::string& file, uint32_t creator, const std::string& plugin, int32_t flags,
                            int32_t major, int32_t minor);
// Type 4: the handheld database into the .PDB, then into the desktop table.
int32_t ReceiveTableFromHandheld(const std::string& file, uint32_t creator, const std::string& plugin, int32_t major,
                                 int32_t minor);
// Copies the handheld database name into a table .PDB at pdbPath (replaced
// only by a complete file). 0 when the database does not open, a record
// cannot be read whole, or the file cannot be written (logged by cause).
int32_t ReadHandheldDbToPdb(const std::string& name, const std::string& pdbPath);

// The coded log text of a file error while writing the received .PDB.
const char* ReceiveFileErrorText(int error);

}  // namespace lodeconduit
