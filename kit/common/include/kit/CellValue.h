// One typed cell of a desktop table row, and the row itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/KitExport.h"

// Kind of a cell; the length that goes with each kind is noted.
enum CellKind : uint8_t {
  kCellText = 0,       // owned NUL-terminated text; length = characters
  kCellInt32 = 1,      // 4
  kCellInt64 = 2,      // 8
  kCellDouble = 3,     // 8
  kCellBool = 4,       // 1, or 0 for a null logical value
  kCellDate = 5,       // year * 10000 + month * 100 + day; 4
  kCellTime = 6,       // hour * 10000 + minute * 100 + second; 4
  kCellTimestamp = 7,  // packed timestamp (kit/Timestamp.h); 8
  kCellBinary = 8,     // owned byte block of length bytes, or none
  kCellNull = 9,       // no value; 0
  kCellUnset = 0xFF,   // never given a value; 0
};

// A cell owns its text or byte block. Copies are deep; copying a text cell
// drops its trailing blanks (0x20) -- this holds for every copy, including
// the rvalue ones: the class deliberately declares no move operations, so
// rvalues take the trimming copy too.
class KIT_EXPORT CellValue {
 public:
  // Kind kCellUnset, length 0, zero value area.
  CellValue();
  CellValue(const CellValue& other);
  CellValue& operator=(const CellValue& other);
  virtual ~CellValue();

  // Setters free any block the cell owned and set kind, length and value.
  // SetText copies len bytes (a null text gives an empty one); the text is
  // kept as given, trailing blanks included, until the cell is copied.
  void SetText(const char* text, uint32_t len);
  void SetText(const char* text);  // up to the first NUL
  void SetInt32(int32_t v);
  void SetInt64(int64_t v);
  void SetDouble(double v);
  void SetBool(bool v);       // length 1
  void SetNullBool();         // kind kCellBool, length 0
  void SetDate(int32_t yyyymmdd);
  void SetTime(int32_t hhmmss);
  void SetTimestamp(uint64_t packed);
  // Copies len bytes; len 0 or a null block gives a binary cell without block.
  void SetBinary(const void* data, uint32_t len);
  void SetNull();
  void Reset();  // back to kCellUnset

  uint8_t GetKind() const { return kind_; }
  uint32_t GetLength() const { return length_; }
  bool IsNull() const { return kind_ == kCellNull; }

  // Raw values. Each answers only under its own kind (dates and times under
  // kCellDate/kCellTime) and gives 0/null otherwise: the value area is never
  // read under another kind.
  const char* GetText() const;                 // null unless a text cell
  const unsigned char* GetBinary() const;      // null unless a binary cell with a block
  int32_t GetInt32() const;
  int64_t GetInt64() const;
  double GetDouble() const;
  bool GetBool() const;                        // kCellBool with length 1 and byte 1
  int32_t GetDate() const;
  int32_t GetTime() const;
  uint64_t GetTimestamp() const;

  // The cell's number from the kinds int32, int64, double and bool. A double
  // is rounded to the nearest integer, ties to even. False when the cell has
  // another kind, is NaN or infinite, or the value lies outside the range of
  // the result ("not representable"); out is then unchanged.
  bool ToInt64(int64_t& out) const;
  bool ToInt32(int32_t& out) const;
  // The cell's number as a double from the kinds int32, int64, double and
  // bool; false for other kinds (NaN and infinities are passed on as they are).
  bool ToDouble(double& out) const;

 private:
  void Free();
  void CopyFrom(const CellValue& other);

  uint8_t kind_;
  uint32_t length_;
  union {
    int32_t i32;
    int64_t i64;
    uint64_t u64;
    double dbl;
    uint8_t b;
    char* text;
    unsigned char* bytes;
  } value_;
};

// One row, cells in the order of the table's fields.
using CellValueList = std::vector<CellValue>;

// Returns a new[]-allocated copy of the first len bytes of text less every
// trailing blank, NUL-terminated; stores the copy's length in outLen. A null
// text gives an empty copy. The caller frees it with delete[].
KIT_EXPORT char* TrimmedStrDup(const char* text, size_t len, uint32_t* outLen);
