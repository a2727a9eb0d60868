#pragma once
// Exchange tables on a simulated handheld, written independently of our own
// writers: tests/palm_table.pl (Palm::PDB) makes the database file, the
// simhandheld tool puts it on the handheld.

#include <string>
#include <vector>

#include "collection/Exchange_Files.h"

namespace tb::testing {

// One record: a cell per column of the file's table ("\N" for an empty
// field), optionally led by its attribute byte in hex ("80": deleted).
using Handheld_Record = std::vector<std::string>;

struct Handheld_Place {
    std::string handheld;     // the simulated handheld's folder
    std::string simhandheld;  // the simhandheld tool
    std::string scratch;      // a folder for the files made on the way
};

// The handheld's name of an exchange file's table: "EHNZ70100_ADDNEW"...
std::string Handheld_Table_Name(Exchange_File file);

// Puts the file's table on the handheld (type 'TABL', creator 'HNZ7',
// TABLE_INFO of the exchange columns), replacing it. The script is taken
// from $TB_SOURCE_DIR. Throws std::runtime_error with the tools' output.
void Put_Handheld_Table(const Handheld_Place& place, Exchange_File file, const std::vector<Handheld_Record>& records);

}  // namespace tb::testing
