/*
 * Holds one tagged value: kind_ tells which member of value_ counts, length_ its size in bytes.
 * The setters drop the old value through Free and then store the new kind, length and value; text
 * and binary cells own a heap array that Free deletes. Copy construction and assignment both end
 * in CopyFrom, which trims trailing blanks from text, while SetText keeps them. The Get methods
 * answer only for their own kind; the To methods convert between numeric kinds.
 */
#include "kit/CellValue.h"

#include <cmath>
#include <cstring>
#include <limits>

// Returns a zero-terminated new[] array that the caller must delete[]. Null text gives an empty
// string rather than null; "AB  " with length 4 gives "AB" and an outLen of 2.
char* TrimmedStrDup(const char* text, size_t len, uint32_t* outLen) {
  if (text == nullptr) len = 0;
  while (len > 0 && text[len - 1] == ' ') --len;
  char* copy = new char[len + 1];
  if (len > 0) std::memcpy(copy, text, len);
  copy[len] = '\0';
  if (outLen != nullptr) *outLen = static_cast<uint32_t>(len);
  return copy;
}

CellValue::CellValue() : kind_(kCellUnset), length_(0) { value_.u64 = 0; }

CellValue::CellValue(const CellValue& other) : kind_(kCellUnset), length_(0) {
  value_.u64 = 0;
  CopyFrom(other);
}

CellValue& CellValue::operator=(const CellValue& other) {
  // Without this check Free would delete the text or block that CopyFrom is about to read.
  if (this != &other) {
    Free();
    CopyFrom(other);
  }
  return *this;
}

CellValue::~CellValue() { Free(); }

void CellValue::Free() {
  if (kind_ == kCellText) delete[] value_.text;
  if (kind_ == kCellBinary) delete[] value_.bytes;
  kind_ = kCellUnset;
  length_ = 0;
  value_.u64 = 0;
}

// Overwrites value_ without freeing it, so the cell must hold no block on entry. kind_ is set
// last: if an allocation throws, the cell is still unset and Free has nothing to delete.
void CellValue::CopyFrom(const CellValue& other) {
  if (other.kind_ == kCellText) {
    uint32_t len = 0;
    value_.text = TrimmedStrDup(other.value_.text, other.value_.text ? other.length_ : 0, &len);
    length_ = len;
  } else if (other.kind_ == kCellBinary) {
    value_.bytes = nullptr;
    length_ = 0;
    if (other.value_.bytes != nullptr && other.length_ > 0) {
      value_.bytes = new unsigned char[other.length_];
      std::memcpy(value_.bytes, other.value_.bytes, other.length_);
      length_ = other.length_;
    }
  } else {
    value_.u64 = other.value_.u64;
    length_ = other.length_;
  }
  kind_ = other.kind_;
}

void CellValue::SetText(const char* text, uint32_t len) {
  if (text == nullptr) len = 0;
  // Widened before adding 1, so the largest 32-bit length does not wrap to 0 where size_t is 64
  // bits wide.
  char* copy = new char[static_cast<size_t>(len) + 1];
  if (len > 0) std::memcpy(copy, text, len);
  copy[len] = '\0';
  // Freed only after the copy is made, so text may point into this cell's own block, and a failed
  // allocation leaves the old value in place.
  Free();
  kind_ = kCellText;
  length_ = len;
  value_.text = copy;
}

void CellValue::SetText(const char* text) {
  SetText(text, text ? static_cast<uint32_t>(std::strlen(text)) : 0);
}

void CellValue::SetInt32(int32_t v) {
  Free();
  kind_ = kCellInt32;
  length_ = 4;
  value_.i32 = v;
}

void CellValue::SetInt64(int64_t v) {
  Free();
  kind_ = kCellInt64;
  length_ = 8;
  value_.i64 = v;
}

void CellValue::SetDouble(double v) {
  Free();
  kind_ = kCellDouble;
  length_ = 8;
  value_.dbl = v;
}

