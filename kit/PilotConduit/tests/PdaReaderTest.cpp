// The application file reader: every versioned part read back as written,
// and truncated, lying and foreign files refused with their coded texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/KitTestSupport.h"
#include "pda_fixture.h"
#include "pda_reader.h"
#include "pda_samples.h"

using namespace lodeconduit;
using pdafixture::PdaBytes;
using pdafixture::PdaWriter;

namespace {

// A parse can succeed and still warn, so a test needs the result, the application and the warnings
// side by side.
struct Parsed {
  PdaReadResult result;
  PdaApplication app;
  std::vector<std::string> warnings;
};

Parsed Parse(const std::vector<uint8_t>& bytes) {
  Parsed p;
  // The callback copies each text into a string of its own, in the order reported, so a test can
  // check both how many warnings came and which.
  p.result = ParsePdaApplication(bytes, p.app, [&p](const char* w) { p.warnings.emplace_back(w); });
  return p;
}

// A null error becomes an empty string, because std::string cannot be built from null. A damaged
// file that parses after all then fails its comparison with a coded text instead of crashing the
// test.
std::string ErrorOf(const Parsed& p) { return p.result.error ? p.result.error : ""; }

}  // namespace

TEST(PdaReader, EveryVersionReadsBackWhatWasWritten) {
  // ASSERT returns from the whole test, so the first version that does not parse ends the loop;
  // the trace names it.
  for (uint32_t v : pdafixture::SampleVersions()) {
    SCOPED_TRACE(v);
    const PdaApplication app = pdafixture::SampleApplication(v);
    const Parsed p = Parse(PdaWriter(v).File(app).bytes);
    ASSERT_TRUE(p.result.ok()) << ErrorOf(p);
    EXPECT_TRUE(p.warnings.empty());
    EXPECT_EQ(p.app, app);
  }
}

TEST(PdaReader, FlagsAndIdsKeepWhatTheHandheldUses) {
  const PdaApplication app = pdafixture::SampleApplication(278);
  const Parsed p = Parse(PdaWriter(278).File(app).bytes);
  ASSERT_TRUE(p.result.ok());
  // Bar and item ids are written as u32 with other bits above; the shortcut
  // string holds more than its first byte.
  EXPECT_EQ(p.app.bars[0].id, 8000);
  EXPECT_EQ(p.app.bars[0].menus[0].items[0].id, 1001);
  EXPECT_EQ(p.app.bars[0].menus[0].items[0].shortcut, 'N');
  EXPECT_EQ(p.app.bars[0].menus[0].items[1].shortcut, 0);
}

TEST(PdaReader, ExtraStringIsReadWhateverItsFlagSays) {
  PdaApplication app = pdafixture::SampleApplication(264);
  app.hasExtra = false;
  // The text is written although the flag is false. A reader that went by the flag would leave
  // these bytes unread and lose step, which the comparison of the forms below would show.
  app.extra = "skipped but present";
  const Parsed p = Parse(PdaWriter(264).File(app).bytes);
  ASSERT_TRUE(p.result.ok()) << ErrorOf(p);
  EXPECT_FALSE(p.app.hasExtra);
  EXPECT_EQ(p.app.forms, app.forms);
}

TEST(PdaReader, EveryTruncationIsAnErrorNeverARead) {
  for (uint32_t v : {264u, 278u}) {
    const std::vector<uint8_t> whole = PdaWriter(v).File(pdafixture::SampleApplication(v)).bytes;
    // n runs from 0 to one less than the size, so the empty file is a case and the whole file is
    // not.
    for (size_t n = 0; n < whole.size(); ++n) {
      // A copy of exactly n bytes, so AddressSanitizer sees any read past it.
      const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n));
      const Parsed p = Parse(cut);
      ASSERT_FALSE(p.result.ok()) << "version " << v << ", " << n << " of " << whole.size() << " bytes";
    }
  }
}

TEST(PdaReader, LongStringWarnsKeeps1023BytesAndStaysInStep) {
  PdaApplication app = pdafixture::SampleApplication(264);
  // 1030 bytes is 7 more than the reader keeps. It must still move past those 7, or the flags
  // would be read out of the tail of the name.
  app.name = std::string(1030, 'n');
  const Parsed p = Parse(PdaWriter(264).File(app).bytes);
  ASSERT_TRUE(p.result.ok()) << ErrorOf(p);
  ASSERT_EQ(p.warnings.size(), 1u);
  EXPECT_EQ(p.warnings[0], kPdaStringTooBig);
  EXPECT_EQ(p.app.name, std::string(1023, 'n'));
  // The field after the string was read from its place.
  EXPECT_EQ(p.app.flags, app.flags);
  EXPECT_EQ(p.app.tables, app.tables);
}

