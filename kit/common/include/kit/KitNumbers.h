// The kit's one way to read and write numbers as text: locale independent
// (std::from_chars / std::to_chars), strict about what it accepts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/KitExport.h"

// Parses an optional sign ('-' or '+') and decimal digits, with ASCII blanks
// (space, tab) allowed around. False for anything else, an empty text or a
// value out of range; out is then unchanged.
KIT_EXPORT bool KitParseInt64(std::string_view text, int64_t& out);
KIT_EXPORT bool KitParseInt32(std::string_view text, int32_t& out);
// Parses a decimal floating number (sign, digits, point, exponent) with
// blanks allowed around; no "inf"/"nan", no hexadecimal. False otherwise.
KIT_EXPORT bool KitParseDouble(std::string_view text, double& out);

// Decimal text of v.
KIT_EXPORT std::string KitFormatInt64(int64_t v);
KIT_EXPORT std::string KitFormatUInt64(uint64_t v);
// Fixed notation with exactly `decimals` digits after the point, rounded
// correctly. Empty text for NaN or infinities.
KIT_EXPORT std::string KitFormatFixed(double v, int decimals);
// Shortest text that reads back as the same double. Empty for NaN/infinity.
KIT_EXPORT std::string KitFormatDouble(double v);
