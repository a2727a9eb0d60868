/*
 * Turns a black and white BMP and its optional 24-bit companions into one block of chained Palm
 * bitmaps, in rising depth from 1 to 16 bits. ConvertBitmapFamily loads the dither library and
 * checks its version, then finds, loads and builds a member per depth. The 1-bit picture must come
 * first, because its size is what companions are checked against. Members live in separate buffers
 * until the end, when they are copied together and the last one's link is cleared.
 */
#include "BitmapFamily.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

#include "BridgeMessages.h"
#include "kit/ByteOrder.h"
#include "kit/KitMessages.h"
#include "kit/KitNumbers.h"
#include "kit/KitPaths.h"
#include "kit/PluginLoader.h"

namespace pdbbridge {
namespace {

constexpr size_t kBitmapHeaderSize = 16;
constexpr int kDepths[] = {1, 2, 4, 8, 16};

// A message of the conversion: to the host's log, else to a box.
void Report(LogCallback log, const std::string& text) {
  // The text may hold file names with percent signs, so it is passed as an argument and not as the
  // format.
  if (log != nullptr) LogText(log, text);
  else MessageBoxFormat("%s", text.c_str());
}

// Weighted brightness in blue, green, red order, scaled by 1000; white gives 255000. The scale
// does not matter, as results are only compared with each other.
int Luminance(const uint8_t bgr[3]) { return 114 * bgr[0] + 587 * bgr[1] + 299 * bgr[2]; }

void BuildMonochrome(const BmpImage& picture, uint32_t rowBytes, int width, int height, unsigned char* rows) {
  // A 1 bit means palette entry 1; Palm wants 1 = black. With the usual
  // [black, white] palette the bits are inverted, with [white, black] kept.
  const bool invert = Luminance(picture.palette[0]) < Luminance(picture.palette[1]);
  // The picture is cropped to the output, not scaled. Where the output is larger, the caller's
  // zeroed buffer shows through, and 0 is white.
  const int visible = std::min(width, picture.width);
  const size_t bytes = std::min<size_t>((static_cast<size_t>(visible) + 7) / 8, rowBytes);
  const int rows_ = std::min(height, picture.height);
  for (int y = 0; y < rows_; ++y) {
    // Rows are stored bottom first, so with a height of 10 output row 0 is read from stored row 9.
    const uint8_t* src = picture.bits.data() + static_cast<size_t>(picture.height - 1 - y) * picture.stride;
    unsigned char* dst = rows + static_cast<size_t>(y) * rowBytes;
    for (size_t x = 0; x < bytes; ++x) dst[x] = invert ? static_cast<unsigned char>(~src[x]) : src[x];
    // Inverting also turns zero padding bits into black ones, so bits past the visible width are
    // cleared: for 10 pixels the second byte is masked with 0xC0. When the row was cut to rowBytes
    // the last byte has no padding and is left alone.
    if (visible % 8 != 0 && bytes * 8 > static_cast<size_t>(visible)) {
      dst[bytes - 1] &= static_cast<unsigned char>(0xFF << (8 - visible % 8));
    }
  }
}

// Carries the library's own delete function, so the object is released by the library that made
// it.
struct DitherDeleter {
  LodeDitherDeleteFn destroy;
  void operator()(CLodeDitherBase* d) const { destroy(d); }
};

}  // namespace

// Rows are padded to 16 bits: 17 pixels at depth 1 need (17 + 15) / 16 = 2 words, so 4 bytes. The
// product is taken in 64 bits so that it cannot overflow.
uint32_t PalmRowBytes(uint32_t width, uint32_t depth) {
  return static_cast<uint32_t>(((static_cast<uint64_t>(width) * depth + 15) / 16) * 2);
}

// Header plus rows, rounded up to a multiple of 4 because the link to the next member counts in
// 4-byte units. Two bytes per row and 5 rows give 26, rounded to 28.
uint64_t PalmBitmapBytes(uint32_t rowBytes, uint32_t height) {
  return (static_cast<uint64_t>(rowBytes) * height + kBitmapHeaderSize + 3) & ~uint64_t{3};
}

// On success the caller owns *out and releases it with free; on failure it stays null and the size
// 0. Depth 1 needs a 1-bit picture and no dither object, the other depths need both a dither
// object and a 24-bit picture.
bool BuildPalmBitmap(CLodeDitherBase* dither, const BmpImage& picture, int depth, int width, int height,
                     unsigned char** out, uint32_t* size) {
  *out = nullptr;
  *size = 0;
  if (!picture.hasPixels || width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) return false;
  const uint32_t rowBytes = PalmRowBytes(static_cast<uint32_t>(width), static_cast<uint32_t>(depth));
  const uint64_t bytes = PalmBitmapBytes(rowBytes, static_cast<uint32_t>(height));
  // The row size has to fit its 16-bit header field: 32768 pixels at depth 16 need 65536 bytes and
  // are refused.
  if (rowBytes > 0xFFFF || bytes > 0xFFFFFFF0u) return false;
  // Zeroed memory supplies the header fields not set below and the pixels not painted. The 4 extra
  // bytes are not counted in the returned size.
  auto* buf = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(bytes) + 4, 1));
  if (buf == nullptr) return false;
  PalmStore16(buf, static_cast<uint16_t>(width));
  PalmStore16(buf + 2, static_cast<uint16_t>(height));
  PalmStore16(buf + 4, static_cast<uint16_t>(rowBytes));
  buf[8] = static_cast<unsigned char>(depth);
  buf[9] = 1;
  // In 4-byte units; a member too large to chain is refused by the record
  // limit long before its offset could matter.
  PalmStore16(buf + 10, static_cast<uint16_t>(std::min<uint64_t>(bytes / 4, 0xFFFF)));
  bool made = false;
  if (depth == 1) {
    if (picture.bitCount == 1) {
      BuildMonochrome(picture, rowBytes, width, height, buf + kBitmapHeaderSize);
      made = true;
    }
  } else if (dither != nullptr && picture.bitCount == 24) {
    const unsigned capacity = rowBytes * static_cast<unsigned>(height);
    unsigned char* area = buf + kBitmapHeaderSize;
    // The dither call succeeded only if it returns the very area it was given.
    made = dither->Dither(picture.bits.data(), picture.width, picture.height, static_cast<int>(picture.stride), width,
                          height, static_cast<int>(rowBytes), depth, &capacity, area) == area;
  }
  if (!made) {
    std::free(buf);
    return false;
  }
  *out = buf;
  *size = static_cast<uint32_t>(bytes);
  return true;
}

