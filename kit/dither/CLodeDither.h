/*
 * Declares the concrete ditherer behind the CLodeDitherBase interface; it adds no data members, so
 * all input arrives as arguments.
 */
#pragma once
// The ditherer object that LodeDither_New hands out.

#include "LodeDither.h"

class CLodeDither final : public CLodeDitherBase {
 public:
  unsigned char* Dither(const unsigned char* bits, int srcWidth, int srcHeight, int srcStride,
                        int dstWidth, int dstHeight, int dstRowBytes, int depth,
                        const unsigned* capacity, unsigned char* out) noexcept override;
};