TEST(PdaReader, WrongScriptSignatureWarnsAndReadsTheBlock) {
  PdaApplication app = pdafixture::SampleApplication(264);
  PdaBytes file = PdaWriter(264).File(app);
  // The first script of the first form: signature after "FORM" and four u16,
  // behind the table's u16 count.
  const size_t sig = file.marks["forms"] + 4 + 8 + 2;
  // Guards the offset worked out above: if the sample's layout changed, the damage would land on
  // some other field and the test would prove nothing about signatures.
  ASSERT_EQ(file.text().substr(sig, 4), "RCSL");
  file.bytes[sig] = 'X';
  const Parsed p = Parse(file.bytes);
  ASSERT_TRUE(p.result.ok()) << ErrorOf(p);
  ASSERT_EQ(p.warnings.size(), 1u);
  EXPECT_EQ(p.warnings[0], kPdaBadScriptSignature);
  // The damaged signature costs a warning only; the script behind it arrives unchanged.
  EXPECT_EQ(p.app, app);
}

// Each case damages a good file of version 278 and names the error it gives.
struct Damage {
  const char* name;
  // Takes the whole PdaBytes, not just its bytes, because most cases find their place through the
  // marks the writer recorded.
  std::function<void(PdaBytes&)> apply;
  const char* error;
};

TEST(PdaReader, DamagedFilesGiveTheirCodedTexts) {
  const PdaApplication app = pdafixture::SampleApplication(278);
  // Builds a damage that overwrites four bytes at a mark plus an offset. The inner lambda captures
  // by value, since the parameters are gone by the time the case runs; the literal's closing NUL
  // is not copied.
  auto setSig = [](const char* mark, size_t extra, const char* sig) {
    return [=](PdaBytes& f) { std::memcpy(f.bytes.data() + f.marks[mark] + extra, sig, 4); };
  };
  // Offsets count from the mark: the first MENU lies 10 bytes after its MBAR, and the first MITM
  // 10 + 4 + 8 + 4 + 4 = 30. The last two bytes of the file hold the trailer's length, counted
  // back from the end, which is why the trailer cases patch size - 2.
  const std::vector<Damage> cases = {
      {"seven bytes", [](PdaBytes& f) { f.bytes.resize(7); }, kPdaNotAnApp},
      {"foreign signature", [](PdaBytes& f) { std::memcpy(f.bytes.data(), "BMP6", 4); }, kPdaNotAnApp},
      {"version 53", [](PdaBytes& f) { f.patch32(f.marks["version"], 53); }, kPdaBadVersion},
      {"lying form count", [](PdaBytes& f) { f.patch32(f.marks["formCount"], 5000000); }, kPdaCorrupted},
      {"form count past u16", [](PdaBytes& f) { f.patch32(f.marks["formCount"], 0x10000); }, kPdaCorrupted},
      {"lying table count", [](PdaBytes& f) { f.patch32(f.marks["tableCount"], 0xFFFFFFFF); }, kPdaCorrupted},
      {"lying string count", [](PdaBytes& f) { f.patch16(f.marks["stringCount"], 0xFFFF); }, kPdaCorrupted},
      {"bad FORM", setSig("forms", 0, "FORX"), kPdaCorrupted},
      {"bad MBAR", setSig("bars", 0, "MBAX"), kPdaBarCorrupted},
      {"bad MENU", setSig("bars", 10, "MENX"), kPdaMenuCorrupted},
      {"bad MITM", setSig("bars", 10 + 4 + 8 + 4 + 4, "MITX"), kPdaItemCorrupted},
      {"trailer past the file", [](PdaBytes& f) { f.patch16(f.bytes.size() - 2, 0xFFF0); }, kPdaCorrupted},
      {"trailer below 8", [](PdaBytes& f) { f.patch16(f.bytes.size() - 2, 7); }, kPdaCorrupted},
      {"trailer string past its end",
       [](PdaBytes& f) { f.patch16(f.marks["trailer"], 200); }, kPdaCorrupted},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    // Written anew for each case, so that one damage never adds to another.
    PdaBytes file = PdaWriter(278).File(app);
    d.apply(file);
    EXPECT_EQ(ErrorOf(Parse(file.bytes)), d.error);
  }
}

