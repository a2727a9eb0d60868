/*
 * Packs grey levels, palette indices or BGR pixels into Palm bitmap rows, with one function per
 * depth. The grey depths invert their input because code 0 is white there. PackedRowBytes gives
 * the room a row needs; the packing functions rely on the caller having provided it.
 */
#include "RowPack.h"

#include <cstring>

std::int64_t PackedRowBytes(int depth, std::int64_t width) {
  switch (depth) {
    case 2: return (width + 3) / 4;
    case 4: return (width + 1) / 2;
    case 8: return width;
    case 16: return 2 * width;
    default: return 0;
  }
}

void PackRow2(const std::uint8_t* levels, int width, unsigned char* row, int rowBytes) {
  const int bytes = (width + 3) / 4;
  for (int i = 0; i < bytes; ++i) {
    unsigned byte = 0;
    for (int j = 0; j < 4; ++j) {
      const int x = 4 * i + j;
      // The shift maps 0, 85, 170 and 255 to 0..3, and the subtraction turns them into codes 3, 2,
      // 1 and 0.
      const unsigned code = x < width ? 3u - (levels[x] >> 6) : 0u;
      byte |= code << (6 - 2 * j);
    }
    row[i] = static_cast<unsigned char>(byte);
  }
  if ((bytes & 1) != 0 && bytes < rowBytes) row[bytes] = 0;
}

void PackRow4(const std::uint8_t* levels, int width, unsigned char* row) {
  int x = 0;
  for (; x + 1 < width; x += 2) {
    row[x / 2] = static_cast<unsigned char>(((15u - (levels[x] >> 4)) << 4) |
                                            (15u - (levels[x + 1] >> 4)));
  }
  if (x < width) row[x / 2] = static_cast<unsigned char>(((15u - (levels[x] >> 4)) << 4) | 0xFu);
}

void PackRow8(const std::uint8_t* indices, int width, unsigned char* row) {
  if (width > 0) std::memcpy(row, indices, static_cast<std::size_t>(width));
}

void ConvertRow16(const unsigned char* bgr, int inside, int width, unsigned char* row) {
  for (int x = 0; x < width; ++x) {
    unsigned value = 0xFFFF;
    if (x < inside) {
      const unsigned b = bgr[3 * x], g = bgr[3 * x + 1], r = bgr[3 * x + 2];
      // Blue 0xFF, green 0x40 and red 0x80 give 0x1F | 0x200 | 0x8000 = 0x821F, stored as 82 1F.
      value = (b >> 3) | ((g & 0xFC) << 3) | ((r & 0xF8) << 8);
    }
    row[2 * x] = static_cast<unsigned char>(value >> 8);
    row[2 * x + 1] = static_cast<unsigned char>(value & 0xFF);
  }
}
