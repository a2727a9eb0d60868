// The scanner's character set. Its files hold Windows-1252 bytes, one byte a
// character; tests and the command line speak UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace cradlesim {

// Every byte becomes one character; the five bytes the code page leaves
// unassigned (81, 8D, 8F, 90, 9D) become the C1 controls of the same value.
std::string cp1252ToUtf8(std::string_view bytes);

// One byte per character; a character the code page lacks, and each byte of
// malformed UTF-8, becomes '?'.
std::string utf8ToCp1252(std::string_view utf8);

}  // namespace cradlesim