// Finds a file whose name differs in case only, as pictures may be named without regard to it. An
// exact match wins, and with no match the path comes back unchanged, leaving the failure to the
// load.
std::string ResolvePictureFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) == 0) return path;
  const bool hasFolder = path.find('/') != std::string::npos;
  const std::string folder = KitDirName(path);
  const std::string wanted = KitBaseName(path);
  std::vector<std::string> matches;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (KitEqualsNoCase(name, wanted)) matches.push_back(name);
  }
  if (matches.empty()) return path;
  // Directory order is not fixed, so sorting makes the choice repeatable when several names differ
  // only in case.
  std::sort(matches.begin(), matches.end());
  return hasFolder ? KitJoinPath(folder, matches.front()) : matches.front();
}

// Puts the depth before the extension: "pic.bmp" at depth 4 becomes "pic-4.bmp". An empty result
// means the name is too long, and the caller then skips that depth.
std::string CompanionPath(const std::string& path, int depth) {
  const std::string base = KitBaseName(path);
  const std::string stem = KitStemName(path);
  const std::string name = stem + "-" + KitFormatInt64(depth) + base.substr(stem.size());
  if (path.find('/') == std::string::npos) return KitPathFits(name) ? name : std::string();
  return KitJoinPath(KitDirName(path), name);
}

CDitherLoader::CDitherLoader(std::string ditherLibraryPath) : libraryPath_(std::move(ditherLibraryPath)) {}

CDitherLoader::~CDitherLoader() = default;

