#pragma once
// The encoded URI through which every file is opened.

#include <string>
#include <string_view>

namespace db {

// "file:" + the absolute path (relative paths are taken from the current
// folder), every byte outside A-Z a-z 0-9 - . _ ~ / percent-encoded, then
// "?mode=ro" when readOnly, else "?mode=rw" (never create).
std::string fileUri(std::string_view path, bool readOnly);

}  // namespace db
