// The grey and colour ditherers: their tables, properties that hold whatever
// the noise, and the whole of Dither against the plain reference model.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "ColourDither.h"
#include "DitherRandom.h"
#include "DitherTables.h"
#include "GreyDither.h"
#include "PalmPeer.h"
#include "ReferenceModel.h"

namespace {

// The C++ standard fixes the 10000th value of minstd_rand, seeded by default with 1, as 399268537.
// The reference model draws from that generator, so the pixel comparisons below depend on this
// sequence matching.
TEST(DitherRandom, IsTheStandardMinimalStandardGenerator) {
  DitherRandom gen;
  DitherRandom::result_type v = 0;
  for (int i = 0; i < 10000; ++i) v = gen();
  EXPECT_EQ(v, 399268537u);
}

// Pins the tables at the values where the nearest level changes. 248 lies 6 from 242 and 7 from
// 255, so it goes down; 249 is the reverse. At depth 2, 42 is nearer to 0 and 43 nearer to 85.
TEST(GreyQuantTable, NearestLevelTiesGoToTheLowerLevel) {
  // 59 lies 8 from both 51 and 67.
  EXPECT_EQ(kGreyQuant4.level[59], 51);
  EXPECT_EQ(kGreyQuant4.level[60], 67);
  EXPECT_EQ(kGreyQuant4.error[59], 8);
  EXPECT_EQ(kGreyQuant4.error[60], -7);
  EXPECT_EQ(kGreyQuant4.level[248], 242);
  EXPECT_EQ(kGreyQuant4.level[249], 255);
  EXPECT_EQ(kGreyQuant2.level[42], 0);
  EXPECT_EQ(kGreyQuant2.level[43], 85);
  // Noise only further than 5 from a level: 88 is 3 from 85, 95 is 10 away.
  EXPECT_FALSE(kGreyQuant2.noisy[88]);
  EXPECT_TRUE(kGreyQuant2.noisy[95]);
  EXPECT_FALSE(kGreyQuant2.noisy[90]);
  EXPECT_TRUE(kGreyQuant2.noisy[91]);
  // The error is the input minus the chosen level, so a positive error means the output came out
  // too dark. The noise flag follows from it with a strict comparison: an error of exactly 5, as
  // for 90, gets no noise.
  for (int v = 0; v < 256; ++v) {
    for (const GreyQuantTable* t : {&kGreyQuant2, &kGreyQuant4, &kGreyQuant5, &kGreyQuant6}) {
      EXPECT_EQ(t->error[v], v - t->level[v]);
      EXPECT_EQ(t->noisy[v], std::abs(t->error[v]) > 5);
    }
  }
  // Null is the answer for a bit count without a table, so a caller must check before it
  // dereferences.
  EXPECT_EQ(GreyQuantFor(3), nullptr);
  EXPECT_EQ(GreyQuantFor(8), nullptr);
  EXPECT_EQ(kGreyLevels6[5], 23);
  EXPECT_EQ(kGreyLevels6[6], 27);
  EXPECT_EQ(kGreyLevels6[7], 31);
}

// Noise and errors carried from pixel to pixel can move a value away from its input, yet what is
// written must still be one of the levels of the table. One ditherer takes 20 rows in turn, so its
// state has time to build up.
TEST(GreyDither, OutputsLieInTheLevelSet) {
  for (int bits : {2, 4, 5, 6}) {
    const GreyQuantTable& q = *GreyQuantFor(bits);
    // The level column over the 256 inputs holds each level many times; the set reduces it to the
    // distinct ones.
    const std::set<int> levels(q.level.begin(), q.level.end());
    DitherRandom gen;
    const int w = 37;
    GreyDither ditherer(w, bits, gen);
    std::vector<std::int16_t> in(w);
    std::vector<std::uint8_t> out(w);
    for (int row = 0; row < 20; ++row) {
      for (int x = 0; x < w; ++x) in[x] = static_cast<std::int16_t>((x * 97 + row * 31) % 256);
      ditherer.greydither_row(in.data(), out.data());
      for (int x = 0; x < w; ++x) ASSERT_TRUE(levels.count(out[x])) << int{out[x]};
    }
  }
  DitherRandom gen;
  // The constructor throws for the same bit counts for which GreyQuantFor has no table.
  EXPECT_THROW(GreyDither(4, 3, gen), std::invalid_argument);
  EXPECT_THROW(GreyDither(4, 8, gen), std::invalid_argument);
}

// The indices in use have gaps, so an output can be a valid byte and still be no palette colour;
// the set catches that.
TEST(ColourDither, OutputsAreIndicesAndBlackStaysBlack) {
  std::set<int> indices;
  for (const PalmPaletteEntry& e : PalmPaletteMap) indices.insert(e.index);
  DitherRandom gen;
  const int w = 29;
  // A null palette with count 0 has to stand for PalmPaletteMap, because the outputs are looked up
  // among its indices.
  ColourDither ditherer(w, nullptr, 0, gen);
  std::vector<std::int16_t> r(w), g(w), b(w);
  std::vector<std::uint8_t> out(w);
  for (int row = 0; row < 12; ++row) {
    for (int x = 0; x < w; ++x) {
      r[x] = static_cast<std::int16_t>((x * 53 + row * 7) % 256);
      g[x] = static_cast<std::int16_t>((x * 11 + row * 71) % 256);
      b[x] = static_cast<std::int16_t>((x * 29 + row * 13) % 256);
    }
    ditherer.colourdither_row(r.data(), g.data(), b.data(), out.data());
    for (int x = 0; x < w; ++x) ASSERT_TRUE(indices.count(out[x])) << int{out[x]};
  }
  // Whatever errors the rows above left, black pixels give 255.
  std::fill(r.begin(), r.end(), 0);
  std::fill(g.begin(), g.end(), 0);
  std::fill(b.begin(), b.end(), 0);
  // Three black rows, so neither the errors left by the coloured rows nor those of the black rows
  // themselves may show as stray dots.
  for (int row = 0; row < 3; ++row) {
    ditherer.colourdither_row(r.data(), g.data(), b.data(), out.data());
    EXPECT_EQ(out, std::vector<std::uint8_t>(w, 255));
  }
}

// Codes of a packed row as the reader of the bitmap sees them.
int Code(const std::vector<unsigned char>& out, int rowBytes, int depth, int x, int y) {
  const unsigned char* row = out.data() + y * rowBytes;
  switch (depth) {
    // The first pixel sits in the top two bits. Pixel 5 is in byte 1 with x % 4 = 1, so the shift
    // is 6 - 2 = 4.
    case 2: return (row[x / 4] >> (6 - 2 * (x % 4))) & 3;
    case 4: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15;
    default: return row[x];
  }
}

struct ModelCase {
  int srcWidth, srcHeight;
  int width, height;
};

class AgainstReferenceModel : public ::testing::TestWithParam<ModelCase> {};

// Runs the whole of Dither and compares it pixel by pixel with the model. Both use the same noise
// sequence, so one extra or missing draw would shift the noise for the pixels after it.
TEST_P(AgainstReferenceModel, EveryPixelOfEveryDepth) {
  const ModelCase c = GetParam();
  const TestPicture picture = RandomPicture(c.srcWidth, c.srcHeight, 1234u + c.width);
  for (int depth : {2, 4, 8}) {
    const int rowBytes = EvenRowBytes(depth, c.width);
    const std::vector<unsigned char> out = RunDither(picture, c.width, c.height, rowBytes, depth);
    // An empty result must stop the test here, since Code indexes the bytes without a check.
    ASSERT_FALSE(out.empty());
    const LevelPlane expected = depth == 8
                                    ? ReferenceColourIndices(picture, c.width, c.height)
                                    : ReferenceGreyLevels(picture, c.width, c.height, depth);
    int mismatches = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const int level = expected[y][x];
        // Codes run from white to black, so the level's top bits are subtracted: at depth 2, 85 >>
        // 6 is 1 and gives code 2. At depth 4 both 242 and 255 give code 0, so the packed bytes
        // cannot tell those two apart. At depth 8 the model already returns the index.
        const int code = depth == 2 ? 3 - (level >> 6) : depth == 4 ? 15 - (level >> 4) : level;
        // Counts each mismatch but prints only the first five, so one early slip does not flood
        // the log.
        if (Code(out, rowBytes, depth, x, y) != code && ++mismatches <= 5) {
          ADD_FAILURE() << "depth " << depth << " pixel " << x << "," << y << ": code "
                        << Code(out, rowBytes, depth, x, y) << ", expected " << code;
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << "depth " << depth;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AgainstReferenceModel,
    ::testing::Values(ModelCase{13, 7, 13, 7},    // odd sizes, sharpening on
                      ModelCase{1, 1, 1, 1},      // sharpening off
                      ModelCase{3, 3, 3, 3},      // smallest sharpened plane
                      ModelCase{2, 5, 2, 5},      // too narrow to sharpen
                      ModelCase{6, 4, 9, 7},      // white columns and rows added
                      ModelCase{12, 10, 7, 5},    // picture cut to the output
                      ModelCase{40, 33, 40, 33}),
    [](const ::testing::TestParamInfo<ModelCase>& info) {
      // gtest accepts only letters, digits and underscores in these names and wants them unique,
      // which the two sizes together provide, as in 6x4_to_9x7.
      const ModelCase& c = info.param;
      return std::to_string(c.srcWidth) + "x" + std::to_string(c.srcHeight) + "_to_" +
             std::to_string(c.width) + "x" + std::to_string(c.height);
    });

}  // namespace
