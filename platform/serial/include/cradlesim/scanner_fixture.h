// The scanner's files as text, for fixtures and dumps: one record a line,
// "<file>: field~field~...", the fields in the order command "3" writes them,
// in UTF-8 (stored as Windows-1252). Lines that are empty or start with '#'
// are skipped; a line with nothing after "<file>: " is a record without
// fields.
#pragma once

#include <string>
#include <string_view>

#include "cradlesim/scanner_device.h"

namespace cradlesim {

// Appends the records of `text` to `files`. Returns "" on success, else the
// reason with its line number ("line 3: ..."); `files` may then hold the
// records of the lines before it.
std::string parseScannerFixture(std::string_view text, ScanFiles& files);

// Every record of files 0 to 6, in the format above.
std::string formatScannerFiles(const ScanFiles& files);

}  // namespace cradlesim
