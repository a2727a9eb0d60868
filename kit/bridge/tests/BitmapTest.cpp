// .bmp pictures to Palm bitmap families, checked against netpbm and
// ImageMagick.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BitmapFamily.h"
#include "BmpReader.h"
#include "BridgeTestSupport.h"
#include "kit/ByteOrder.h"
#include "kit/KitPaths.h"
#include "kit/KitTestSupport.h"
#include "kit/RecordingSink.h"

using namespace bridgetest;
using namespace pdbbridge;

namespace {

struct Rgb {
  uint8_t r, g, b;
};
using Pixels = std::function<Rgb(int x, int y)>;  // y = 0 is the top row

// The .bmp format stores its numbers low byte first, the reverse of the Palm values that
// PalmLoad16 reads from the result.
void Put16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v);
  s[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// A .bmp of 1 or 24 bits (other depths: header and zero pixels).
std::string MakeBmp(int w, int h, int bpp, const Pixels& px, bool topDown = false, bool whiteFirst = false,
                    uint32_t infoSize = 40) {
  // Rows are padded to whole groups of 32 bits. Twenty pixels of 1 bit take 4 bytes, and seven
  // pixels of 24 bits use 21 bytes but take 24.
  const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  // Two palette entries of four bytes, for 1-bit pictures only. With the usual 40-byte info header
  // the pixels then start at 14 + 40 + 8 = 62.
  const size_t palette = bpp == 1 ? 8 : 0;
  const size_t off = 14 + infoSize + palette;
  std::string s(off + stride * static_cast<size_t>(h), '\0');
  s[0] = 'B';
  s[1] = 'M';
  Put32(s, 2, static_cast<uint32_t>(s.size()));
  Put32(s, 10, static_cast<uint32_t>(off));
  Put32(s, 14, infoSize);
  Put32(s, 18, static_cast<uint32_t>(w));
  // A negative height is how a .bmp says that its first stored row is the top one.
  Put32(s, 22, static_cast<uint32_t>(topDown ? -h : h));
  Put16(s, 26, 1);
  Put16(s, 28, static_cast<uint16_t>(bpp));
  if (bpp == 1) {
    const char black[4] = {0, 0, 0, 0};
    const char white[4] = {'\xff', '\xff', '\xff', 0};
    s.replace(14 + infoSize, 4, whiteFirst ? white : black, 4);
    s.replace(14 + infoSize + 4, 4, whiteFirst ? black : white, 4);
  }
  for (int y = 0; y < h; ++y) {
    // px is asked with y counted from the top, so a bottom-up file stores row 0 last. Both layouts
    // therefore describe the same picture.
    const int fileRow = topDown ? y : h - 1 - y;
    char* row = s.data() + off + stride * static_cast<size_t>(fileRow);
    for (int x = 0; x < w; ++x) {
      const Rgb c = px(x, y);
      if (bpp == 24) {
        row[3 * x] = static_cast<char>(c.b);
        row[3 * x + 1] = static_cast<char>(c.g);
        row[3 * x + 2] = static_cast<char>(c.r);
      } else if (bpp == 1) {
        // The three channels add up to at most 765, so 384 splits dark from light near the middle.
        // The bit is then chosen by where that colour sits in the palette, which keeps the picture
        // the same for either order.
        const bool dark = c.r + c.g + c.b < 384;
        const bool bit = whiteFirst ? dark : !dark;  // the index of the pixel's palette entry
        if (bit) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      }
    }
    // A converter that copied the padding along would carry this bit into its output. It needs a
    // width that leaves padding at the row's end, as the 13 and 20 used here do; at 32 it would
    // change a pixel.
    if (bpp == 1) row[stride - 1] = static_cast<char>(row[stride - 1] | 0x01);  // noise in the padding
  }
  return s;
}

// A black square of ten pixels crossed by white diagonals, on a white ground. The diagonals shift
// from row to row, so a mirrored, flipped or inverted result does not compare equal.
Rgb Logo(int x, int y) { return (x < 10 && y < 10 && (x + y) % 3 != 0) ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; }
// The factors keep each channel within a byte for the sizes used here: x = 20 gives 240 and y = 9
// gives 225.
Rgb Gradient(int x, int y) { return {static_cast<uint8_t>(x * 12), static_cast<uint8_t>(y * 25), static_cast<uint8_t>(255 - x * 12)}; }

std::string DitherPath() { return LODEDITHER_MODULE_PATH; }

struct Family {
  std::vector<uint8_t> bytes;
  bool ok = false;
};

// Runs one conversion with a fresh loader and copies the returned block into a vector, so that the
// tests need not free it. Each call also checks that a block comes back exactly when the
// conversion reports success; free() accepts the null pointer of a failure.
Family Convert(const std::string& path, LogCallback log = RecordLog, const std::string& lib = DitherPath()) {
  CDitherLoader loader(lib);
  unsigned char* fam = nullptr;
  uint32_t size = 0;
  Family f;
  f.ok = loader.ConvertBitmapFamily(path.c_str(), nullptr, &fam, &size, log);
  if (fam) f.bytes.assign(fam, fam + size);
  std::free(fam);
  EXPECT_EQ(f.ok, fam != nullptr);
  return f;
}

// (depth, size) of each member, walking the chain from the start.
std::vector<std::pair<int, uint32_t>> Members(const std::vector<uint8_t>& fam) {
  std::vector<std::pair<int, uint32_t>> out;
  size_t at = 0;
  while (at + 16 <= fam.size()) {
    const uint8_t* h = fam.data() + at;
    // The link at offset 10 counts four-byte units from the start of this member, so a member of
    // 56 bytes stores 14. Zero marks the last member, whose size is whatever remains of the block.
    const uint32_t next = PalmLoad16(h + 10) * 4u;
    const uint32_t size = next ? next : static_cast<uint32_t>(fam.size() - at);
    out.emplace_back(h[8], size);
    if (next == 0) break;
    at += next;
  }
  return out;
}

class Bitmaps : public ::testing::Test {
 protected:
  // The recorded log is shared by the tests, so lines left by an earlier one would spoil the exact
  // comparisons.
  void SetUp() override { LogLines().clear(); }
  // Writes the 1-bit picture under the plain stem and the colour companions under the stem plus
  // "-2", "-4", "-8" and "-16". The companions are all 24-bit files; the suffix names the depth of
  // the member made from them.
  void WriteLogoSet(const std::string& stem = "logo") {
    kittest::WriteFile(dir / (stem + ".bmp"), MakeBmp(20, 10, 1, Logo));
    for (int d : {2, 4, 8, 16}) kittest::WriteFile(dir / (stem + "-" + std::to_string(d) + ".bmp"), MakeBmp(20, 10, 24, Gradient));
  }
  kittest::TempDir dir;
};

}  // namespace

