// Dithered rows wrapped in a Palm bitmap header and decoded by netpbm's
// palmtopnm; the 16-bit rows against pnmtopalm's.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CLodeDither.h"
#include "DitherTables.h"
#include "PalmPeer.h"
#include "ReferenceModel.h"
#include "RowPack.h"

namespace {

// Gives back an empty Pnm when the tool yields nothing or its output cannot be parsed, so callers
// test samples.empty() before they index pixels. A wrong width or height is recorded as a failure,
// but the picture is still returned.
Pnm Decode(int width, int height, int rowBytes, int depth, const std::vector<unsigned char>& rows) {
  const auto out = RunTool("palmtopnm", PalmBitmap(width, height, rowBytes, depth, rows.data()));
  if (!out) return {};
  const auto pnm = ParsePnm(*out);
  if (!pnm) {
    ADD_FAILURE() << "palmtopnm gave no readable picture";
    return {};
  }
  EXPECT_EQ(pnm->width, width);
  EXPECT_EQ(pnm->height, height);
  return *pnm;
}

// What palmtopnm shows for a grey level: maxval 3 or 15, white at the top.
int GreySample(int depth, int level) { return depth == 2 ? level >> 6 : level >> 4; }

// Searches by the index member, not by array position. The static fallback exists so that a
// reference can still be returned after the failure is recorded.
const PalmPaletteEntry& EntryOf(int index) {
  for (const PalmPaletteEntry& e : PalmPaletteMap) {
    if (e.index == index) return e;
  }
  static const PalmPaletteEntry none{0xFFFFFFFF, 0};
  ADD_FAILURE() << "no palette entry " << index;
  return none;
}

// The ASSERT on the channel count leaves this helper but not the calling test; it keeps at(x, y,
// 1) and at(x, y, 2) from being asked of a one-channel picture.
void ExpectColour(const Pnm& image, int x, int y, int index) {
  const PalmPaletteEntry& e = EntryOf(index);
  ASSERT_EQ(image.channels, 3);
  EXPECT_EQ(image.at(x, y, 0), PalmRed(e.rgb)) << "pixel " << x << "," << y;
  EXPECT_EQ(image.at(x, y, 1), PalmGreen(e.rgb)) << "pixel " << x << "," << y;
  EXPECT_EQ(image.at(x, y, 2), PalmBlue(e.rgb)) << "pixel " << x << "," << y;
}

// Calls the PackRow functions directly, without dithering. Widths 1 to 9 cover partly filled last
// bytes: at depth 2, nine pixels take 18 bits, so the third byte holds a single pixel.
TEST(PalmtopnmPeer, PackedRowsOfWidthsOneToNine) {
  SKIP_WITHOUT_TOOL("palmtopnm");
  const int height = 2;
  for (int depth : {2, 4, 8}) {
    for (int width = 1; width <= 9; ++width) {
      const int rowBytes = EvenRowBytes(depth, width);
      std::vector<unsigned char> rows(static_cast<std::size_t>(rowBytes) * height, 0);
      std::vector<std::vector<std::uint8_t>> values(height, std::vector<std::uint8_t>(width));
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          // Spreads the values over the tables. For x = 1, y = 1, width = 3, k is 11: entry 3 at
          // depth 2, entry 11 at depth 4, and 407 % 231 = 176 at depth 8. As 37 and 231 share no
          // factor, different k here pick different palette entries.
          const int k = x * 5 + y * 3 + width;
          values[y][x] = depth == 2   ? kGreyLevels2[k % 4]
                         : depth == 4 ? kGreyLevels4[k % 16]
                                      : PalmPaletteMap[(k * 37) % 231].index;
        }
        unsigned char* row = rows.data() + y * rowBytes;
        if (depth == 2) PackRow2(values[y].data(), width, row, rowBytes);
        if (depth == 4) PackRow4(values[y].data(), width, row);
        if (depth == 8) PackRow8(values[y].data(), width, row);
      }
      const Pnm image = Decode(width, height, rowBytes, depth, rows);
      ASSERT_FALSE(image.samples.empty()) << "depth " << depth << " width " << width;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          if (depth == 8) {
            ExpectColour(image, x, y, values[y][x]);
          } else {
            // The packed level comes back reduced to the depth: 170 would read as 170 >> 6 = 2 at
            // depth 2 and as 170 >> 4 = 10 at depth 4.
            EXPECT_EQ(image.at(x, y), GreySample(depth, values[y][x]))
                << "depth " << depth << " width " << width << " pixel " << x;
          }
        }
      }
    }
  }
}

TEST(PalmtopnmPeer, DitheredRowsPixelForPixel) {
  SKIP_WITHOUT_TOOL("palmtopnm");
  const TestPicture picture = RandomPicture(21, 9, 99);
  const int width = 23, height = 11;  // two white columns and rows beyond the picture
  for (int depth : {2, 4, 8}) {
    const int rowBytes = EvenRowBytes(depth, width);
    const std::vector<unsigned char> rows = RunDither(picture, width, height, rowBytes, depth);
    ASSERT_FALSE(rows.empty());
    const Pnm image = Decode(width, height, rowBytes, depth, rows);
    ASSERT_FALSE(image.samples.empty());
    // The model gives palette indices at depth 8, which ExpectColour turns into RGB, and 8-bit
    // grey levels otherwise, which GreySample reduces to the tool's range.
    const LevelPlane expected = depth == 8 ? ReferenceColourIndices(picture, width, height)
                                           : ReferenceGreyLevels(picture, width, height, depth);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (depth == 8) {
          ExpectColour(image, x, y, expected[y][x]);
        } else {
          // Stops at the first wrong grey pixel, since one early dither error would spread to many
          // later ones.
          ASSERT_EQ(image.at(x, y), GreySample(depth, expected[y][x]))
              << "depth " << depth << " pixel " << x << "," << y;
        }
      }
    }
  }
}

