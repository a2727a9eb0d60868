// The Palm 8-bit palette table and the nearest-colour search, against the
// netpbm peers where they know the palette.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "ColourDither.h"
#include "DitherTables.h"
#include "PalmPeer.h"
#include "ReferenceModel.h"

namespace {

const PalmPaletteEntry* Palette() { return PalmPaletteMap.data(); }
// 231 entries: indices 0 to 229 and 255 for black.
constexpr int kCount = static_cast<int>(PalmPaletteMap.size());

// Checks chosen colours in two ways: by search, where an exact colour has distance 0 and must win,
// and by position in the table, which is sorted by colour. The order matters because it decides
// which of two equally near entries is found.
TEST(PalmPalette, SpotIndicesAndSortedPositions) {
  const std::pair<std::uint32_t, int> spots[] = {
      {0xFFFFFF, 0}, {0xFFCCFF, 1}, {0xFFFFCC, 6}, {0x00FFFF, 90}, {0x0000FF, 95},
      {0x000000, 255}, {0x000033, 209}, {0x003300, 214}, {0x111111, 215}, {0xC0C0C0, 225}, {0x008080, 229}};
  for (const auto& [rgb, index] : spots) {
    const PaletteMatch m =
        nearest_palette_entry(Palette(), kCount, PalmRed(rgb), PalmGreen(rgb), PalmBlue(rgb));
    EXPECT_EQ(m.index, index) << std::hex << rgb;
    EXPECT_EQ(m.rgb, rgb);
  }
  const std::pair<int, std::uint32_t> positions[] = {
      {0, 0x000000},   {18, 0x008000},  {19, 0x008080},  {38, 0x111111},  {39, 0x222222},
      {76, 0x444444},  {77, 0x555555},  {114, 0x777777}, {115, 0x800000}, {116, 0x800080},
      {117, 0x888888}, {154, 0xAAAAAA}, {155, 0xBBBBBB}, {156, 0xC0C0C0}, {193, 0xDDDDDD},
      {194, 0xEEEEEE}, {230, 0xFFFFFF}};
  for (const auto& [position, rgb] : positions) {
    EXPECT_EQ(PalmPaletteMap[position].rgb, rgb) << "position " << position;
  }
}

TEST(PalmPalette, TableMatchesThePlainlyBuiltList) {
  const auto& plain = PlainPalette();
  // Equal sizes have to be certain before the loop indexes both lists with one counter.
  ASSERT_EQ(plain.size(), PalmPaletteMap.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(PalmPaletteMap[i].rgb, plain[i].rgb) << "position " << i;
    EXPECT_EQ(PalmPaletteMap[i].index, plain[i].index) << "position " << i;
  }
}

// Fails if a colour occurs twice under different indices, or if the search stops at a near entry
// before it reaches the exact one.
TEST(PalmPalette, EveryColourFindsItself) {
  for (const PalmPaletteEntry& e : PalmPaletteMap) {
    const PaletteMatch m =
        nearest_palette_entry(Palette(), kCount, PalmRed(e.rgb), PalmGreen(e.rgb), PalmBlue(e.rgb));
    EXPECT_EQ(m.index, e.index) << std::hex << e.rgb;
    EXPECT_EQ(m.rgb, e.rgb);
  }
}

// Compares three searches: the model's, the module's direct one and PaletteSearch. Trying all 256
// values for each channel would mean 16.7 million colours, so the test picks those where a wrong
// choice is likely.
TEST(PalmPalette, SearchesMatchThePlainSearch) {
  // Both edges of every search cell, and the values around each palette
  // step, where ties and near-ties live.
  std::set<int> values;
  // Cells are 16 values wide, so v and v + 15 are the first and last value of each.
  for (int v = 0; v < 256; v += 16) {
    values.insert(v);
    values.insert(v + 15);
  }
  for (int step : {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x80, 0x88, 0x99, 0xAA,
                   0xBB, 0xC0, 0xCC, 0xDD, 0xEE, 0xFF}) {
    for (int d = -1; d <= 1; ++d) {
      // Drops -1 and 256, which the steps 0x00 and 0xFF would otherwise add.
      if (step + d >= 0 && step + d <= 255) values.insert(step + d);
    }
  }
  // One object serves all the queries, so anything it keeps from one query to the next is tested
  // along with the answers.
  PaletteSearch search(Palette(), kCount);
  int mismatches = 0;
  for (int r : values)
    for (int g : values)
      for (int b : values) {
        const PlainMatch plain = PlainPaletteSearch(r, g, b);
        const PaletteMatch direct = nearest_palette_entry(Palette(), kCount, r, g, b);
        const PaletteMatch fast = search.find(r, g, b);
        if ((direct.index != plain.index || fast.index != plain.index) && ++mismatches <= 5) {
          ADD_FAILURE() << "colour " << r << "," << g << "," << b << ": " << direct.index
                        << " and " << fast.index << " instead of " << plain.index;
        }
      }
  EXPECT_EQ(mismatches, 0);
}

// PaletteSearch must give what the direct search gives for palettes other than the built-in one,
// including unsorted ones. With the order reversed, a tie goes to another entry, so a search that
// ignores the order of the entries would differ.
TEST(PaletteSearch, AnyPaletteInAnyOrder) {
  // The palette reversed (ties now go the other way), a palette of three
  // colours, and one crowded into a few cells, more entries than a cell list holds.
  std::vector<PalmPaletteEntry> reversed(PalmPaletteMap.rbegin(), PalmPaletteMap.rend());
  std::vector<PalmPaletteEntry> three = {{0xFF0000, 1}, {0x00FF00, 2}, {0x808080, 3}};
  std::vector<PalmPaletteEntry> crowded;
  // Makes 200 distinct colours, 8 reds by 5 greens by 5 blues, with each channel between 0x40 and
  // 0x47. Entry 199 is 0x474444: 199 % 8 = 7, 199 / 8 % 5 = 4 and 199 / 40 = 4.
  for (std::uint32_t i = 0; i < 200; ++i) {
    crowded.push_back({0x404040u + (i % 8) * 0x010000u + (i / 8 % 5) * 0x000100u + i / 40,
                       static_cast<std::uint8_t>(i)});
  }
  for (const std::vector<PalmPaletteEntry>* palette : {&reversed, &three, &crowded}) {
    PaletteSearch search(palette->data(), static_cast<int>(palette->size()));
    // A fixed start makes a failing colour come up again in the next run.
    unsigned state = 17;
    for (int i = 0; i < 20000; ++i) {
      // The unsigned arithmetic wraps by design. The channels come from the upper three bytes, as
      // the low bits of such a generator repeat after short cycles.
      state = state * 1664525u + 1013904223u;
      const int r = (state >> 8) & 0xFF, g = (state >> 16) & 0xFF, b = (state >> 24) & 0xFF;
      const PaletteMatch expected =
          nearest_palette_entry(palette->data(), static_cast<int>(palette->size()), r, g, b);
      const PaletteMatch found = search.find(r, g, b);
      ASSERT_EQ(found.index, expected.index) << r << "," << g << "," << b;
      // The colour is compared as well as the index, since the caller gets both from the match.
      ASSERT_EQ(found.rgb, expected.rgb);
    }
  }
}

// Compares the two palettes as sets of colours, so neither the order in netpbm's file nor colours
// repeated there matter. Without the file the test is skipped, not failed.
TEST(PalmPalettePeer, SameColoursAsNetpbmsPalmMap) {
  const char* path = "/usr/share/netpbm/palmcolor8.map";
  std::ifstream f(path, std::ios::binary);
  if (!f) GTEST_SKIP() << path << " is missing (netpbm): peer check skipped";
  const std::string text(std::istreambuf_iterator<char>(f), {});
  // A plain PPM ("P3"): read every sample after the header.
  std::istringstream in(text);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  ASSERT_EQ(magic, "P3");
  ASSERT_EQ(maxval, 255);
  std::set<std::uint32_t> theirs;
  for (int i = 0; i < w * h; ++i) {
    int r = 0, g = 0, b = 0;
    in >> r >> g >> b;
    theirs.insert(static_cast<std::uint32_t>(r << 16 | g << 8 | b));
  }
  std::set<std::uint32_t> ours;
  for (const PalmPaletteEntry& e : PalmPaletteMap) ours.insert(e.rgb);
  EXPECT_EQ(theirs, ours);
}

// Feeds the tool a picture one pixel high with one pixel for each palette entry, so column i of
// its answer is the index netpbm gives to entry i.
TEST(PalmPalettePeer, PnmtopalmGivesTheSameIndices) {
  SKIP_WITHOUT_TOOL("pnmtopalm");
  std::vector<std::uint8_t> rgb;
  for (const PalmPaletteEntry& e : PalmPaletteMap) {
    rgb.push_back(static_cast<std::uint8_t>(PalmRed(e.rgb)));
    rgb.push_back(static_cast<std::uint8_t>(PalmGreen(e.rgb)));
    rgb.push_back(static_cast<std::uint8_t>(PalmBlue(e.rgb)));
  }
  const auto palm = RunTool("pnmtopalm -depth 8", Ppm(kCount, 1, rgb));
  ASSERT_TRUE(palm.has_value());
  // The Palm bitmap header takes 16 bytes and the pixels follow at one byte each, so entry i is at
  // 16 + i.
  ASSERT_GE(palm->size(), 16u + kCount);
  for (int i = 0; i < kCount; ++i) {
    const int theirs = static_cast<unsigned char>((*palm)[16 + i]);
    const PalmPaletteEntry& e = PalmPaletteMap[i];
    // Black is the one colour whose index may differ from ours, so it is checked by range, not by
    // equality.
    if (e.rgb == 0) {
      // Black sits at several indices in the full 256-entry palette.
      EXPECT_TRUE(theirs == 255 || theirs >= 230) << "black as " << theirs;
    } else {
      EXPECT_EQ(theirs, e.index) << std::hex << e.rgb;
    }
  }
}

// The reverse direction: each index is decoded by netpbm and must show the colour our table gives
// it.
TEST(PalmPalettePeer, PalmtopnmShowsEachIndexAsItsColour) {
  SKIP_WITHOUT_TOOL("palmtopnm");
  // A 232 x 1 bitmap of indices 0-230 and 255.
  std::vector<unsigned char> row;
  for (int i = 0; i <= 230; ++i) row.push_back(static_cast<unsigned char>(i));
  row.push_back(255);
  const auto ppm = RunTool("palmtopnm", PalmBitmap(232, 1, 232, 8, row.data()));
  ASSERT_TRUE(ppm.has_value());
  const auto image = ParsePnm(*ppm);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 232);
  ASSERT_EQ(image->channels, 3);
  std::vector<int> seen(256, 0);
  for (const PalmPaletteEntry& e : PalmPaletteMap) {
    // Column and index agree up to 230; index 255 was appended behind them and sits in column 231.
    const int x = e.index == 255 ? 231 : e.index;
    ++seen[e.index];
    EXPECT_EQ(image->at(x, 0, 0), PalmRed(e.rgb)) << "index " << int{e.index};
    EXPECT_EQ(image->at(x, 0, 1), PalmGreen(e.rgb)) << "index " << int{e.index};
    EXPECT_EQ(image->at(x, 0, 2), PalmBlue(e.rgb)) << "index " << int{e.index};
  }
  // Together with the colours above, this shows that the indices 0 to 229 and 255 are each used
  // once. Index 230 belongs to no table entry, so its column is decoded but not compared.
  for (int i = 0; i < 230; ++i) EXPECT_EQ(seen[i], 1) << "index " << i;
  EXPECT_EQ(seen[230], 0);
  EXPECT_EQ(seen[255], 1);
}

}  // namespace
