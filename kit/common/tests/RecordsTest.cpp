/*
 * Checks the small value types and conversions that table records rest on: field descriptions,
 * packed timestamps, byte order and number text. The parsers report success through their return
 * value and hand the number back through a reference, so the result is checked only where parsing
 * succeeds. The formatters return their text directly. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "kit/ByteOrder.h"
#include "kit/FieldInfo.h"
#include "kit/KitNumbers.h"
#include "kit/Timestamp.h"

TEST(FieldInfo, DefaultsConstructorAndName) {
  FieldInfo f;
  EXPECT_EQ(f.GetType(), kFieldUnset);
  EXPECT_EQ(f.GetWidth(), 0);
  EXPECT_EQ(f.GetDecimals(), 0);
  EXPECT_EQ(f.flags, 0u);
  EXPECT_STREQ(f.GetName(), "");

  FieldInfo q("QTY", kFieldNumeric, 9, 0, 1);
  EXPECT_EQ(q.GetType(), kFieldNumeric);
  EXPECT_EQ(q.GetWidth(), 9);
  EXPECT_EQ(q.GetDecimals(), 0);
  EXPECT_EQ(q.flags, 1u);
  q.SetName("QUANTITY");
  EXPECT_EQ(q.GetType(), kFieldNumeric);
  EXPECT_STREQ(q.GetName(), "QUANTITY");

  // A name keeps at most 127 characters and is cut silently beyond that; null clears it. Renaming
  // leaves the type alone.
  std::string longName(200, 'n');
  q.SetName(longName.c_str());
  EXPECT_EQ(std::strlen(q.GetName()), 127u);
  EXPECT_EQ(std::string(q.GetName()), longName.substr(0, 127));
  q.SetName(nullptr);
  EXPECT_STREQ(q.GetName(), "");
}

TEST(Timestamp, PacksAndUnpacks) {
  // The year takes two bytes, century and year of century, each raised by 100: 2004 gives 20 + 100
  // = 0x78 and 4 + 100 = 0x68. Month, day, hour, minute and second follow with a byte each,
  // seconds lowest.
  uint64_t p = PackTimestamp({2004, 7, 15, 13, 45, 30});
  EXPECT_EQ(p, 0x007868070F0D2D1Eull);
  EXPECT_EQ(p, (0x78ull << 48) | (0x68ull << 40) | (7ull << 32) | (15ull << 24) | (13ull << 16) | (45ull << 8) | 30);
  uint64_t q = PackTimestamp({1999, 12, 31, 23, 59, 59});
  EXPECT_EQ((q >> 48) & 0xFF, 119u);
  EXPECT_EQ((q >> 40) & 0xFF, 199u);
  KitDateTime t = UnpackTimestamp(q);
  EXPECT_EQ(t.year, 1999);
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 31);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 59);
  // Years 100 and 9999 are the ends of the range KitIsValidDateTime accepts, and both survive the
  // round trip.
  EXPECT_EQ(UnpackTimestamp(PackTimestamp({100, 1, 1, 0, 0, 0})).year, 100);
  EXPECT_EQ(UnpackTimestamp(PackTimestamp({9999, 1, 1, 0, 0, 0})).year, 9999);
}

TEST(Timestamp, Validity) {
  struct Case {
    KitDateTime t;
    bool valid;
  };
  // 1900 is divisible by 100 but not by 400, so it has no 29 February, while 2000 has one. Second
  // 60 is refused, which rules out leap seconds.
  const Case cases[] = {
      {{2004, 2, 29, 0, 0, 0}, true},   {{2004, 2, 30, 0, 0, 0}, false}, {{1900, 2, 29, 0, 0, 0}, false},
      {{2000, 2, 29, 0, 0, 0}, true},   {{2023, 4, 31, 0, 0, 0}, false}, {{99, 1, 1, 0, 0, 0}, false},
      {{10000, 1, 1, 0, 0, 0}, false},  {{2023, 0, 1, 0, 0, 0}, false},  {{2023, 13, 1, 0, 0, 0}, false},
      {{2023, 1, 0, 0, 0, 0}, false},   {{2023, 1, 1, 24, 0, 0}, false}, {{2023, 1, 1, 23, 60, 0}, false},
      {{2023, 1, 1, 23, 59, 60}, false}, {{100, 1, 1, 23, 59, 59}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t.year << "-" << c.t.month << "-" << c.t.day << " " << c.t.hour << ":"
                                    << c.t.minute << ":" << c.t.second);
    EXPECT_EQ(KitIsValidDateTime(c.t), c.valid);
  }
  // The decimal digits are read in groups, year, month and day here and hour, minute and second
  // below: 134530 is 13:45:30.
  KitDateTime d = KitDateFromNumber(20040715);
  EXPECT_EQ(d.year, 2004);
  EXPECT_EQ(d.month, 7);
  EXPECT_EQ(d.day, 15);
  KitDateTime h = KitTimeFromNumber(134530);
  EXPECT_EQ(h.hour, 13);
  EXPECT_EQ(h.minute, 45);
  EXPECT_EQ(h.second, 30);
}

TEST(ByteOrder, PalmOrderIsBigEndian) {
  EXPECT_EQ(SwapBytes8(0xAB), 0xAB);
  uint16_t v16 = SwapBytes16(0x1234);
  uint32_t v32 = SwapBytes32(0x12345678u);
  uint64_t v64 = SwapBytes64(0x0102030405060708ull);
  // Looking at the bytes in memory shows the stored order directly, most significant first, which
  // comparing integer values would not.
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&v16);
  EXPECT_EQ(b[0], 0x12);
  EXPECT_EQ(b[1], 0x34);
  b = reinterpret_cast<const unsigned char*>(&v32);
  EXPECT_EQ(b[0], 0x12);
  EXPECT_EQ(b[3], 0x78);
  b = reinterpret_cast<const unsigned char*>(&v64);
  EXPECT_EQ(b[0], 0x01);
  EXPECT_EQ(b[7], 0x08);
  EXPECT_EQ(SwapBytes32(SwapBytes32(0xDEADBEEFu)), 0xDEADBEEFu);
  // 1.5 as a big-endian double: 3F F8 00 ... 00.
  unsigned char be[8] = {0x3F, 0xF8, 0, 0, 0, 0, 0, 0};
  // Until it is swapped, raw only carries bytes and its numeric value means nothing. memcpy fills
  // it without breaking the aliasing rules.
  double raw;
  std::memcpy(&raw, be, 8);
  EXPECT_EQ(SwapDouble(raw), 1.5);
}

TEST(KitNumbers, StrictParsing) {
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
  };
  // Blanks around the number and a single sign are accepted, but anything else besides digits
  // fails the whole text. One past either end of the range is an error, not a clamp:
  // 9223372036854775807 parses and 9223372036854775808 does not.
  const Case cases[] = {
      {"42", true, 42},       {"  -5 ", true, -5},   {"+7", true, 7},          {"", false, 0},
      {"   ", false, 0},      {"1 2", false, 0},     {"12a", false, 0},        {"+-1", false, 0},
      {"1.0", false, 0},      {"9223372036854775807", true, INT64_MAX},        {"9223372036854775808", false, 0},
      {"-9223372036854775808", true, INT64_MIN},     {"0x10", false, 0},       {"*****", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects -99, so a parser that reported success without storing a value would be
    // caught.
    int64_t v = -99;
    EXPECT_EQ(KitParseInt64(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
  int32_t i = 0;
  EXPECT_TRUE(KitParseInt32("2147483647", i));
  EXPECT_FALSE(KitParseInt32("2147483648", i));
  double d = 0;
  EXPECT_TRUE(KitParseDouble(" 3.14 ", d));
  EXPECT_EQ(d, 3.14);
  EXPECT_TRUE(KitParseDouble("-1e3", d));
  EXPECT_EQ(d, -1000);
  // Infinity, NaN and a decimal comma are refused, and so is 1e999, which is too large for a
  // double.
  EXPECT_FALSE(KitParseDouble("inf", d));
  EXPECT_FALSE(KitParseDouble("nan", d));
  EXPECT_FALSE(KitParseDouble("3,14", d));
  EXPECT_FALSE(KitParseDouble("1e999", d));
}

TEST(KitNumbers, Formatting) {
  EXPECT_EQ(KitFormatInt64(-5), "-5");
  EXPECT_EQ(KitFormatInt64(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(KitFormatUInt64(UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(KitFormatFixed(3.14159, 2), "3.14");
  // 2.5 and -0.125 are exact in binary and lie halfway, so they show that ties go to the even
  // digit: 2 and -0.12.
  EXPECT_EQ(KitFormatFixed(2.5, 0), "2");
  EXPECT_EQ(KitFormatFixed(-0.125, 2), "-0.12");
  EXPECT_EQ(KitFormatFixed(1e20, 1), "100000000000000000000.0");
  // NaN has no digits to show and gives empty text.
  EXPECT_EQ(KitFormatFixed(std::nan(""), 2), "");
  EXPECT_EQ(KitFormatDouble(0.1), "0.1");
}
