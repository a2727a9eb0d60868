/*
 * Fills a field description; SetName zeroes the whole name first, so no old bytes remain, then
 * copies at most kNameSize - 1 characters.
 */
#include "kit/FieldInfo.h"

#include <cstring>

FieldInfo::FieldInfo() : name{}, type(kFieldUnset), width(0), decimals(0), flags(0) {}

FieldInfo::FieldInfo(const char* n, uint8_t t, uint16_t w, uint8_t d, uint32_t f)
    : name{}, type(t), width(w), decimals(d), flags(f) {
  SetName(n);
}

void FieldInfo::SetName(const char* text) {
  std::memset(name, 0, sizeof name);
  if (text == nullptr) return;
  size_t n = strnlen(text, kNameSize - 1);
  std::memcpy(name, text, n);
}
