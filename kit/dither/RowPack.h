#pragma once
// Packing of dithered rows into Palm bitmap row bytes.

#include <cstdint>

// The bytes a row of `width` pixels needs at `depth` (2, 4, 8 or 16): the
// smallest row-byte count Dither accepts. 0 for any other depth.
std::int64_t PackedRowBytes(int depth, std::int64_t width);

// Depth 2: four pixels per byte, first pixel in bits 7-6, code 3 - level / 64
// (level 255 is white, 0; level 0 is black, 3). The bits of missing pixels in
// a short last group are 0. When the packed row has an odd byte count a 0 byte
// follows, if it fits within `rowBytes`.
void PackRow2(const std::uint8_t* levels, int width, unsigned char* row, int rowBytes);

// Depth 4: two pixels per byte, first in the high nibble, code 15 - level / 16.
// A lone last pixel gets the low nibble 0xF.
void PackRow4(const std::uint8_t* levels, int width, unsigned char* row);

// Depth 8: one palette index per byte.
void PackRow8(const std::uint8_t* indices, int width, unsigned char* row);

// Depth 16: the first `inside` pixels come from `bgr` (blue, green, red bytes)
// as big-endian red 5, green 6, blue 5 bits, truncated; the remaining pixels
// up to `width` are white, 0xFF 0xFF.
void ConvertRow16(const unsigned char* bgr, int inside, int width, unsigned char* row);
