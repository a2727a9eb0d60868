// Pictures named in binary cells ("HSBM" + path) as Palm bitmap families:
// version-1 bitmaps of depths 1, 2, 4, 8 and 16, chained by their
// next-depth offsets, each a 16-byte header and its rows (big-endian):
//
//   u16 width, u16 height, u16 rowBytes, u16 flags 0, u8 depth, u8 version 1,
//   u16 next (this bitmap's size / 4; 0 on the last), u32 0
//
// The 1-bit member comes from the path itself, which must be a 1-bit .bmp;
// the others from 24-bit companions beside it named stem + "-<depth>" +
// the same extension (logo.bmp: logo-2.bmp ... logo-16.bmp), through the
// LodeDither plug-in, loaded once per picture.
#pragma once

#include <cstdint>
#include <string>

#include "BmpReader.h"
#include "LodeDither.h"
#include "bridge/DeviceDatabasePlugin.h"

namespace pdbbridge {

// Palm row bytes of a depth: ((width * depth + 15) / 16) * 2.
uint32_t PalmRowBytes(uint32_t width, uint32_t depth);
// Bytes of one bitmap: (rowBytes * height + 16 + 3) rounded down to a
// multiple of 4.
uint64_t PalmBitmapBytes(uint32_t rowBytes, uint32_t height);

// Builds one bitmap of picture at depth (1, 2, 4, 8 or 16) and size
// width x height into a zeroed calloc buffer of size + 4 bytes that the
// caller frees with free(); next holds size / 4. Depth 1 copies the
// picture's rows top row first, black as 1 whatever the palette order, bits
// beyond the width 0; other depths go through dither->Dither. False (out
// null, size 0) when the conversion fails or memory runs out.
bool BuildPalmBitmap(CLodeDitherBase* dither, const BmpImage& picture, int depth, int width, int height,
                     unsigned char** out, uint32_t* size);

// The file a picture path names: the path when it exists, else the first
// entry of its folder whose name matches it without regard to ASCII case
// (tables made where file names ignore case), else the path unchanged.
std::string ResolvePictureFile(const std::string& path);
// The companion path of a depth (stem + "-<depth>" + extension, same
// folder); "" when it does not fit a kit path.
std::string CompanionPath(const std::string& path, int depth);

struct PalmBitmapSize {
  int width = 0;
  int height = 0;
};

// Holder of the bitmap conversion; one lives on the stack around each call.
class CDitherLoader {
 public:
  // ditherLibraryPath: the LodeDither plug-in; only an absolute path that
  // fits a kit path is loaded, anything else "does not load".
  explicit CDitherLoader(std::string ditherLibraryPath);
  virtual ~CDitherLoader();

  // Makes the family of the picture at picturePath, at outSize or (null)
  // the 1-bit picture's size. On success *family is a malloc block the
  // caller releases with free() and *size its byte count; otherwise null
  // and 0. Every message goes to log("%s", text), or without a log to a
  // kit box (exclamation, OK, application title). Never throws.
  bool ConvertBitmapFamily(const char* picturePath, const PalmBitmapSize* outSize, unsigned char** family,
                           uint32_t* size, LogCallback log);

 private:
  std::string libraryPath_;
};

}  // namespace pdbbridge
