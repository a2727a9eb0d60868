// Names of the databases the conduit makes from a desktop file: "E" + the
// creator's four characters (first from the high byte) + major and minor as
// two digits each + a kind character + the file's name in ASCII upper case
// with spaces as '_'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lodeconduit {

constexpr char kKindForms = '$';
constexpr char kKindResources = '#';
constexpr char kKindTable = '_';

// The handheld database name for file: its stem cut to 21 bytes, the whole
// name cut to 31 bytes (what a handheld database name holds). Major and
// minor count by their low byte. Bytes from 0x80 stay as they are.
std::string MakeHandheldDbName(std::string_view file, uint32_t creator, int32_t major, int32_t minor, char kind);

// The desktop .PDB (or, for kind '#', .PRC) path beside file: the same name
// built from the whole stem, uncut. "" when the path would not fit a kit
// path buffer.
std::string MakeDesktopPdbPath(std::string_view file, uint32_t creator, int32_t major, int32_t minor, char kind);

}  // namespace lodeconduit