bool CDitherLoader::ConvertBitmapFamily(const char* picturePath, const PalmBitmapSize* outSize,
                                        unsigned char** family, uint32_t* size, LogCallback log) {
  *family = nullptr;
  *size = 0;
  std::vector<std::pair<unsigned char*, uint32_t>> members;
  auto freeMembers = [&members] {
    for (auto& m : members) std::free(m.first);
    members.clear();
  };
  try {
    // Space for all five depths is taken up front, so adding a finished bitmap later cannot throw
    // and leak it.
    members.reserve(std::size(kDepths));
    const std::string& lib = libraryPath_;
    KitLibrary library;
    if (lib.empty() || lib.front() != '/' || !KitPathFits(lib) || !library.LoadPath(lib)) {
      if (!library.Error().empty()) std::fprintf(stderr, "PdbBridge: %s\n", library.Error().c_str());
      Report(log, KitFormat("Unable to convert bitmaps.\n\nThere is no LodeDither Plug-in at \"%s\".", lib.c_str()));
      return false;
    }
    const char* names[] = {"LodeDither_New", "LodeDither_Delete", "LodeDither_GetVersion"};
    void* symbols[3];
    for (int i = 0; i < 3; ++i) {
      symbols[i] = library.Symbol(names[i]);
      if (symbols[i] == nullptr) {
        Report(log, KitFormat("Unable to convert bitmaps.\n\nThe LodeDither Plug-in \"%s\" has no entry point %s.",
                           lib.c_str(), names[i]));
        return false;
      }
    }
    auto make = reinterpret_cast<LodeDitherNewFn>(symbols[0]);
    auto destroy = reinterpret_cast<LodeDitherDeleteFn>(symbols[1]);
    auto version = reinterpret_cast<LodeDitherGetVersionFn>(symbols[2]);
    const unsigned found = version();
    // Checked before an object is made, so nothing is called through an interface of another
    // version.
    if (found != kLodeDitherVersion) {
      Report(log, KitFormat("Unable to convert bitmaps.\n\nThe LodeDither Plug-in \"%s\" is not current version. "
                         "Formwright expects version 0x%x, but the plugin is version 0x%x.",
                         lib.c_str(), kLodeDitherVersion, found));
      return false;
    }
    // Declared after library and therefore destroyed before it, while the delete function it calls
    // is still loaded.
    std::unique_ptr<CLodeDitherBase, DitherDeleter> dither(make(), DitherDeleter{destroy});
    if (!dither) {
      Report(log, "Unable to process bitmaps.\n\nCannot create an instance of CLodeDither object.");
      return false;
    }

    const std::string path = picturePath ? picturePath : "";
    int picWidth = 0;   // the 1-bit picture's size: every companion must have it
    int picHeight = 0;
    int outWidth = 0;   // the bitmaps' size
    int outHeight = 0;
    uint64_t total = 0;
    for (int depth : kDepths) {
      const std::string file = depth == 1 ? ResolvePictureFile(path) : ResolvePictureFile(CompanionPath(path, depth));
      BmpImage picture;
      if (file.empty() || !LoadBmp(file, picture)) {
        // Without a usable 1-bit picture the loop ends with no members, so the general message
        // after the loop follows this one and the result is false.
        if (depth == 1) {
          Report(log, KitFormat("Unable to process bitmaps.\n\nB&W bitmap file \"%s\" is missing.", path.c_str()));
          break;
        }
        continue;  // a missing companion is skipped without a word
      }
      if (depth == 1) {
        if (picture.bitCount != 1) {
          Report(log, KitFormat("Unable to process bitmap.\n\nBitmap file \"%s\" must be black and white "
                             "(\"Monochrome Bitmap\" format).",
                             path.c_str()));
          break;
        }
        picWidth = picture.width;
        picHeight = picture.height;
        // A requested size applies to all depths. The 1-bit member is cropped or padded to it,
        // while companions pass both sizes to the dither library.
        outWidth = outSize ? outSize->width : picWidth;
        outHeight = outSize ? outSize->height : picHeight;
      } else if (picture.bitCount != 24) {
        Report(log, KitFormat("Warning: The bitmap file \"%s\" is not \"24-bit Bitmap\" format. "
                           "This bitmap will notbe included in table.",
                           file.c_str()));
        continue;
      } else if (picture.width != picWidth || picture.height != picHeight) {
        Report(log, KitFormat("Warning: The dimension of the bitmap in \"%s\" must be the same as the corresponding "
                           "black and white bitmap image [W:%d x H:%d].\n\nThis bitmap will not be included in table.",
                           file.c_str(), picWidth, picHeight));
        continue;
      }
      unsigned char* bitmap = nullptr;
      uint32_t bytes = 0;
      // A member that cannot be built is left out without a message, and the remaining depths are
      // still tried.
      if (BuildPalmBitmap(dither.get(), picture, depth, outWidth, outHeight, &bitmap, &bytes)) {
        members.emplace_back(bitmap, bytes);
        total += bytes;
      }
    }

    if (members.empty()) {
      Report(log, "Unable to process bitmap.\n\nNone of the bitmap specified is valid.");
      return false;
    }
    if (total > 0xFFFFFFFFu) {
      freeMembers();
      return false;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(total)));
    if (block == nullptr) {
      freeMembers();
      return false;
    }
    size_t at = 0;
    for (size_t i = 0; i < members.size(); ++i) {
      std::memcpy(block + at, members[i].first, members[i].second);
      // Links were filled in as if another member followed, so the last one actually built is
      // corrected here. Skipped depths leave no gap: members of 28 and 40 bytes start at 0 and 28.
      if (i + 1 == members.size()) PalmStore16(block + at + 10, 0);  // the last of the chain
      at += members[i].second;
    }
    freeMembers();
    *family = block;
    *size = static_cast<uint32_t>(total);
    return true;
  } catch (...) {
    // Exceptions end here as a plain false, with the members freed and the outputs reset.
    freeMembers();
    *family = nullptr;
    *size = 0;
    return false;
  }
}

}  // namespace pdbbridge
