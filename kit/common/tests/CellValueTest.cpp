/*
 * Tests a cell's copying, ownership of its blocks, kind checks and numeric conversions. Two of the
 * tests run a table of cases in which a small function builds or fills the cell and the other
 * columns hold the expected outcome. SCOPED_TRACE adds the case's name to a failure message, since
 * the checks in a loop share their source lines. The helpers Text and TextOf turn strings into
 * cells and back.
 */
#include "kit/CellValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>

namespace {

// The length is passed separately so that a case can give one shorter than the text, or keep
// trailing blanks in the source cell.
CellValue Text(const char* s, uint32_t len) {
  CellValue c;
  c.SetText(s, len);
  return c;
}

std::string TextOf(const CellValue& c) {
  // Reads by length, not up to the first zero, and gives a cell without text a marker that differs
  // from an empty string.
  return c.GetText() ? std::string(c.GetText(), c.GetLength()) : std::string("<none>");
}

}  // namespace

TEST(CellValue, NewCellIsUnset) {
  CellValue c;
  EXPECT_EQ(c.GetKind(), kCellUnset);
  EXPECT_EQ(c.GetLength(), 0u);
  EXPECT_EQ(c.GetText(), nullptr);
  EXPECT_EQ(c.GetInt64(), 0);
}

// Every way a cell is copied trims text and deep-copies blocks.
TEST(CellValue, CopiesTrimTextAndDeepCopyBlocks) {
  struct Case {
    const char* what;
    std::function<CellValue()> make;
    uint8_t kind;
    uint32_t length;
    std::string text;
  };
  // Length and text describe the copy, not the source: the first source has length 6 and its copy
  // 3. In the null case the 5 is ignored, because SetText sets the length to 0 for a null pointer.
  const Case cases[] = {
      {"ABC and three blanks", [] { return Text("ABC   ", 6); }, kCellText, 3, "ABC"},
      {"only blanks", [] { return Text("    ", 4); }, kCellText, 0, ""},
      {"inner blanks kept", [] { return Text(" A B ", 5); }, kCellText, 4, " A B"},
      {"length shorter than text", [] { return Text("ABCDEF", 3); }, kCellText, 3, "ABC"},
      {"tab is not a blank", [] { return Text("A\t", 2); }, kCellText, 2, "A\t"},
      {"null text", [] { CellValue c; c.SetText(nullptr, 5); return c; }, kCellText, 0, ""},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    CellValue src = tc.make();
    CellValue copy(src);
    EXPECT_EQ(copy.GetKind(), tc.kind);
    EXPECT_EQ(copy.GetLength(), tc.length);
    EXPECT_EQ(TextOf(copy), tc.text);
    // Holds for empty text too, since even that gets its own one-byte array.
    EXPECT_NE(copy.GetText(), src.GetText());
    CellValue assigned;
    // Starts as an integer cell, so the assignment has to change the kind as well as the value.
    assigned.SetInt32(7);
    assigned = src;
    EXPECT_EQ(TextOf(assigned), tc.text);
    // An xvalue takes the trimming copy as well (no move operations).
    CellValueList row;
    row.push_back(std::move(src));
    EXPECT_EQ(TextOf(row.back()), tc.text);
  }
}

TEST(CellValue, BinaryCopyIsIndependent) {
  unsigned char bytes[10];
  // The values run from 0 to 63 and begin with a zero byte, so a copy that stopped at the first
  // zero would be noticed.
  for (int i = 0; i < 10; ++i) bytes[i] = static_cast<unsigned char>(i * 7);
  // Created with new so that it can be destroyed while its copy b is still in use.
  auto* a = new CellValue;
  a->SetBinary(bytes, 10);
  CellValue b(*a);
  ASSERT_EQ(b.GetLength(), 10u);
  EXPECT_NE(b.GetBinary(), a->GetBinary());
  delete a;  // b must stay intact (ASan would flag a shared block)
  EXPECT_EQ(std::memcmp(b.GetBinary(), bytes, 10), 0);
  CellValue none;
  // With no data the kind alone has to survive the copy; the block stays null.
  none.SetBinary(nullptr, 0);
  CellValue noneCopy(none);
  EXPECT_EQ(noneCopy.GetKind(), kCellBinary);
  EXPECT_EQ(noneCopy.GetBinary(), nullptr);
}

