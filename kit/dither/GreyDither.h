#pragma once
// Error-diffusion ditherer from 0..255 grey to the levels of a bit depth.

#include <cstdint>
#include <vector>

#include "DitherRandom.h"
#include "DitherTables.h"

class GreyDither {
 public:
  // A ditherer for rows of `width` pixels at 2, 4, 5 or 6 bits per pixel.
  // Draws its noise table and initial error rows from `gen`, which must
  // outlive it. Throws std::invalid_argument for other bit depths and
  // std::bad_alloc when the tables cannot be allocated.
  GreyDither(int width, int bits, DitherRandom& gen);

  // Dithers one row of `width` values (each 0..255) into `out`, one level per
  // pixel. Rows alternate direction: the first right to left, the next left
  // to right, and so on.
  void greydither_row(const std::int16_t* in, std::uint8_t* out);

 private:
  int width_;
  const GreyQuantTable* quant_;
  DitherRandom& gen_;
  int row_ = 0;
  std::vector<int> noise_;    // width + 502 values of -6..6
  std::vector<int> error_[2]; // width + 2 cells; pixel x uses cell x + 1
};