TEST(BmpReader, RefusesBrokenFilesAndNormalisesTopDown) {
  const std::string good = MakeBmp(20, 10, 1, Logo);
  BmpImage img;
  ASSERT_TRUE(ParseBmp(Bytes(good), img));
  EXPECT_EQ(img.width, 20);
  EXPECT_EQ(img.height, 10);
  EXPECT_EQ(img.stride, 4u);
  // The pixels run to the last byte of the file, so every shorter prefix lacks something, be it
  // part of a header, the palette or a row.
  for (size_t len = 0; len < good.size(); ++len) {
    EXPECT_FALSE(ParseBmp(Bytes(good.substr(0, len)), img)) << len;
  }
  struct Patch {
    const char* what;
    size_t at;
    uint32_t value;
    int bytes;
  };
  const Patch patches[] = {
      {"not BM", 0, 'X', 1},           {"offBits past the end", 10, 0x7FFFFFF0, 4}, {"info header of 12", 14, 12, 4},
      {"width 0", 18, 0, 4},           {"width 40000", 18, 40000, 4},                {"huge height", 22, 0x7FFFFFFF, 4},
      {"two planes", 26, 2, 2},        {"0 bits", 28, 0, 2},                        {"3 bits", 28, 3, 2},
      {"compressed", 30, 1, 4},
  };
  // Each patch starts again from the good file and changes one header value, so a refusal can be
  // traced to that value alone.
  for (const auto& p : patches) {
    std::string bad = good;
    if (p.bytes == 1) bad[p.at] = static_cast<char>(p.value);
    else if (p.bytes == 2) Put16(bad, p.at, static_cast<uint16_t>(p.value));
    else Put32(bad, p.at, p.value);
    EXPECT_FALSE(ParseBmp(Bytes(bad), img)) << p.what;
  }
  // An 8-bit picture reports its header without pixels.
  std::string eight = MakeBmp(4, 4, 8, Logo);
  ASSERT_TRUE(ParseBmp(Bytes(eight), img));
  EXPECT_EQ(img.bitCount, 8);
  EXPECT_FALSE(img.hasPixels);

  // The second picture is top-down and has a 124-byte info header. Equal bits show that rows are
  // brought into one order and that the pixels are found through the header's offset, not at a
  // fixed place.
  BmpImage up, down;
  ASSERT_TRUE(ParseBmp(Bytes(MakeBmp(7, 5, 24, Gradient)), up));
  ASSERT_TRUE(ParseBmp(Bytes(MakeBmp(7, 5, 24, Gradient, true, false, 124)), down));
  EXPECT_EQ(down.height, 5);
  EXPECT_EQ(up.bits, down.bits);
}

