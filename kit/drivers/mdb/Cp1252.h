// Windows-1252 <-> UTF-8 for DeskMDB's boundary: kit text is Windows-1252
// bytes, the table files hold UTF-8.
#pragma once

#include <string>
#include <string_view>

// Every byte maps to one code point; the five bytes Windows-1252 leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the
// same value, so all 256 bytes round-trip.
std::string Cp1252ToUtf8(std::string_view bytes);

// Code points outside Windows-1252, and each byte of an invalid UTF-8
// sequence (overlong forms, surrogates, beyond U+10FFFF, cut sequences),
// become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
