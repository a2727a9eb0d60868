// The built plug-in, loaded by path the way the bridge loads it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

#include "LodeDither.h"

namespace {

// Holds the loaded plug-in for one test and unloads it at the end. Objects made by the module must
// be destroyed before that, as their code goes with it.
struct Module {
  void* handle = dlopen(LODEDITHER_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ~Module() {
    if (handle != nullptr) dlclose(handle);
  }
  template <typename Fn>
  Fn get(const char* name) const {
    // dlsym gives null for a missing name, so the caller checks the pointer before calling it.
    return reinterpret_cast<Fn>(dlsym(handle, name));
  }
};

TEST(LodeDitherModule, ExportsCreateDitherAndDestroy) {
  Module module;
  ASSERT_NE(module.handle, nullptr) << dlerror();
  const auto create = module.get<LodeDitherNewFn>("LodeDither_New");
  const auto destroy = module.get<LodeDitherDeleteFn>("LodeDither_Delete");
  const auto version = module.get<LodeDitherGetVersionFn>("LodeDither_GetVersion");
  ASSERT_NE(create, nullptr);
  ASSERT_NE(destroy, nullptr);
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version(), 0x100u);

  CLodeDitherBase* dither = create();
  ASSERT_NE(dither, nullptr);
  // A 2 x 2 picture: white, pure red / black, blue; bottom row first.
  const unsigned char bits[] = {0, 0, 0, 255, 0, 0, 0, 0,
                                255, 255, 255, 0, 0, 255, 0, 0};
  std::vector<unsigned char> out(8, 0xA5);
  const unsigned capacity = 8;
  // Rows are 8 bytes apart, 6 of pixels in blue, green, red order and 2 of padding. The bottom row
  // comes first in memory but last in the output, so white and red (0xF800) lead.
  EXPECT_EQ(dither->Dither(bits, 2, 2, 8, 2, 2, 4, 16, &capacity, out.data()), out.data());
  EXPECT_EQ(out, (std::vector<unsigned char>{0xFF, 0xFF, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x1F}));
  unsigned char* own = dither->Dither(bits, 2, 2, 8, 2, 2, 2, 8, nullptr, nullptr);
  ASSERT_NE(own, nullptr);
  // With 2 byte rows, byte 2 is the first pixel of the bottom row, the black one.
  EXPECT_EQ(own[2], 255);  // black stays black at depth 8
  free(own);
  destroy(dither);
  // Deleting null must do nothing.
  destroy(nullptr);
}

// Looks up an internal function by its plain and its mangled C++ name; both must be hidden.
TEST(LodeDitherModule, OnlyTheThreeEntryPointsAreExported) {
  Module module;
  ASSERT_NE(module.handle, nullptr) << dlerror();
  EXPECT_EQ(dlsym(module.handle, "nearest_palette_entry"), nullptr);
  EXPECT_EQ(dlsym(module.handle, "_Z21nearest_palette_entryPK16PalmPaletteEntryiiii"), nullptr);
}

}  // namespace
