#pragma once
// Public interface of the LodeDither plug-in (LodeDither.so).
//
// The module is loaded with dlopen and bound by name; callers include this
// header for the interface class and the function-pointer types, and never
// link the module. Objects are made and destroyed inside the module through
// LodeDither_New and LodeDither_Delete.

#define LODEDITHER_EXPORT __attribute__((visibility("default")))

class LODEDITHER_EXPORT CLodeDitherBase {
 public:
  // Slot order matters across the module boundary: destructor, then Dither.
  virtual ~CLodeDitherBase() = default;

  // Turns a 24-bit picture into the rows of a Palm bitmap.
  //
  // bits: bottom-up rows of blue, green, red bytes, srcStride bytes apart
  // (picture row 0 is the last row in memory). Output: dstHeight rows, top row
  // first, dstRowBytes apart; depth 2 and 4 are grey (0 = white), depth 8 holds
  // Palm 8-bit system palette indices, depth 16 is big-endian 5-6-5 colour.
  // Picture pixels outside srcWidth x srcHeight come out white.
  //
  // With `out` given, *capacity must be at least dstHeight * dstRowBytes; the
  // result is `out`. With `out` null, a buffer of dstHeight * dstRowBytes + 4
  // zero-filled bytes is allocated with calloc and returned; the caller frees
  // it with free(). Only the packed bytes of each row are written.
  //
  // Returns `out` unchanged (null stays null) and writes nothing for any depth
  // other than 2, 4, 8 and 16. Returns null and writes nothing when a size is
  // negative, the picture is non-empty and `bits` is null or srcStride is
  // below 3 * srcWidth, dstRowBytes is below the packed row, the byte count
  // does not fit in an unsigned, the capacity is missing or too small, or
  // memory runs out. The same arguments always give the same bytes.
  virtual unsigned char* Dither(const unsigned char* bits, int srcWidth, int srcHeight,
                                int srcStride, int dstWidth, int dstHeight, int dstRowBytes,
                                int depth, const unsigned* capacity,
                                unsigned char* out) noexcept = 0;
};

inline constexpr unsigned kLodeDitherVersion = 0x100;

extern "C" {
using LodeDitherNewFn = CLodeDitherBase* (*)();
using LodeDitherDeleteFn = void (*)(CLodeDitherBase*);
using LodeDitherGetVersionFn = unsigned (*)();

// Creates a ditherer; null when memory runs out.
LODEDITHER_EXPORT CLodeDitherBase* LodeDither_New();
// Destroys an object made by LodeDither_New; null is ignored.
LODEDITHER_EXPORT void LodeDither_Delete(CLodeDitherBase* dither);
// The interface version, kLodeDitherVersion.
LODEDITHER_EXPORT unsigned LodeDither_GetVersion();
}