TEST(PdaReader, TrailerMustLieAfterTheMenuBars) {
  // Two empty strings end the parse with four zero bytes: a trailer moved
  // back over them reads as an empty text and a number, but overlaps.
  PdaApplication app;
  app.version = 275;
  app.hasStrings = true;
  app.strings = {"", ""};
  app.hasTrailer = true;
  app.trailerText = "T";
  PdaBytes file = PdaWriter(275).File(app);
  // The file has to parse before it is changed, so that the refusal below can only come from the
  // moved trailer.
  ASSERT_TRUE(Parse(file.bytes).result.ok());
  // Makes the trailer start four bytes before the mark "end". If the file had 60 bytes and the
  // mark were 48, the length would become 60 - 44 = 16.
  file.patch16(file.bytes.size() - 2, static_cast<uint16_t>(file.bytes.size() - (file.marks["end"] - 4)));
  EXPECT_EQ(ErrorOf(Parse(file.bytes)), kPdaCorrupted);
}

TEST(PdaReader, UnknownControlTypeAndOversizedBitmapStopTheParse) {
  struct Case {
    PdaControl control;
    const char* error;
  };
  std::vector<Case> cases;
  PdaControl type18 = pdafixture::SampleControl(264, 2, 1);
  type18.type = 18;
  cases.push_back({type18, kPdaFormCopyFailed});
  // 0xFC01 is one byte more than the size accepted at the end of this test, so the two together
  // pin the limit from both sides.
  cases.push_back({pdafixture::BitmapControl(264, 5, std::vector<uint8_t>(0xFC01, 7)), kPdaFormCopyFailed});
  for (const Case& c : cases) {
    PdaApplication app = pdafixture::SampleApplication(264);
    // Goes in behind the first control, so the reader has already taken one from this form when it
    // meets the bad one. The sample form must therefore have at least one control.
    app.forms[0].controls.insert(app.forms[0].controls.begin() + 1, c.control);
    EXPECT_EQ(ErrorOf(Parse(PdaWriter(264).File(app).bytes)), c.error);
  }
  // The largest bitmap that fits a transfer buffer is taken.
  PdaApplication app = pdafixture::SampleApplication(264);
  app.forms[0].controls.push_back(pdafixture::BitmapControl(264, 5, std::vector<uint8_t>(0xFC00, 7)));
  EXPECT_TRUE(Parse(PdaWriter(264).File(app).bytes).result.ok());
}

TEST(PdaReader, ScriptLengthPastTheFileIsCorrupted) {
  PdaApplication app = pdafixture::SampleApplication(264);
  PdaBytes file = PdaWriter(264).File(app);
  // The length follows the four signature bytes of the first script: 4 + 8 + 2 + 4 = 18 bytes
  // after the mark.
  const size_t length = file.marks["forms"] + 4 + 8 + 2 + 4;
  // So close to the top of 32 bits that position plus length would wrap: 0x40 + 0xFFFFFFF0 gives
  // 0x30, which looks in range. A bounds check done in 32-bit sums would let it through.
  file.patch32(length, 0xFFFFFFF0);
  EXPECT_EQ(ErrorOf(Parse(file.bytes)), kPdaCorrupted);
}

TEST(PdaReader, FilesThatCannotBeReadGive1000) {
  kittest::TempDir dir;
  PdaApplication app;
  // A directory is tried as well as a missing file, because on POSIX systems opening a directory
  // for reading can succeed and only the read fails.
  for (const std::string& path : {dir / "missing.pda", dir.path()}) {
    const PdaReadResult r = ReadPdaFile(path, app, {});
    EXPECT_STREQ(r.error, kPdaCannotOpen);
    EXPECT_TRUE(r.NamesFile());
  }
  kittest::WriteFile(dir / "app.pda", PdaWriter(54).File(pdafixture::SampleApplication(54)).text());
  const PdaReadResult r = ReadPdaFile(dir / "app.pda", app, {});
  EXPECT_TRUE(r.ok());
  // The same app went through two failed reads before this one, so equality also shows that
  // nothing of them stays behind.
  EXPECT_EQ(app, pdafixture::SampleApplication(54));
  EXPECT_FALSE(PdaReadResult{kPdaCorrupted}.NamesFile());
}
