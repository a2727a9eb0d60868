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
// `palette` holds `count` >= 1 entries.
PaletteMatch nearest_palette_entry(const PalmPaletteEntry* palette, int count, int r, int g,
                                   int b);

// The same answers as nearest_palette_entry, found faster. The colour cube is
// cut into 16 x 16 x 16 cells; the first time a colour of a cell is asked
// for, the cell gets the list of entries that can be nearest to any of its
// colours (in palette order, so ties still go to the earlier entry), and
// later colours of the cell try only those.
class PaletteSearch {
 public:
  // `palette` (`count` >= 1 entries) must outlive the object. All memory is
  // taken here: throws std::bad_alloc, and find() never allocates.
  PaletteSearch(const PalmPaletteEntry* palette, int count);

  PaletteMatch find(int r, int g, int b);

 private:
  static constexpr int kCellBits = 4;
  static constexpr int kCellsPerChannel = 256 >> kCellBits;
  static constexpr int kCells = kCellsPerChannel * kCellsPerChannel * kCellsPerChannel;
  static constexpr int kCellCapacity = 32;
  static constexpr std::int8_t kUnbuilt = -1;
  static constexpr std::int8_t kWholePalette = -2;  // list longer than a cell holds

  void buildCell(int cell);

  const PalmPaletteEntry* palette_;
  int count_;
  std::vector<std::int8_t> cellSize_;     // kUnbuilt, kWholePalette or the list length
  std::vector<std::uint8_t> cellEntries_; // kCellCapacity positions a cell
};

class ColourDither {
 public:
  // A ditherer for rows of `width` pixels onto `palette` (`count` >= 1
  // entries, kept by the caller), or onto PalmPaletteMap when `palette` is
  // null. Draws its noise table and initial error rows from `gen`, which must
  // outlive it. Throws std::invalid_argument for a negative width or an empty
  // palette, std::bad_alloc when the tables cannot be allocated.
  ColourDither(int width, const PalmPaletteEntry* palette, int count, DitherRandom& gen);

  // Dithers one row of `width` pixels (channels 0..255) into palette indices.
  // Rows alternate direction as in the grey ditherer.
  void colourdither_row(const std::int16_t* red, const std::int16_t* green,
                        const std::int16_t* blue, std::uint8_t* out);

 private:
  int width_;
  PaletteSearch search_;
  DitherRandom& gen_;
  int row_ = 0;
  std::vector<int> noise_;        // width + 502 values of -17..17
  std::vector<int> error_[3][2];  // per channel (R, G, B) two rows of width + 2 cells
};