// The dark picture makes a pixel carried over its edge stand out against the white that is
// expected there.
TEST(PalmtopnmPeer, ColumnsAndRowsBeyondTheGreyPictureAreWhite) {
  SKIP_WITHOUT_TOOL("palmtopnm");
  const TestPicture picture = FlatPicture(10, 6, 20, 40, 30);  // dark
  const int width = 17, height = 13;
  for (int depth : {2, 4}) {
    const int rowBytes = EvenRowBytes(depth, width);
    const Pnm image = Decode(width, height, rowBytes, depth,
                             RunDither(picture, width, height, rowBytes, depth));
    ASSERT_FALSE(image.samples.empty());
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Outside the 10 by 6 picture lie 221 - 60 = 161 pixels of the 17 by 13 output; comparing
        // with maxval lets one check serve both depths.
        if (x >= 10 || y >= 6) {
          ASSERT_EQ(image.at(x, y), image.maxval) << "depth " << depth << " pixel " << x << "," << y;
        }
      }
    }
  }
}

TEST(PalmtopnmPeer, FlatGreyKeepsItsMean) {
  SKIP_WITHOUT_TOOL("palmtopnm");
  SKIP_WITHOUT_TOOL("pamdepth");
  SKIP_WITHOUT_TOOL("pamsumm");
  const int size = 64;
  // Away from 231-248, which depth 4 shows as white (level 242 packs as 0).
  for (int grey : {30, 100, 128, 190, 220}) {
    const TestPicture picture = FlatPicture(size, size, grey, grey, grey);
    for (int depth : {2, 4}) {
      const int rowBytes = EvenRowBytes(depth, size);
      const auto rows = RunDither(picture, size, size, rowBytes, depth);
      // pamdepth has to come before the mean: it stretches samples of 0 to 3 or 0 to 15 to 0 to
      // 255, the scale of grey. At depth 2 the middle levels become 85 and 170, so a mean near 128
      // needs a mix of levels.
      const auto mean =
          RunTool("palmtopnm | pamdepth 255 | pamsumm -mean -brief",
                  PalmBitmap(size, size, rowBytes, depth, rows.data()));
      ASSERT_TRUE(mean.has_value());
      EXPECT_NEAR(std::stod(*mean), grey, 3.0) << "grey " << grey << " depth " << depth;
    }
  }
}

TEST(PalmtopnmPeer, FlatColourKeepsItsMeanInEachChannel) {
  SKIP_WITHOUT_TOOL("palmtopnm");
  SKIP_WITHOUT_TOOL("pamchannel");
  SKIP_WITHOUT_TOOL("pamsumm");
  const int size = 64;
  const int colours[][3] = {{100, 150, 200}, {200, 40, 40}, {30, 60, 90}, {250, 240, 10}};
  for (const auto& c : colours) {
    const TestPicture picture = FlatPicture(size, size, c[0], c[1], c[2]);
    // At depth 8 a pixel is one byte, so the row length equals the width, and 64 is already even.
    const auto rows = RunDither(picture, size, size, size, 8);
    const std::string palm = PalmBitmap(size, size, size, 8, rows.data());
    for (int channel = 0; channel < 3; ++channel) {
      // Isolates one colour plane, so an error in one channel cannot be balanced by another in the
      // mean.
      const auto mean = RunTool("palmtopnm | pamchannel " + std::to_string(channel) +
                                    " | pamsumm -mean -brief",
                                palm);
      ASSERT_TRUE(mean.has_value());
      EXPECT_NEAR(std::stod(*mean), c[channel], 3.0)
          << "colour " << c[0] << "," << c[1] << "," << c[2] << " channel " << channel;
    }
  }
}

TEST(PnmtopalmPeer, SixteenBitRowsMatch) {
  SKIP_WITHOUT_TOOL("pnmtopalm");
  // pnmtopalm scales each channel with rounding where the rows truncate: use
  // the channel values on which both agree, so the bit layout is compared.
  std::vector<int> redBlue, green;
  for (int v = 0; v < 256; ++v) {
    // Keeps 4, where 4 >> 3 and (124 + 127) / 255 are both 0, and drops 5, where the shift gives 0
    // but (155 + 127) / 255 gives 1.
    if ((v >> 3) == (v * 31 + 127) / 255) redBlue.push_back(v);
    if ((v >> 2) == (v * 63 + 127) / 255) green.push_back(v);
  }
  const int width = 37, height = 5;
  TestPicture picture(width, height, 3);
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The channels step through their lists with different strides, so red and blue vary
      // separately and an exchange of the two fields would show.
      const int r = redBlue[(x * 7 + y * 13) % redBlue.size()];
      const int g = green[(x * 11 + y * 5) % green.size()];
      const int b = redBlue[(x * 17 + y * 3 + 1) % redBlue.size()];
      picture.set(x, y, r, g, b);
      rgb.insert(rgb.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
    }
  }
  // tail starts at byte 25 and so drops the 24 bytes in front of the pixel rows.
  const auto palm = RunTool("pnmtopalm -depth 16 | tail -c +25", Ppm(width, height, rgb));
  ASSERT_TRUE(palm.has_value());
  const std::vector<unsigned char> rows = RunDither(picture, width, height, 2 * width, 16);
  // Rows of 2 * 37 = 74 bytes are already even, giving 370 bytes in all; a different size would
  // mean that the cut or the row padding does not match.
  ASSERT_EQ(palm->size(), rows.size());
  EXPECT_EQ(std::string(rows.begin(), rows.end()), *palm);
}

}  // namespace
