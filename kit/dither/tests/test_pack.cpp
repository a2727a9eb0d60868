// Row packers and the 16-bit converter, fed directly (no generator involved).
// Widths 1-9 are decoded by palmtopnm in test_peers.cpp; these are the byte
// layouts worth spelling out.

#include <gtest/gtest.h>

#include <vector>

#include "RowPack.h"

namespace {

using Bytes = std::vector<unsigned char>;

TEST(PackRow2, FourPixelsAByteFirstPixelHighAndAPadByte) {
  struct Case {
    std::vector<std::uint8_t> levels;
    int rowBytes;
    Bytes expected;  // followed by sentinels up to rowBytes
  };
  const Case cases[] = {
      {{0}, 2, {0xC0, 0x00}},                        // lone black pixel, pad byte
      {{0, 85, 170, 255}, 2, {0xE4, 0x00}},          // 3 2 1 0, pad byte
      {{0, 85, 170, 255}, 1, {0xE4}},                // pad does not fit: not written
      {{255, 170, 85, 0, 0}, 2, {0x1B, 0xC0}},       // two bytes, even: no pad
      {{0, 0, 0, 0, 0, 0, 0, 0, 85}, 4, {0xFF, 0xFF, 0x80, 0x00}},
      {{0, 0, 0, 0, 0, 0, 0, 0, 85}, 6, {0xFF, 0xFF, 0x80, 0x00}},
      // Any value packs by its top two bits.
      {{63, 64, 191, 192}, 2, {0xE4, 0x00}},         // 3 2 1 0
  };
  for (const Case& c : cases) {
    Bytes row(static_cast<std::size_t>(c.rowBytes) + 2, 0xA5);
    PackRow2(c.levels.data(), static_cast<int>(c.levels.size()), row.data(), c.rowBytes);
    Bytes expected = c.expected;
    expected.resize(row.size(), 0xA5);
    EXPECT_EQ(row, expected) << "width " << c.levels.size() << ", row bytes " << c.rowBytes;
  }
}

TEST(PackRow4, TwoPixelsAByteAndALoneLastPixelGetsLowNibbleF) {
  Bytes row(4, 0xA5);
  const std::uint8_t three[] = {0, 17, 34};
  PackRow4(three, 3, row.data());
  EXPECT_EQ(row, (Bytes{0xFE, 0xDF, 0xA5, 0xA5}));

  // Every level of the 16-level list and its code; 242 shares code 0 with 255.
  const std::uint8_t levels[] = {0,   17,  34,  51,  67,  85,  102, 119,
                                 136, 155, 170, 187, 203, 219, 242, 255};
  const int codes[] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 0, 0};
  for (int i = 0; i < 16; ++i) {
    unsigned char byte = 0;
    const std::uint8_t pair[] = {levels[i], 255};
    PackRow4(pair, 2, &byte);
    EXPECT_EQ(byte, codes[i] << 4) << "level " << int{levels[i]};
  }
}

TEST(PackRow8, OneIndexAByte) {
  const std::uint8_t indices[] = {0, 95, 255, 229, 17};
  Bytes row(6, 0xA5);
  PackRow8(indices, 5, row.data());
  EXPECT_EQ(row, (Bytes{0, 95, 255, 229, 17, 0xA5}));
}

TEST(ConvertRow16, TruncatesToFiveSixFiveBigEndianAndFillsWhite) {
  // blue, green, red
  const unsigned char bgr[] = {255, 255, 255,  //
                               0,   0,   255,  // pure red
                               200, 100, 10,   // truncated, not rounded: blue 25
                               7,   3,   7,    // all below one step
                               0,   255, 0};
  Bytes row(14, 0xA5);
  ConvertRow16(bgr, 5, 6, row.data());
  EXPECT_EQ(row, (Bytes{0xFF, 0xFF, 0xF8, 0x00, 0x0B, 0x39, 0x00, 0x00, 0x07, 0xE0, 0xFF, 0xFF,
                        0xA5, 0xA5}));
}

TEST(PackedRowBytes, ByDepth) {
  EXPECT_EQ(PackedRowBytes(2, 4), 1);
  EXPECT_EQ(PackedRowBytes(2, 5), 2);
  EXPECT_EQ(PackedRowBytes(4, 3), 2);
  EXPECT_EQ(PackedRowBytes(8, 7), 7);
  EXPECT_EQ(PackedRowBytes(16, 7), 14);
  EXPECT_EQ(PackedRowBytes(16, 0x7FFFFFFF), 0xFFFFFFFEll);
  EXPECT_EQ(PackedRowBytes(1, 8), 0);
}

}  // namespace
