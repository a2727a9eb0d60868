/*
 * Converts between big-endian and host order; on a little-endian host the bytes reverse, on a
 * big-endian one nothing changes, so one function serves both directions.
 */
#include "kit/ByteOrder.h"

#include <endian.h>

#include <cstring>

uint8_t SwapBytes8(uint8_t v) { return v; }
uint16_t SwapBytes16(uint16_t v) { return htobe16(v); }
uint32_t SwapBytes32(uint32_t v) { return htobe32(v); }
uint64_t SwapBytes64(uint64_t v) { return htobe64(v); }

double SwapDouble(double bigEndian) {
  uint64_t bits;
  std::memcpy(&bits, &bigEndian, sizeof bits);
  bits = be64toh(bits);
  double host;
  std::memcpy(&host, &bits, sizeof host);
  return host;
}
