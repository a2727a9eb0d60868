// Folder, key and version discovery from the registry, and the generator.
#include <gtest/gtest.h>

#include <cstring>

#include "Discovery.h"
#include "HotSyncEnv.h"
#include "LodeTestSupport.h"
#include "lodeutil.h"

namespace {

using registry::Hive;
using registry::Hive_File;
using registry::Value;

// Checks what lookup derives from the registry: the kit folder, the Palm keys, the HotSync folders
// and the version. DiscoverFrom is given hives filled in memory, so a row decides its whole input,
// while the exported getters run inside a HotSyncEnv that must be built before they are called. A
// recording sink beside the environment counts the boxes shown. The last test covers the seeded
// generator and the copy that draws on it.
const std::string kUsr = "Software\\U.S. Robotics\\Pilot Desktop";
const std::string kUsrMachine = "SOFTWARE\\U.S. Robotics\\PalmPilot Desktop";
const std::string kPalm = "Software\\Palm Computing\\Pilot Desktop";
const std::string kPalmMachine = "SOFTWARE\\Palm Computing\\Pilot Desktop";
const std::string kVendor = "SOFTWARE\\Corvane Technology\\Lodestar Forms Enterprise";

}  // namespace

TEST(Discovery, ReadsTheKeysTheWayTheirBuffersTakeThem) {
  struct Case {
    const char* name;
    void (*fill)(Hive_File& machine, Hive_File& user);
    lf::Discovery expect;
  };
  auto kit = [](Hive_File& m) {
    m.Set(kVendor + "\\CurrentVersion", "Keyname", Value::sz("3.0"));
    m.Set(kVendor + "\\3.0", "Path", Value::sz("/opt/lodestar"));
  };
  // Static storage lets the row lambdas use the helper without a capture; with one they would not
  // convert to the plain function pointer in fill.
  static auto kitFn = kit;
  const Case cases[] = {
      {"second-choice Palm keys only",
       [](Hive_File& m, Hive_File& u) {
         kitFn(m);
         m.Create_Key(kPalmMachine + "\\3.0");
         m.Create_Key(kPalmMachine + "\\4.1");
         // Versions compare as numbers: 10.2 gives 10 * 65536 + 2 = 655362 and beats 4.1 (262145),
         // which a text comparison would rank higher. Settings does not parse and is passed over.
         m.Create_Key(kPalmMachine + "\\10.2");
         m.Create_Key(kPalmMachine + "\\Settings");
         u.Set(kPalm + "\\Core", "HotSyncPath", Value::sz("/srv/palm/hotsync"));
         u.Set(kPalm + "\\Core", "Path", Value::sz("/srv/palm/data/of/the/users"));
       },
       {"/opt/lodestar", kPalm, kPalmMachine, "/srv/palm/hotsync", "/srv/palm", "/srv/palm/data/of/the/users",
        10 * 65536 + 2, false}},
      {"first choice wins; a negative major counts unsigned",
       [](Hive_File& m, Hive_File& u) {
         kitFn(m);
         // Major -1 and minor 0 give -65536, which is 0xFFFF0000 as an unsigned number and so
         // beats 4.1.
         m.Create_Key(kUsrMachine + "\\-1.0");
         m.Create_Key(kUsrMachine + "\\4.1");
         // Once the first-choice user key exists, neither this version nor the Path below, both
         // under the other choice, may show in the result.
         m.Create_Key(kPalmMachine + "\\99.0");
         u.Create_Key(kUsr);
         u.Set(kPalm + "\\Core", "Path", Value::sz("/ignored"));
       },
       {"/opt/lodestar", kUsr, kUsrMachine, "", "", "", 0xFFFF0000u, false}},
      {"no kit pointer, no Palm key", [](Hive_File&, Hive_File&) {}, {"", "", "", "", "", "", 0, true}},
      {"kit pointer without Keyname; values that do not fit or are not text",
       [](Hive_File& m, Hive_File& u) {
         // The key alone is enough to clear kitPointerMissing; without Keyname the folder just
         // stays empty.
         m.Create_Key(kVendor + "\\CurrentVersion");
         u.Set(kPalm + "\\Core", "HotSyncPath", Value::sz("/" + std::string(259, 'h')));  // 261 bytes with NUL
         u.Set(kPalm + "\\Core", "Path", Value::dword(7));
       },
       {"", kPalm, kPalmMachine, "", "", "", 0, false}},
      {"a 259-character value fits",
       [](Hive_File&, Hive_File& u) {
         // One slash and 258 letters take 260 bytes with the NUL. The last slash is also the first
         // character, so the folder is the root.
         u.Set(kPalm + "\\Core", "HotSyncPath", Value::sz("/" + std::string(258, 'h')));
         u.Set(kPalm + "\\Core", "Path", Value::sz("relative"));
       },
       {"", kPalm, kPalmMachine, "/" + std::string(258, 'h'), "/", "relative", 0, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hive_File machine(Hive::Local_Machine), user(Hive::Current_User);
    c.fill(machine, user);
    lf::Discovery d = lf::DiscoverFrom(&machine, &user);
    EXPECT_EQ(d.kitFolder, c.expect.kitFolder);
    EXPECT_EQ(d.palmKey, c.expect.palmKey);
    EXPECT_EQ(d.palmMachineKey, c.expect.palmMachineKey);
    EXPECT_EQ(d.hotSyncPath, c.expect.hotSyncPath);
    EXPECT_EQ(d.hotSyncDir, c.expect.hotSyncDir);
    EXPECT_EQ(d.hotSyncDataDir, c.expect.hotSyncDataDir);
    EXPECT_EQ(d.hotSyncVersion, c.expect.hotSyncVersion);
    EXPECT_EQ(d.kitPointerMissing, c.expect.kitPointerMissing);
  }
  lf::Discovery none = lf::DiscoverFrom(nullptr, nullptr);  // hives that did not load
  EXPECT_TRUE(none.kitPointerMissing);
  EXPECT_EQ(none.palmKey, "");
}

TEST(Discovery, VersionNamesAndHotSyncFolders) {
  // Blanks and a sign may precede either number and text may follow the second, but a blank before
  // the dot or a missing number refuses the name. Values beyond int32_t stop at its limits.
  struct V {
    const char* name;
    bool ok;
    int32_t major, minor;
  } versions[] = {
      {"4.1", true, 4, 1},       {"10.2", true, 10, 2},  {" 4. 1", true, 4, 1},   {"4.1abc", true, 4, 1},
      {"+4.-1", true, 4, -1},    {"4.", false, 0, 0},    {"4 .1", false, 0, 0},   {"Settings", false, 0, 0},
      {".5", false, 0, 0},       {"", false, 0, 0},      {"99999999999.1", true, INT32_MAX, 1},
      {"-99999999999.0", true, INT32_MIN, 0},
  };
  for (const V& v : versions) {
    SCOPED_TRACE(v.name);
    // Both start at zero and must still be zero after a refusal: in "4." the 4 is readable, yet it
    // must not reach major.
    int32_t major = 0, minor = 0;
    EXPECT_EQ(lf::ParseVersionName(v.name, major, minor), v.ok);
    EXPECT_EQ(major, v.major);
    EXPECT_EQ(minor, v.minor);
  }
  // The folder is what precedes the last slash, with a doubled slash dropped from its end and the
  // root kept as "/". A path without a slash has no folder.
  struct F {
    const char* path;
    const char* folder;
  } folders[] = {{"/srv/hs/hotsync", "/srv/hs"}, {"/hotsync", "/"}, {"hotsync", ""},
                 {"/srv/hs//hotsync", "/srv/hs"}, {"", ""}, {"rel/hotsync", "rel"}};
  for (const F& f : folders) EXPECT_EQ(lf::HotSyncFolderOf(f.path), f.folder) << f.path;
}

TEST(Discovery, GettersHandOutTheFullLength) {
  hotsync_test::HotSyncEnv env;
  KitRecordingSink sink;
  // Room for three characters and the NUL: the text is cut, while the return value still tells the
  // caller how long the whole folder is.
  char four[4];
  std::string folder = env.hotSyncFolder();
  EXPECT_EQ(LF_GetHotSyncDir(four, sizeof four), static_cast<int32_t>(folder.size()));
  EXPECT_EQ(std::string(four), folder.substr(0, 3));
  char buf[260];
  EXPECT_EQ(LF_GetHotSyncPath(buf, sizeof buf), static_cast<int32_t>(env.hotSyncPath().size()));
  EXPECT_EQ(std::string(buf), env.hotSyncPath());
  LF_GetHotSyncDataDir(buf, sizeof buf);
  EXPECT_EQ(std::string(buf), env.dataFolder());
  LF_GetLodeFormsDir(buf, sizeof buf);
  EXPECT_EQ(std::string(buf), env.kitFolder());
  // Both getters return the same folder, so the old text is wiped first; otherwise a call that
  // wrote nothing would pass.
  std::memset(buf, 'x', sizeof buf);
  LF_GetBrightmillDir(buf, sizeof buf);
  EXPECT_EQ(std::string(buf), env.kitFolder());
  EXPECT_EQ(LF_GetPalmKey(buf, sizeof buf), static_cast<int32_t>(std::strlen(hotsync_test::HotSyncEnv::kPalmKey)));
  EXPECT_STREQ(buf, hotsync_test::HotSyncEnv::kPalmKey);
  EXPECT_EQ(LF_GetHotSyncVersion(), 0x40001u);
  EXPECT_EQ(sink.Count(), 0u);
}

TEST(Discovery, AMissingKitKeyIsReportedAndTheLibraryGoesOn) {
  hotsync_test::EnvOptions options;
  // Drops the kit keys but leaves the Palm ones, so version 4.1 (4 * 65536 + 1 = 0x40001) is still
  // found after the box.
  options.kitKeys = false;
  hotsync_test::HotSyncEnv env(options);
  KitRecordingSink sink;
  char buf[16];
  EXPECT_EQ(LF_GetLodeFormsDir(buf, sizeof buf), 0);
  ASSERT_EQ(sink.Count(), 1u);
  EXPECT_EQ(sink.LastText(),
            "Lodestar Forms is not installed properly. Please repair this installation or run the original "
            "Lodestar Forms installer. HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane Technology\\Lodestar Forms "
            "Enterprise\\CurrentVersion is missing.");
  EXPECT_EQ(sink.Boxes()[0].flags, kKitBoxOk);
  EXPECT_EQ(LF_GetHotSyncVersion(), 0x40001u);
  EXPECT_EQ(LF_AddToCommandQueue(6, nullptr), 1);
}

TEST(Generator, SeedsRepeatAndTheXorCopyUndoesItself) {
  EXPECT_EQ(LF_SeedRandom(1), 1u);
  // A single step from state 1: 1 * 1103515245 + 12345 = 1103527590, returned whole.
  EXPECT_EQ(LF_GenerateRandom(), 1103515245u + 12345u);
  const char text[] = "stock counts";
  unsigned char copy[sizeof text];
  LF_SeedRandom(77);
  EXPECT_EQ(LF_CopyRandomXOR(copy, text, sizeof text), copy);
  EXPECT_NE(std::memcmp(copy, text, sizeof text), 0);
  LF_SeedRandom(77);
  LF_CopyRandomXOR(copy, copy, sizeof text);  // in place
  EXPECT_EQ(std::memcmp(copy, text, sizeof text), 0);
  uint32_t next = LF_GenerateRandom();
  EXPECT_EQ(LF_CopyRandomXOR(nullptr, text, 4), nullptr);
  EXPECT_EQ(LF_CopyRandomXOR(copy, nullptr, 4), copy);
  // The copy draws once per byte, NUL included: 13 draws from seed 77 bring the generator to where
  // the in-place copy left it, so the 14th equals next.
  LF_SeedRandom(77);
  for (size_t i = 0; i < sizeof text; ++i) LF_GenerateRandom();
  EXPECT_EQ(LF_GenerateRandom(), next);  // null copies drew nothing
}
