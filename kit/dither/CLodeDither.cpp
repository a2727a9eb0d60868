#include "CLodeDither.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ColourDither.h"
#include "DitherRandom.h"
#include "GreyDither.h"
#include "Hipass.h"
#include "RowPack.h"

namespace {

constexpr double kSharpenAmount = 0.75;

// The picture as the pipelines see it: rows top first at the output size,
// white wherever the output reaches past the picture. Computing a row when
// asked gives the same values as a materialised plane without holding one.
struct Picture {
  const unsigned char* bits;
  int width;
  int height;
  int stride;

  // Bytes of picture row y (top first); y must be below height.
  const unsigned char* row(int y) const {
    return bits + static_cast<std::ptrdiff_t>(height - 1 - y) * stride;
  }

  int inside(int y, int outWidth) const {
    if (y >= height) return 0;
    return width < outWidth ? width : outWidth;
  }

  // Grey row: (blue + green + red) / 3, 255 outside the picture.
  void grey(int y, int outWidth, std::int16_t* out) const {
    const int n = inside(y, outWidth);
    const unsigned char* p = n > 0 ? row(y) : nullptr;
    for (int x = 0; x < n; ++x, p += 3) {
      out[x] = static_cast<std::int16_t>((p[0] + p[1] + p[2]) / 3);
    }
    for (int x = n; x < outWidth; ++x) out[x] = 255;
  }

  // Channel rows, 255 in each outside the picture.
  void rgb(int y, int outWidth, std::int16_t* r, std::int16_t* g, std::int16_t* b) const {
    const int n = inside(y, outWidth);
    const unsigned char* p = n > 0 ? row(y) : nullptr;
    for (int x = 0; x < n; ++x, p += 3) {
      b[x] = p[0];
      g[x] = p[1];
      r[x] = p[2];
    }
    for (int x = n; x < outWidth; ++x) r[x] = g[x] = b[x] = 255;
  }
};

// Depth 2 and 4: sharpen the grey rows, dither them to the depth's levels,
// pack. Every stage is made before the first row is written, so running out
// of memory leaves the output untouched.
void DitherGrey(const Picture& picture, int width, int height, int rowBytes, int depth,
                unsigned char* out) {
  DitherRandom gen;
  GreyDither ditherer(width, depth, gen);
  Hipass sharpener([&](int y, std::int16_t* row) { picture.grey(y, width, row); }, width,
                   height, kSharpenAmount);
  std::vector<std::int16_t> sharp(static_cast<std::size_t>(width));
  std::vector<std::uint8_t> levels(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    unsigned char* row = out + static_cast<std::ptrdiff_t>(y) * rowBytes;
    sharpener.gethipassrow(sharp.data(), y);
    ditherer.greydither_row(sharp.data(), levels.data());
    if (depth == 2) {
      PackRow2(levels.data(), width, row, rowBytes);
    } else {
      PackRow4(levels.data(), width, row);
    }
  }
}

// Depth 8: dither the channel rows onto the Palm palette, one index a byte.
void DitherColour(const Picture& picture, int width, int height, int rowBytes,
                  unsigned char* out) {
  DitherRandom gen;
  ColourDither ditherer(width, nullptr, 0, gen);
  const auto w = static_cast<std::size_t>(width);
  std::vector<std::int16_t> r(w), g(w), b(w);
  std::vector<std::uint8_t> indices(w);
  for (int y = 0; y < height; ++y) {
    picture.rgb(y, width, r.data(), g.data(), b.data());
    ditherer.colourdither_row(r.data(), g.data(), b.data(), indices.data());
    PackRow8(indices.data(), width, out + static_cast<std::ptrdiff_t>(y) * rowBytes);
  }
}

// Depth 16: straight from the picture, no plane and no ditherer.
void Convert16(const Picture& picture, int width, int height, int rowBytes,
               unsigned char* out) {
  for (int y = 0; y < height; ++y) {
    const int n = picture.inside(y, width);
    ConvertRow16(n > 0 ? picture.row(y) : nullptr, n, width,
                 out + static_cast<std::ptrdiff_t>(y) * rowBytes);
  }
}

}  // namespace

unsigned char* CLodeDither::Dither(const unsigned char* bits, int srcWidth, int srcHeight,
                                   int srcStride, int dstWidth, int dstHeight, int dstRowBytes,
                                   int depth, const unsigned* capacity,
                                   unsigned char* out) noexcept {
  if (depth != 2 && depth != 4 && depth != 8 && depth != 16) return out;

  if (srcWidth < 0 || srcHeight < 0 || srcStride < 0 || dstWidth < 0 || dstHeight < 0 ||
      dstRowBytes < 0) {
    return nullptr;
  }
  const bool hasPicture = srcWidth > 0 && srcHeight > 0;
  if (hasPicture && (bits == nullptr || std::int64_t{srcStride} < 3 * std::int64_t{srcWidth})) {
    return nullptr;
  }
  if (dstRowBytes < PackedRowBytes(depth, dstWidth)) return nullptr;
  const std::uint64_t bytes = std::uint64_t(dstHeight) * std::uint64_t(dstRowBytes);
  if (bytes + 4 > UINT_MAX) return nullptr;
  if (out != nullptr && (capacity == nullptr || *capacity < bytes)) return nullptr;

  const bool own = out == nullptr;
  if (own) {
    out = static_cast<unsigned char*>(std::calloc(bytes + 4, 1));
    if (out == nullptr) return nullptr;
  }
  if (dstHeight == 0) return out;

  const Picture picture{hasPicture ? bits : nullptr, hasPicture ? srcWidth : 0,
                        hasPicture ? srcHeight : 0, srcStride};
  try {
    switch (depth) {
      case 2:
      case 4: DitherGrey(picture, dstWidth, dstHeight, dstRowBytes, depth, out); break;
      case 8: DitherColour(picture, dstWidth, dstHeight, dstRowBytes, out); break;
      default: Convert16(picture, dstWidth, dstHeight, dstRowBytes, out); break;
    }
  } catch (...) {
    if (own) std::free(out);
    return nullptr;
  }
  return out;
}
