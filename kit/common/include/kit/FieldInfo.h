// One field of a desktop table: the field descriptor every table driver and
// the Palm database bridge share.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/KitExport.h"

// Type of a field. The codes are part of the dBase file format (the kit
// marker in each field descriptor) and must not change.
enum LodeFieldType : uint8_t {
  kFieldText = 0,
  kFieldNumeric = 1,  // decimals > 0: floating number, else an integer
  kFieldLogical = 2,
  kFieldDate = 3,
  kFieldTime = 4,
  kFieldBinary = 5,
  kFieldTimeStamp = 6,
  kFieldUnset = 0xFF,
};

// A trivially copyable field descriptor (it owns no memory).
struct KIT_EXPORT FieldInfo {
  static constexpr unsigned kNameSize = 128;  // NUL included

  char name[kNameSize];
  uint8_t type;
  uint16_t width;     // Text: maximum length; Numeric: digits
  uint8_t decimals;   // digits after the point (Numeric)
  uint32_t flags;     // handed on from the handheld table; drivers ignore it

  // Empty name, type kFieldUnset, width, decimals and flags 0.
  FieldInfo();
  // name is cut to 127 bytes; a null name gives an empty one.
  FieldInfo(const char* name, uint8_t type, uint16_t width, uint8_t decimals, uint32_t flags);

  // Copies at most 127 bytes of text (null gives ""), always terminates.
  // Never changes the type.
  void SetName(const char* text);
  void SetType(uint8_t t) { type = t; }
  void SetWidth(uint16_t w) { width = w; }
  void SetDecimals(uint8_t d) { decimals = d; }

  const char* GetName() const { return name; }
  uint8_t GetType() const { return type; }
  uint16_t GetWidth() const { return width; }
  uint8_t GetDecimals() const { return decimals; }
};

using FieldInfoList = std::vector<FieldInfo>;
