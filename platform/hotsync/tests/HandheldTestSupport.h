// Shared helpers of the HotSync stand-in tests: Palm::PDB as the independent
// reader and writer of database files.
#pragma once

#include <string>

#include "kit/KitTestSupport.h"

namespace hstest {

inline bool HavePalmPdb() { return kittest::Run("perl -MPalm::PDB -MPalm::Raw -e 1 2>&1").empty(); }

inline std::string ScriptDir() { return std::string(std::getenv("TB_SOURCE_DIR")) + "/platform/hotsync/tests"; }

// Palm::PDB's reading of a file, one fact a line (palm_dump.pl).
inline std::string PalmDump(const std::string& path) {
  return kittest::Run("perl " + ScriptDir() + "/palm_dump.pl '" + path + "' 2>&1");
}

// A record database written by Palm::PDB (palm_make.pl).
inline bool PalmMake(const std::string& out, const std::string& name, const std::string& type,
                     const std::string& creator, const std::string& appInfoHex, const std::string& recordsHex) {
  int status = -1;
  kittest::Run("perl " + ScriptDir() + "/palm_make.pl '" + out + "' '" + name + "' " + type + " " + creator + " '" +
                   appInfoHex + "' " + recordsHex + " 2>&1",
               &status);
  return status == 0;
}

}  // namespace hstest
