// Cell builders for the kit's tests: one typed cell from one value.
#pragma once

#include <cstdint>
#include <string>

#include "kit/CellValue.h"

namespace kittest::cells {

// Takes the size from the string, so embedded zeros are kept. An actual copy of the returned cell
// trims its trailing blanks.
inline CellValue Text(const std::string& s) {
  CellValue c;
  c.SetText(s.data(), static_cast<uint32_t>(s.size()));
  return c;
}
inline CellValue Int(int32_t v) {
  CellValue c;
  c.SetInt32(v);
  return c;
}
inline CellValue Int64(int64_t v) {
  CellValue c;
  c.SetInt64(v);
  return c;
}
inline CellValue Dbl(double v) {
  CellValue c;
  c.SetDouble(v);
  return c;
}
inline CellValue Bool(bool v) {
  CellValue c;
  c.SetBool(v);
  return c;
}
inline CellValue Null() {
  CellValue c;
  c.SetNull();
  return c;
}
// Holds an int32 as Int does, but under the date kind, so GetInt32 answers 0 and ToInt64 fails.
inline CellValue Date(int32_t v) {
  CellValue c;
  c.SetDate(v);
  return c;
}
inline CellValue Time(int32_t v) {
  CellValue c;
  c.SetTime(v);
  return c;
}
inline CellValue Stamp(uint64_t v) {
  CellValue c;
  c.SetTimestamp(v);
  return c;
}
// An empty string gives a binary cell with a null block.
inline CellValue Bin(const std::string& s) {
  CellValue c;
  c.SetBinary(s.data(), static_cast<uint32_t>(s.size()));
  return c;
}

inline std::string TextOf(const CellValue& c) { return c.GetText() ? std::string(c.GetText(), c.GetLength()) : "<none>"; }

}  // namespace kittest::cells
