// Palm byte order (big-endian) to and from the host's (each swap is its own
// inverse), and the little-endian loads and stores of the desktop formats.
#pragma once

#include <cstdint>
#include <cstring>

#include "kit/KitExport.h"

KIT_EXPORT uint8_t SwapBytes8(uint8_t v);     // the same byte
KIT_EXPORT uint16_t SwapBytes16(uint16_t v);
KIT_EXPORT uint32_t SwapBytes32(uint32_t v);
KIT_EXPORT uint64_t SwapBytes64(uint64_t v);
// Eight bytes of a big-endian double as read from memory -> the host double.
KIT_EXPORT double SwapDouble(double bigEndian);

// Big-endian numbers at any byte address (no alignment needed): the stores
// write, the loads read exactly 2, 4 or 8 bytes at p.
inline void PalmStore16(uint8_t* p, uint16_t v) {
  const uint16_t be = SwapBytes16(v);
  std::memcpy(p, &be, sizeof be);
}
inline void PalmStore32(uint8_t* p, uint32_t v) {
  const uint32_t be = SwapBytes32(v);
  std::memcpy(p, &be, sizeof be);
}
inline void PalmStore64(uint8_t* p, uint64_t v) {
  const uint64_t be = SwapBytes64(v);
  std::memcpy(p, &be, sizeof be);
}
inline uint16_t PalmLoad16(const uint8_t* p) {
  uint16_t be;
  std::memcpy(&be, p, sizeof be);
  return SwapBytes16(be);
}
inline uint32_t PalmLoad32(const uint8_t* p) {
  uint32_t be;
  std::memcpy(&be, p, sizeof be);
  return SwapBytes32(be);
}
inline uint64_t PalmLoad64(const uint8_t* p) {
  uint64_t be;
  std::memcpy(&be, p, sizeof be);
  return SwapBytes64(be);
}

// Little-endian numbers at any byte address (the .dbf, .bmp and .PDA
// formats): the stores write, the loads read exactly 2 or 4 bytes at p.
inline void StoreLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t LoadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t LoadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