TEST(CellValue, AssignmentFreesOldKindAndSelfAssignmentKeepsValue) {
  CellValue target;
  target.SetInt32(42);
  CellValue text = Text("XY", 2);
  target = text;
  EXPECT_EQ(target.GetKind(), kCellText);
  EXPECT_EQ(TextOf(target), "XY");
  target.SetDouble(2.5);  // frees the text block
  EXPECT_EQ(target.GetText(), nullptr);
  EXPECT_EQ(target.GetDouble(), 2.5);
  CellValue& alias = text;
  text = alias;
  EXPECT_EQ(TextOf(text), "XY");
  CellValue v;
  v.SetTimestamp(0x0078680F0D2D1Eull);
  // Kinds without a heap block are copied as the raw 64-bit number together with the length.
  CellValue w(v);
  EXPECT_EQ(w.GetTimestamp(), 0x0078680F0D2D1Eull);
  EXPECT_EQ(w.GetLength(), 8u);
}

TEST(CellValue, RawGettersAnswerOnlyUnderTheirKind) {
  CellValue c;
  c.SetInt32(5);
  EXPECT_EQ(c.GetInt32(), 5);
  // A raw getter does not widen: the stored 5 is an int32, so the 64-bit getter answers 0, where
  // ToInt64 would give 5.
  EXPECT_EQ(c.GetInt64(), 0);
  EXPECT_EQ(c.GetDouble(), 0.0);
  EXPECT_EQ(c.GetText(), nullptr);
  EXPECT_EQ(c.GetDate(), 0);
  c.SetNullBool();
  EXPECT_EQ(c.GetKind(), kCellBool);
  // The zero length marks the bool as null; GetBool alone cannot show that.
  EXPECT_EQ(c.GetLength(), 0u);
  EXPECT_FALSE(c.GetBool());
}

// Covers rounding, range limits and the kinds that do not convert. For int32 only success or
// failure is compared, not the value.
TEST(CellValue, NumberAccessorsConvertByKind) {
  struct Case {
    const char* what;
    std::function<void(CellValue&)> set;
    bool int64Ok;
    int64_t int64;
    bool int32Ok;
  };
  // One more than the largest int64, yet exact as a double. Its negative is the smallest int64 and
  // therefore still converts, though not to int32.
  const double big = 9223372036854775808.0;  // 2^63
  const Case cases[] = {
      {"int32", [](CellValue& c) { c.SetInt32(-5); }, true, -5, true},
      {"int64 above int32", [](CellValue& c) { c.SetInt64(5000000000LL); }, true, 5000000000LL, false},
      {"double 2.5 ties to even", [](CellValue& c) { c.SetDouble(2.5); }, true, 2, true},
      {"double 3.5 ties to even", [](CellValue& c) { c.SetDouble(3.5); }, true, 4, true},
      {"double -2.5", [](CellValue& c) { c.SetDouble(-2.5); }, true, -2, true},
      {"double 2.6", [](CellValue& c) { c.SetDouble(2.6); }, true, 3, true},
      {"double 2^63 out of range", [big](CellValue& c) { c.SetDouble(big); }, false, 0, false},
      {"double -2^63 in range", [big](CellValue& c) { c.SetDouble(-big); }, true, INT64_MIN, false},
      {"NaN", [](CellValue& c) { c.SetDouble(std::nan("")); }, false, 0, false},
      {"infinity", [](CellValue& c) { c.SetDouble(INFINITY); }, false, 0, false},
      {"bool true", [](CellValue& c) { c.SetBool(true); }, true, 1, true},
      {"text", [](CellValue& c) { c.SetText("12"); }, false, 0, false},
      {"date", [](CellValue& c) { c.SetDate(20040715); }, false, 0, false},
      {"null", [](CellValue& c) { c.SetNull(); }, false, 0, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    CellValue c;
    tc.set(c);
    // 77 is not the expected result of any case, so finding it afterwards shows that a failed
    // conversion left the output alone.
    int64_t v = 77;
    EXPECT_EQ(c.ToInt64(v), tc.int64Ok);
    EXPECT_EQ(v, tc.int64Ok ? tc.int64 : 77);
    int32_t w = 0;
    EXPECT_EQ(c.ToInt32(w), tc.int32Ok);
  }
  CellValue c;
  // A power of two is exact as a double, so the result can be compared for equality.
  c.SetInt64(1LL << 53);
  double d = 0;
  ASSERT_TRUE(c.ToDouble(d));
  EXPECT_EQ(d, 9007199254740992.0);
  // Text is not parsed, even when it looks like a number.
  c.SetText("1");
  EXPECT_FALSE(c.ToDouble(d));
}
