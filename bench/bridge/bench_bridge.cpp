// Times PdbBridge.so (loaded as the conduit loads it) over the largest
// table a .PDB holds, through DeskMDB and DeskDBF, beside the same rows
// written to and read from a flat file (the floor); and the bitmap family
// of a 128x128 picture at all five depths beside netpbm's pnmtopalm.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../Table_Bench.h"
#include "BitmapFamily.h"
#include "bridge/DeviceDatabasePlugin.h"
#include "kit/KitPaths.h"
#include "kit/KitMessages.h"
#include "kit/PluginLoader.h"

namespace {

using bench::kRows;
using bench::Seconds;

// Builds a kit folder under /tmp, loads the bridge library and times table conversions, then
// bitmap families. main sets the message sink and lays out the folder first, since both the driver
// paths and the bridge calls depend on them. For each format, MakeTable writes a source table
// outside the clock, the bridge turns it into a .PDB and back, and the two times are set against
// FlatFile's. Bmp and Write then supply the pictures for the dither loader, and pnmtopalm is timed
// when it is installed.
int QuietSink(void*, const char*, const char*, unsigned) { return 1; }

bool MakeTable(const std::string& plugins, const std::string& path) {
  KitTableDriverHandle d;
  if (d.LoadForTable(plugins, path) != kDriverLoaded) return false;
  return bench::WriteTable(*d.get(), path);
}

// The floor: the same rows as length-prefixed text lines, written and read back.
bool FlatFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  for (int i = 0; i < kRows; ++i) {
    const bench::Row r = bench::MakeRow(i);
    // Each row ends in exactly one newline, which the count of lines below relies on.
    std::fprintf(f, "%s|%s|%s|%s|%d|%.4f|%.4f|%d|%d|%d\n", r.item.c_str(), r.descr.c_str(), r.vendor.c_str(),
                 r.loc.c_str(), r.qty, r.price, r.cost, r.labels, r.active ? 1 : 0, r.added);
  }
  // Closing flushes the buffered rows, so the read that follows sees the whole file.
  std::fclose(f);
  f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // A row comes to about 90 characters, so fgets takes a whole line each time and n counts rows.
  char line[512];
  long n = 0;
  while (std::fgets(line, sizeof line, f)) ++n;
  std::fclose(f);
  return n == kRows;
}

std::string Bmp(int w, int h, int bpp) {
  // Rows are padded to four bytes: 128 pixels at 1 bit give 16 bytes, at 24 bits 384.
  const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  // Pixels start at byte 62 with the two-entry palette of a 1-bit picture, and at 54 without one.
  const size_t off = 54 + (bpp == 1 ? 8 : 0);
  std::string s(off + stride * static_cast<size_t>(h), '\0');
  auto put32 = [&s](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
  };
  s[0] = 'B';
  s[1] = 'M';
  put32(2, static_cast<uint32_t>(s.size()));
  put32(10, static_cast<uint32_t>(off));
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  s[26] = 1;
  s[28] = static_cast<char>(bpp);
  // Entry 0 stays black from the zero fill and entry 1 becomes white. The explicit length is
  // needed because the literal contains a zero byte.
  if (bpp == 1) s.replace(58, 4, "\xff\xff\xff\0", 4);
  // The filler depends only on the byte's position, so each run converts the same picture.
  for (size_t i = off; i < s.size(); ++i) s[i] = static_cast<char>((i * 2654435761u) >> 13);
  return s;
}

