// A small reader of Windows .bmp pictures, for the pictures that table cells
// name: 1-bit black-and-white and 24-bit colour, uncompressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pdbbridge {

struct BmpImage {
  int width = 0;
  int height = 0;         // always positive: rows are held bottom-up
  int bitCount = 0;
  bool hasPixels = false; // 1 or 24 bits per pixel: bits and stride are set
  size_t stride = 0;      // bytes per row, a multiple of 4
  std::vector<uint8_t> bits;
  uint8_t palette[2][3] = {};  // blue, green, red of entries 0 and 1 (1 bit)
};

// Reads a .bmp held in memory: "BM", the 14-byte file header, an info header
// of 40, 108 or 124 bytes with one plane and 1, 4, 8, 16, 24 or 32 bits per
// pixel, width and height from 1 to 32767 (a negative height is a top-down
// picture, turned bottom-up here). Pixels are taken only for 1 and 24 bits
// without compression (other depths report their header alone); their rows
// must lie inside the file. False when the file does not load.
bool ParseBmp(std::span<const uint8_t> file, BmpImage& out);

// ParseBmp of the regular file at path (FIFOs and folders never block).
bool LoadBmp(const std::string& path, BmpImage& out);

}  // namespace pdbbridge