void CellValue::SetBool(bool v) {
  Free();
  kind_ = kCellBool;
  length_ = 1;
  value_.b = v ? 1 : 0;
}

void CellValue::SetNullBool() {
  Free();
  kind_ = kCellBool;
  // Length 0 is what tells a null bool from false; GetBool answers false for both.
  length_ = 0;
}

void CellValue::SetDate(int32_t v) {
  Free();
  kind_ = kCellDate;
  length_ = 4;
  value_.i32 = v;
}

void CellValue::SetTime(int32_t v) {
  Free();
  kind_ = kCellTime;
  length_ = 4;
  value_.i32 = v;
}

void CellValue::SetTimestamp(uint64_t v) {
  Free();
  kind_ = kCellTimestamp;
  length_ = 8;
  value_.u64 = v;
}

// Null data or a zero length still gives a binary cell, with a null block and length 0. As in
// SetText, the copy comes before Free.
void CellValue::SetBinary(const void* data, uint32_t len) {
  unsigned char* copy = nullptr;
  if (data != nullptr && len > 0) {
    copy = new unsigned char[len];
    std::memcpy(copy, data, len);
  } else {
    len = 0;
  }
  Free();
  kind_ = kCellBinary;
  length_ = len;
  value_.bytes = copy;
}

void CellValue::SetNull() {
  Free();
  kind_ = kCellNull;
}

void CellValue::Reset() { Free(); }

const char* CellValue::GetText() const { return kind_ == kCellText ? value_.text : nullptr; }
const unsigned char* CellValue::GetBinary() const { return kind_ == kCellBinary ? value_.bytes : nullptr; }
int32_t CellValue::GetInt32() const { return kind_ == kCellInt32 ? value_.i32 : 0; }
int64_t CellValue::GetInt64() const { return kind_ == kCellInt64 ? value_.i64 : 0; }
double CellValue::GetDouble() const { return kind_ == kCellDouble ? value_.dbl : 0.0; }
bool CellValue::GetBool() const { return kind_ == kCellBool && length_ > 0 && value_.b != 0; }
int32_t CellValue::GetDate() const { return kind_ == kCellDate ? value_.i32 : 0; }
int32_t CellValue::GetTime() const { return kind_ == kCellTime ? value_.i32 : 0; }
uint64_t CellValue::GetTimestamp() const { return kind_ == kCellTimestamp ? value_.u64 : 0; }

// Leaves out untouched when it returns false, which it does for text, dates, times, timestamps,
// binary, null and unset cells.
bool CellValue::ToInt64(int64_t& out) const {
  switch (kind_) {
    case kCellInt32: out = value_.i32; return true;
    case kCellInt64: out = value_.i64; return true;
    case kCellBool: out = (length_ > 0 && value_.b != 0) ? 1 : 0; return true;
    case kCellDouble: {
      double d = value_.dbl;
      // NaN would pass the range test below, since both comparisons are false for it, and the cast
      // would then be undefined.
      if (!std::isfinite(d)) return false;
      double r = std::nearbyint(d);  // default rounding mode: ties to even
      // 2^63 is exactly representable; every double below it fits int64.
      if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
      out = static_cast<int64_t>(r);
      return true;
    }
    default: return false;
  }
}

bool CellValue::ToInt32(int32_t& out) const {
  int64_t v = 0;
  if (!ToInt64(v)) return false;
  // The range is tested after rounding: a double of 2147483647.5 becomes 2147483648 and is
  // refused.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool CellValue::ToDouble(double& out) const {
  switch (kind_) {
    case kCellInt32: out = value_.i32; return true;
    // Beyond 2^53 the nearest double is taken, so 2^53 + 1 comes out as 2^53.
    case kCellInt64: out = static_cast<double>(value_.i64); return true;
    case kCellBool: out = (length_ > 0 && value_.b != 0) ? 1.0 : 0.0; return true;
    case kCellDouble: out = value_.dbl; return true;
    default: return false;
  }
}
