/*
 * Turns the bytes of a .bmp into a BmpImage in two stages. The headers are checked first and give
 * the size and depth. For 1-bit and 24-bit pictures the rows are then copied out, so the image
 * keeps no pointer into the input. LoadBmp reads the file and hands its bytes to the same parser.
 */
#include "BmpReader.h"

#include <cstring>
#include <new>

#include "kit/ByteOrder.h"
#include "kit/KitFiles.h"

namespace pdbbridge {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr int kMaxSide = 32767;

}  // namespace

bool ParseBmp(std::span<const uint8_t> file, BmpImage& out) {
  out = BmpImage{};
  const uint8_t* p = file.data();
  const uint64_t size = file.size();
  // The extra 4 bytes cover the info header's own size field, read just below; the rest of that
  // header is read only after its full length is checked.
  if (size < kFileHeaderSize + 4 || p[0] != 'B' || p[1] != 'M') return false;
  const uint64_t offBits = LoadLe32(p + 10);
  const uint32_t infoSize = LoadLe32(p + 14);
  if (infoSize != 40 && infoSize != 108 && infoSize != 124) return false;
  if (size < kFileHeaderSize + infoSize) return false;
  const int64_t width = static_cast<int32_t>(LoadLe32(p + 18));
  const int64_t rawHeight = static_cast<int32_t>(LoadLe32(p + 22));
  const uint16_t planes = LoadLe16(p + 26);
  const uint16_t bitCount = LoadLe16(p + 28);
  const uint32_t compression = LoadLe32(p + 30);
  // The height is negated in 64 bits, as the lowest 32-bit value has no positive 32-bit
  // counterpart.
  const int64_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (planes != 1) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return false;
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return false;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.bitCount = bitCount;
  if (bitCount != 1 && bitCount != 24) return true;

  if (compression != 0) return false;
  // Rows are padded to 4 bytes: 10 pixels at 1 bit give (10 + 31) / 32 * 4 = 4 bytes, 3 pixels at
  // 24 bits give 12.
  const uint64_t stride = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
  const uint64_t pixelStart = kFileHeaderSize + infoSize + (bitCount == 1 ? 8 : 0);
  // As the pixels must start after the palette and end inside the file, this test also covers the
  // palette reads below.
  if (offBits < pixelStart || offBits + stride * static_cast<uint64_t>(height) > size) return false;
  if (bitCount == 1) {
    const uint8_t* pal = p + kFileHeaderSize + infoSize;
    // Palette entries are 4 bytes apart; the fourth byte of each is dropped.
    std::memcpy(out.palette[0], pal, 3);
    std::memcpy(out.palette[1], pal + 4, 3);
  }
  try {
    out.bits.resize(static_cast<size_t>(stride * static_cast<uint64_t>(height)));
  } catch (const std::bad_alloc&) {
    out = BmpImage{};
    return false;
  }
  out.stride = static_cast<size_t>(stride);
  const uint8_t* rows = p + offBits;
  for (int64_t y = 0; y < height; ++y) {
    // Held bottom-up: a top-down file's first row is the picture's top.
    const int64_t from = rawHeight < 0 ? height - 1 - y : y;
    std::memcpy(out.bits.data() + y * stride, rows + from * stride, out.stride);
  }
  out.hasPixels = true;
  return true;
}

bool LoadBmp(const std::string& path, BmpImage& out) {
  std::vector<uint8_t> bytes;
  if (KitReadRegularFile(path, bytes) != kReadOk) {
    out = BmpImage{};
    return false;
  }
  return ParseBmp(bytes, out);
}

}  // namespace pdbbridge
