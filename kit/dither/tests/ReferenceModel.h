#pragma once
// A deliberately plain model of the dithering pipelines, to check the
// module's streaming stages against: whole planes held in memory, the
// sharpening sum taken afresh for every pixel from its neighbourhood, levels
// and palette entries found by trying every candidate. It shares no code
// with the module; only the generator (std::minstd_rand, seed 1) is the same.

#include <cstdint>
#include <vector>

#include "PalmPeer.h"

using LevelPlane = std::vector<std::vector<int>>;  // [y][x]

struct PlainMatch {
  int index;
  int r, g, b;
};

// The palette colour list (0xRRGGBB and index, ascending by colour), built
// from the cube rule and the list of extra colours.
struct PlainPaletteEntry {
  std::uint32_t rgb;
  int index;
};
const std::vector<PlainPaletteEntry>& PlainPalette();

// The nearest palette entry by trying every entry in order.
PlainMatch PlainPaletteSearch(int r, int g, int b);

// Grey levels (0..255) that depth 2 or 4 gives for `picture` at width x height.
LevelPlane ReferenceGreyLevels(const TestPicture& picture, int width, int height, int bits);

// Palette indices that depth 8 gives.
LevelPlane ReferenceColourIndices(const TestPicture& picture, int width, int height);
