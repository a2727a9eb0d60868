#pragma once
// Error-diffusion ditherer from RGB rows to palette indices, and the colour
// distance search behind it.

#include <cstdint>
#include <vector>

#include "DitherRandom.h"
#include "DitherTables.h"

struct PaletteMatch {
  int index;          // the entry's palette index
  std::uint32_t rgb;  // the entry's colour, 0xRRGGBB
};

// The palette entry nearest to (r, g, b), each 0..255. The distance is
// dR + dG + dB + (b*dB + g*dG + r*dR) / (r + g + b) with absolute channel
// differences and integer division; of equally near entries the one earlier
// in the palette wins. Black gives index 255 and colour 0 at once.
// `palette` holds `count` >= 1 entries in ascending order of 0xRRGGBB.
PaletteMatch nearest_palette_entry(const PalmPaletteEntry* palette, int count, int r, int g,
                                   int b);

class ColourDither {
 public:
  // A ditherer for rows of `width` pixels onto `palette` (`count` entries,
  // ascending by colour), or onto PalmPaletteMap when `palette` is null.
  // Draws its noise table and initial error rows from `gen`, which must
  // outlive it. Throws std::bad_alloc when the tables cannot be allocated.
  ColourDither(int width, const PalmPaletteEntry* palette, int count, DitherRandom& gen);

  // Dithers one row of `width` pixels (channels 0..255) into palette indices.
  // Rows alternate direction as in the grey ditherer.
  void colourdither_row(const std::int16_t* red, const std::int16_t* green,
                        const std::int16_t* blue, std::uint8_t* out);

 private:
  int width_;
  const PalmPaletteEntry* palette_;
  int count_;
  DitherRandom& gen_;
  int row_ = 0;
  std::vector<int> noise_;        // width + 502 values of -17..17
  std::vector<int> error_[3][2];  // per channel (R, G, B) two rows of width + 2 cells
};