TEST_F(Bitmaps, AFamilyChainsAllFiveDepthsWithTheirSizes) {
  WriteLogoSet();
  Family f = Convert(dir / "logo.bmp");
  ASSERT_TRUE(f.ok);
  EXPECT_TRUE(LogLines().empty());
  // Each size is a 16-byte header plus ten rows. At depth 2, twenty pixels need 5 bytes, rounded
  // up to an even 6, which makes 16 + 60 = 76. The five sizes add up to the 880 bytes checked
  // next.
  EXPECT_EQ(Members(f.bytes), (std::vector<std::pair<int, uint32_t>>{{1, 56}, {2, 76}, {4, 116}, {8, 216}, {16, 416}}));
  ASSERT_EQ(f.bytes.size(), 880u);
  const uint16_t rowBytes[] = {4, 6, 10, 20, 40};
  size_t at = 0;
  for (int i = 0; i < 5; ++i) {
    const uint8_t* h = f.bytes.data() + at;
    EXPECT_EQ(PalmLoad16(h), 20);
    EXPECT_EQ(PalmLoad16(h + 2), 10);
    EXPECT_EQ(PalmLoad16(h + 4), rowBytes[i]);
    EXPECT_EQ(PalmLoad16(h + 6), 0);
    EXPECT_EQ(h[9], 1);
    EXPECT_EQ(PalmLoad32(h + 12), 0u);
    at += Members(f.bytes)[static_cast<size_t>(i)].second;
  }
  // Depth 1: one bit per pixel, 1 = black, the padding bits zero.
  const uint8_t* rows = f.bytes.data() + 16;
  for (int y = 0; y < 10; ++y) {
    // The loop runs over all 32 bits of the stored row, not just the 20 pixels, so the noise
    // MakeBmp puts in the padding would be caught here.
    for (int x = 0; x < 32; ++x) {
      const bool black = (rows[y * 4 + x / 8] >> (7 - x % 8)) & 1;
      const bool want = x < 20 && Logo(x, y).r == 0;
      ASSERT_EQ(black, want) << x << "," << y;
    }
  }
  EXPECT_EQ(f.bytes[16 + 40], 0);  // the pad after the rows
}

TEST_F(Bitmaps, PaletteOrderDoesNotInvertTheImage) {
  kittest::WriteFile(dir / "a.bmp", MakeBmp(13, 3, 1, Logo, false, false));
  kittest::WriteFile(dir / "b.bmp", MakeBmp(13, 3, 1, Logo, true, true));  // [white, black], top-down
  Family a = Convert(dir / "a.bmp");
  Family b = Convert(dir / "b.bmp");
  ASSERT_TRUE(a.ok && b.ok);
  // The second file differs in both palette order and row order. Its three rows are not alike, so
  // a missed flip would show as well as a missed inversion.
  EXPECT_EQ(a.bytes, b.bytes);
  EXPECT_EQ(a.bytes[16], 0x6D);  // 0110 1101: row 0 of the logo, x = 0..7
}

