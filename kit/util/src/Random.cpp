// A small seeded pseudo-random generator with an XOR copy, per process. It
// is a linear congruential generator: never use it to protect anything.
#include "lode_ipc.h"
#include "lodeutil.h"

namespace {

uint32_t& State() {
  static uint32_t state = 1;
  return state;
}

}  // namespace

extern "C" {

uint32_t LF_SeedRandom(uint32_t seed) {
  lf::EnsureInit();
  State() = seed;
  return seed;
}

uint32_t LF_GenerateRandom(void) {
  lf::EnsureInit();
  State() = State() * 1103515245u + 12345u;
  return State();
}

void* LF_CopyRandomXOR(void* d, const void* s, uint32_t n) {
  if (d == nullptr || s == nullptr) return d;
  auto* out = static_cast<unsigned char*>(d);
  const auto* in = static_cast<const unsigned char*>(s);
  for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>((LF_GenerateRandom() & 0xFFu) ^ in[i]);
  return d;
}

}  // extern "C"
