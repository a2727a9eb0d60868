// Palm byte order (big-endian) to and from the host's. Each routine is its
// own inverse.
#pragma once

#include <cstdint>

#include "kit/KitExport.h"

KIT_EXPORT uint8_t SwapBytes8(uint8_t v);     // the same byte
KIT_EXPORT uint16_t SwapBytes16(uint16_t v);
KIT_EXPORT uint32_t SwapBytes32(uint32_t v);
KIT_EXPORT uint64_t SwapBytes64(uint64_t v);
// Eight bytes of a big-endian double as read from memory -> the host double.
KIT_EXPORT double SwapDouble(double bigEndian);