TEST_F(Bitmaps, CompanionsThatDoNotFitAreSkippedWithTheirWarnings) {
  struct Case {
    const char* what;
    std::function<void(const kittest::TempDir&)> files;
    std::vector<int> depths;
    std::vector<std::string> log;
  };
  // The expected messages quote full paths, so they are built from the directory made for this
  // run.
  const std::string d = dir.path();
  const Case cases[] = {
      {"only the 1-bit file", [](const kittest::TempDir& t) { kittest::WriteFile(t / "logo.bmp", MakeBmp(20, 10, 1, Logo)); },
       {1}, {}},
      {"a -4 of another size",
       [](const kittest::TempDir& t) {
         kittest::WriteFile(t / "logo.bmp", MakeBmp(20, 10, 1, Logo));
         for (int dd : {2, 8, 16}) kittest::WriteFile(t / ("logo-" + std::to_string(dd) + ".bmp"), MakeBmp(20, 10, 24, Gradient));
         // One pixel wider than the 1-bit picture, which is enough to leave out depth 4 while the
         // depths around it stay in the chain.
         kittest::WriteFile(t / "logo-4.bmp", MakeBmp(21, 10, 24, Gradient));
       },
       {1, 2, 8, 16},
       {"Warning: The dimension of the bitmap in \"" + d + "/logo-4.bmp\" must be the same as the corresponding black "
        "and white bitmap image [W:20 x H:10].\n\nThis bitmap will not be included in table."}},
      {"an 8-bit companion",
       [](const kittest::TempDir& t) {
         kittest::WriteFile(t / "logo.bmp", MakeBmp(20, 10, 1, Logo));
         // MakeBmp writes no colours at this depth, only a header and zero bytes, so the bit count
         // is what the companion is refused for.
         kittest::WriteFile(t / "logo-8.bmp", MakeBmp(20, 10, 8, Gradient));
       },
       {1},
       {"Warning: The bitmap file \"" + d + "/logo-8.bmp\" is not \"24-bit Bitmap\" format. This bitmap will notbe "
        "included in table."}},
      {"companions found whatever their case",
       [](const kittest::TempDir& t) {
         // The test asks for "logo.bmp" while the files on disk are spelled differently, so both
         // the main picture and its companion must be found without regard to case.
         kittest::WriteFile(t / "Logo.BMP", MakeBmp(20, 10, 1, Logo));
         kittest::WriteFile(t / "LOGO-2.bmp", MakeBmp(20, 10, 24, Gradient));
       },
       {1, 2}, {}},
      {"a 24-bit picture as the 1-bit file",
       [](const kittest::TempDir& t) { kittest::WriteFile(t / "logo.bmp", MakeBmp(20, 10, 24, Gradient)); },
       {},
       {"Unable to process bitmap.\n\nBitmap file \"" + d + "/logo.bmp\" must be black and white (\"Monochrome Bitmap\" format).",
        "Unable to process bitmap.\n\nNone of the bitmap specified is valid."}},
      {"no 1-bit file", [](const kittest::TempDir&) {}, {},
       {"Unable to process bitmaps.\n\nB&W bitmap file \"" + d + "/logo.bmp\" is missing.",
        "Unable to process bitmap.\n\nNone of the bitmap specified is valid."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one directory, and a companion left by the previous case would add a member
    // to this one.
    for (const auto& name : Listing(d)) std::filesystem::remove(dir / name);
    c.files(dir);
    LogLines().clear();
    Family f = Convert(dir / "logo.bmp");
    std::vector<int> depths;
    // A failed conversion leaves the bytes empty, so the walk gives no depths. That is how the
    // last two cases match their empty lists.
    for (const auto& m : Members(f.bytes)) depths.push_back(m.first);
    EXPECT_EQ(depths, c.depths);
    EXPECT_EQ(LogLines(), c.log);
  }
}

TEST_F(Bitmaps, DitherLibraryProblemsAreReported) {
  WriteLogoSet();
  // The module's own directory also holds the other libraries used below. The cases get further
  // one by one: a path that cannot be loaded, a library without the entry point, one with an old
  // version, and one that makes no object.
  const std::string plugins = KitDirName(DitherPath());
  struct Case {
    std::string lib;
    std::string text;
  };
  const Case cases[] = {
      {"", "Unable to convert bitmaps.\n\nThere is no LodeDither Plug-in at \"\"."},
      {"Bin/LodeDither.so", "Unable to convert bitmaps.\n\nThere is no LodeDither Plug-in at \"Bin/LodeDither.so\"."},
      {dir / "none.so", "Unable to convert bitmaps.\n\nThere is no LodeDither Plug-in at \"" + dir / "none.so" + "\"."},
      {plugins + "/libtbkitcommon.so.1", "Unable to convert bitmaps.\n\nThe LodeDither Plug-in \"" + plugins +
                                             "/libtbkitcommon.so.1\" has no entry point LodeDither_New."},
      {plugins + "/FakeDitherOld.so", "Unable to convert bitmaps.\n\nThe LodeDither Plug-in \"" + plugins +
                                          "/FakeDitherOld.so\" is not current version. Formwright expects version "
                                          "0x100, but the plugin is version 0xff."},
      {plugins + "/FakeDitherNoObject.so", "Unable to process bitmaps.\n\nCannot create an instance of CLodeDither object."},
  };
  for (const auto& c : cases) {
    LogLines().clear();
    EXPECT_FALSE(Convert(dir / "logo.bmp", RecordLog, c.lib).ok) << c.lib;
    EXPECT_EQ(LogLines(), std::vector<std::string>{c.text});
    // Without a log the same text is a box.
    KitRecordingSink sink;
    // A null log moves the message from the log to a message box, which the sink records. The
    // pictures are in place throughout, so the library is the only cause of failure.
    EXPECT_FALSE(Convert(dir / "logo.bmp", nullptr, c.lib).ok);
    ASSERT_EQ(sink.Count(), 1u);
    EXPECT_EQ(sink.LastText(), c.text);
    EXPECT_EQ(sink.Boxes()[0].flags, kKitBoxOk | kKitBoxIconExclamation);
  }
}

TEST_F(Bitmaps, NetpbmAndImageMagickDecodeEveryMember) {
  if (!kittest::HaveTool("palmtopnm") || !kittest::HaveTool("convert")) GTEST_SKIP() << "netpbm or ImageMagick missing";
  // Fixtures from ImageMagick itself.
  int status = 0;
  kittest::Run("cd " + dir.path() +
                   " && convert -size 20x10 xc:white -fill black -draw 'rectangle 0,0 9,9' -type bilevel BMP3:logo.bmp"
                   " && for d in 2 4 8 16; do convert -size 20x10 gradient:red-blue -type truecolor BMP3:logo-$d.bmp; done",
               &status);
  // If the fixtures could not be drawn, the comparisons below would mean nothing, so the test
  // stops here.
  ASSERT_EQ(status, 0);
  Family f = Convert(dir / "logo.bmp");
  ASSERT_TRUE(f.ok);
  ASSERT_EQ(Members(f.bytes).size(), 5u);
  kittest::WriteFile(dir / "family.palm", Str(f.bytes));
  // Depth 1, pixel for pixel against the source picture.
  std::string ours = kittest::Run("palmtopnm " + dir / "family.palm" + " 2>/dev/null | pnmtopnm -plain 2>/dev/null || palmtopnm " +
                                  dir / "family.palm" + " | pnmtoplainpnm");
  std::string source = kittest::Run("bmptopnm " + dir / "logo.bmp" + " 2>/dev/null | pnmtoplainpnm 2>/dev/null");
  ASSERT_FALSE(source.empty());
  EXPECT_EQ(ours, source);
  // The first rendition is the 1-bit member compared above. The tools count differently: palmtopnm
  // starts at 1 and the index in ImageMagick's brackets at 0, hence the minus one.
  for (int rendition = 2; rendition <= 4; ++rendition) {
    std::string head = kittest::Run("palmtopnm -rendition " + std::to_string(rendition) + " " + dir / "family.palm" +
                                        " 2>/dev/null | head -c 20",
                                    &status);
    EXPECT_EQ(status, 0) << rendition;
    EXPECT_NE(head.find("20 10"), std::string::npos) << rendition << ": " << head;
    std::string im = kittest::Run("convert " + dir / "family.palm" + "[" + std::to_string(rendition - 1) +
                                  "] -format '%wx%h' info: 2>/dev/null");
    EXPECT_EQ(im, "20x10") << rendition;
  }
  // Depth 16: our rows against pnmtopalm's of the same pixels.
  const size_t at16 = f.bytes.size() - 416;
  ASSERT_EQ(f.bytes[at16 + 8], 16);
  std::string rows16 = Str(std::vector<uint8_t>(f.bytes.begin() + static_cast<long>(at16) + 16,
                                                f.bytes.begin() + static_cast<long>(at16) + 16 + 400));
  // tail -c +25 starts at the 25th byte and so drops 24 bytes before the peer's rows, where our
  // member has a header of 16. Both sides are then 400 bytes of bare pixel rows.
  std::string peer16 = kittest::Run("bmptopnm " + dir / "logo-16.bmp" + " 2>/dev/null | pnmtopalm -depth 16 2>/dev/null | tail -c +25 | head -c 400");
  EXPECT_EQ(rows16, peer16);
}
