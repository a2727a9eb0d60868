// The file backend of the operation table: one database at a time is
// collected in memory between CreateDB and CloseDB, then written as a .PDB
// (records) or .PRC (resources) file in the folder of the current command's
// file (LodeServices::CmdFilename), named after the database.
//
// Results: 0x4003 for OpenDB and for DeleteDB of a name it did not write,
// 0x4004 when the file cannot be written (the collected database is kept),
// 0x400D when memory runs out, 0x4019 (and a "PDB FILE: <operation> -
// function not implemented" log line) for the reading operations.
#pragma once

#include <string>

#include "sync_table.h"

namespace lodeconduit {

constexpr uint8_t kPdbFileBackendHandle = 0xFF;

// Forgets the collected database and the files written (tests).
void ResetPdbFileBackend();
// The path the backend wrote for a database name in this process, "" if none.
std::string PdbFileBackendWrittenPath(const std::string& name);

}  // namespace lodeconduit
