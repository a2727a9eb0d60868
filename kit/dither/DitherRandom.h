#pragma once
// The pseudo-random source of one Dither call.
//
// Every call owns a default-constructed std::minstd_rand (seed 1), so a
// picture always dithers to the same bytes, whatever else the process does.

#include <random>

using DitherRandom = std::minstd_rand;

// The generator's next raw value modulo k (k > 0). Taken on the raw values on
// purpose: distributions map values differently between standard libraries.
inline int dither_rand(DitherRandom& gen, int k) {
  return static_cast<int>(gen() % static_cast<DitherRandom::result_type>(k));
}