void Write(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

int main() {
  KitSetMessageSink(QuietSink, nullptr);
  const std::string plugins = BENCH_PLUGIN_DIR;
  char pattern[] = "/tmp/bench_bridge-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern;
  const std::string kit = dir + "/kit";
  std::filesystem::create_directories(kit + "/Bin");
  std::filesystem::create_directory_symlink(plugins, kit + "/Bin/LFDDB");

  // RTLD_NOW resolves the library's functions here, so a missing one fails at load and not inside
  // a timed call.
  void* handle = dlopen((plugins + "/PdbBridge.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto make = reinterpret_cast<LDDI_NewFn>(dlsym(handle, "LDDI_New"));
  auto destroy = reinterpret_cast<LDDI_DeleteFn>(dlsym(handle, "LDDI_Delete"));
  CDeviceDatabasePlugin* bridge = make();
  int status = 0;

  bool ok = false;
  const double flat = Seconds([&] { return FlatFile(dir + "/flat.txt"); }, &ok);
  std::printf("flat file, %d rows written and read back: %.3f s%s\n", kRows, flat, ok ? "" : " (FAILED)");
  for (const char* ext : {"mdb", "dbf"}) {
    const std::string src = dir + "/src." + ext;
    const std::string pdb = dir + "/src_" + ext + ".pdb";
    const std::string back = dir + "/back." + ext;
    if (!MakeTable(plugins, src)) {
      std::printf("%s: could not make the source table\n", ext);
      status = 1;
      continue;
    }
    const std::string driver = KitTableDriverPath(kit, src);
    // The driver path is worked out before the clock starts, while the way back works out its own
    // inside the timed call.
    const double put = Seconds([&] { return bridge->PutTableToPalmPilot("EBENCH", src.c_str(), pdb.c_str(), 0x484E5A37, 0, driver, nullptr); }, &ok);
    if (!ok) status = 1;
    const double get = Seconds([&] { return bridge->GetTableFromPalmPilot("", pdb.c_str(), back.c_str(), KitTableDriverPath(kit, back)); }, &ok);
    if (!ok) status = 1;
    std::printf("%s: table -> .PDB (%.1f MB) %.3f s, .PDB -> table %.3f s, round trip %.3f s = %.1f x the flat file\n",
                ext, std::filesystem::file_size(pdb) / 1e6, put, get, put + get, (put + get) / flat);
  }

  // Bitmap families: 128x128, all five depths.
  const std::string pic = dir + "/pic.bmp";
  Write(pic, Bmp(128, 128, 1));
  for (int d : {2, 4, 8, 16}) Write(dir + "/pic-" + std::to_string(d) + ".bmp", Bmp(128, 128, 24));
  constexpr int kPictures = 50;
  const double ours = Seconds([&] {
    for (int i = 0; i < kPictures; ++i) {
      // The loader is constructed for each picture, so that cost is part of the figure. The family
      // is released with std::free on each pass.
      pdbbridge::CDitherLoader loader(plugins + "/LodeDither.so");
      unsigned char* fam = nullptr;
      uint32_t size = 0;
      if (!loader.ConvertBitmapFamily(pic.c_str(), nullptr, &fam, &size, nullptr)) return false;
      std::free(fam);
    }
    return true;
  }, &ok);
  std::printf("128x128 family, 5 depths: %.2f ms a picture%s\n", ours * 1000 / kPictures, ok ? "" : " (FAILED)");
  if (std::system("command -v pnmtopalm >/dev/null 2>&1") == 0) {
    const std::string cmd = "bmptopnm " + dir + "/pic-8.bmp 2>/dev/null | pnmquant 256 2>/dev/null | pnmtopalm -depth 8 -colormap >/dev/null 2>&1";
    const double peer = Seconds([&] {
      for (int i = 0; i < 10; ++i) std::system(cmd.c_str());
      return true;
    });
    // Ten runs are timed, so peer * 100 is milliseconds a picture: 0.3 s gives 30 ms. Starting the
    // shell and its processes is included.
    std::printf("pnmtopalm pipeline, depth 8 only: %.2f ms a picture; ours (five depths) = %.2f x\n", peer * 100,
                (ours / kPictures) / (peer / 10));
  }
  // The bridge's code lives in the library, so the object must go before dlclose.
  destroy(bridge);
  dlclose(handle);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return status;
}
