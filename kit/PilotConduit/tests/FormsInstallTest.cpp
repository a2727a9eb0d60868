// Installing an application file: into a simulated handheld and into
// .PDB/.PRC files, read back by Palm::PDB and by a decoder of the runtime's
// layouts; failures that must leave no database; the steps after a failed
// write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FakeLodeServices.h"
#include "StoreTable.h"
#include "conduit_log.h"
#include "file_backend.h"
#include "forms_install.h"
#include "install_switch.h"
#include "kit/ByteOrder.h"
#include "kit/KitTestSupport.h"
#include "kit/PalmDbFile.h"
#include "kit/RecordingSink.h"
#include "pda_fixture.h"
#include "pda_reader.h"
#include "pda_samples.h"
#include "sync_table.h"

namespace lodeconduit {
namespace {

namespace fs = std::filesystem;

// Installs sample applications at two levels. The AppInstall tests write a .PDA file, run
// InstallToHandheld or InstallToPdbFiles on it, and check the resulting databases with outside
// readers, along with the boxes in sink_ and the lines in g_log. The FormsInstall tests call
// InstallFormsApplication directly with a MemoryTarget, which records the order of calls and can
// fail a chosen one. The first group works through process-wide tables and slots, so its fixture
// sets them before each test and clears them after.
constexpr uint32_t kHNZ7 = PalmFourCC("HNZ7");

std::vector<std::string> g_log;
// Puts activity and flag before the text, so an expected line such as "-1 0 Copy app ..." checks
// all three arguments in one comparison.
int32_t RecordLine(const char* text, int32_t activity, int32_t flag) {
  g_log.push_back(std::to_string(activity) + " " + std::to_string(flag) + " " + text);
  return 0;
}

// TB_SOURCE_DIR must be set in the environment, because a std::string cannot be built from a null
// pointer.
std::string SourceDir() { return std::getenv("TB_SOURCE_DIR"); }

// A 4 x 4 bitmap made by netpbm, or a fixed one when netpbm is missing.
std::vector<uint8_t> PeerBitmap(const kittest::TempDir& dir) {
  if (kittest::HaveTool("pnmtopalm")) {
    kittest::Run("printf 'P1\\n4 4\\n1001\\n0110\\n0110\\n1001\\n' | pnmtopalm > '" + dir / "bm.palm" + "' 2>/dev/null");
    const std::string b = kittest::ReadFile(dir / "bm.palm");
    // An empty result means pnmtopalm failed, and the fixed bytes below are used instead.
    if (!b.empty()) return {b.begin(), b.end()};
  }
  return {0, 4, 0, 4, 0, 2, 0, 0, 1, 0, 0, 0, 0x90, 0, 0x60, 0, 0x60, 0, 0x90, 0};
}

// Member order matters: dir_ is declared first and so destroyed last, after the store that is
// attached to a folder inside it.
class AppInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    std::string error;
    // The folder must exist as a handheld before the store can attach to it, and the store must be
    // attached before the sync table routes calls to it through g_store.
    ASSERT_TRUE(simhandheld::InitFolder(dir_ / "hh", {"Jane", 1001}, error));
    ASSERT_EQ(store_.Attach(dir_ / "hh"), 0);
    g_store = &store_;
    LiveSyncTable() = StoreTable();
    LogAddEntrySlot() = RecordLine;
    ResetPdbFileBackend();
  }
  // These tables and pointers outlive the fixture, so they are reset while store_ still exists.
  // The live table is cleared first, so that the current table is then set from the cleared one.
  void TearDown() override {
    ClearLiveSyncTable();
    LogAddEntrySlot() = nullptr;
    SetCurrentSyncTable(LiveSyncTable());
    g_store = nullptr;
  }

  // The sample application at version v with the netpbm bitmap in its first form.
  std::string WriteApp(uint32_t v = 278, const std::string& name = "App.pda") {
    app_ = pdafixture::SampleApplication(v);
    bitmap_ = PeerBitmap(dir_);
    // Added as the last control of the first form, so its bitmap 4000 falls between the sample's
    // own two: the decoder lists 1001, 4000, 1002.
    app_.forms[0].controls.push_back(pdafixture::BitmapControl(v, 4000, bitmap_));
    const std::string path = dir_ / name;
    kittest::WriteFile(path, pdafixture::PdaWriter(v).File(app_).text());
    return path;
  }
  std::string Handheld(const std::string& db, const char* ext) const { return dir_ / ("hh/db/" + db + ext); }
  std::vector<std::string> HandheldDbs() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "hh/db")) names.push_back(e.path().filename().string());
    return names;
  }
  // Error output is merged into the result, so a decoder that fails shows its message in the text
  // a failing check prints. The bitmaps folder is passed on only when given.
  static std::string Decode(const std::string& pdb, const std::string& prc, const std::string& bitmaps = "") {
    return kittest::Run("python3 '" + SourceDir() + "/kit/PilotConduit/tests/decode_forms.py' '" + pdb + "' '" + prc +
                        "' " + (bitmaps.empty() ? "" : "'" + bitmaps + "'") + " 2>&1");
  }
  static std::string PalmDump(const std::string& path) {
    return kittest::Run("perl '" + SourceDir() + "/platform/hotsync/tests/palm_dump.pl' '" + path + "' 2>&1");
  }

  kittest::TempDir dir_;
  simhandheld::Store store_;
  FakeLodeServices lode_;
  KitRecordingSink sink_;
  PdaApplication app_;
  std::vector<uint8_t> bitmap_;
};

// A plain substring search. Expected texts that end in a newline also pin the end of the line, so
// extra fields there would fail.
bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

// Follows one application through the whole path: file, install, database files, then two separate
// readers. The install must show no box and log no line.
TEST_F(AppInstall, ApplicationReachesTheHandheldAsTheRuntimeReadsIt) {
  const std::string file = WriteApp();
  ASSERT_EQ(InstallToHandheld(file, kHNZ7, 1, 1, 0), 1) << (sink_.Count() ? sink_.LastText() : "");
  EXPECT_EQ(sink_.Count(), 0u);
  EXPECT_TRUE(g_log.empty());
  store_.Detach();
  // The name is built from the creator, the version as two digits each for major and minor, and
  // the file's stem in capitals: HNZ7, 1, 0 and App.pda give EHNZ70100 and APP. A $ marks the
  // forms database and a # the resource database.
  const std::string pdb = Handheld("EHNZ70100$APP", ".pdb");
  const std::string prc = Handheld("EHNZ70100#APP", ".prc");
  ASSERT_TRUE(fs::exists(pdb) && fs::exists(prc));

  const std::string dump = PalmDump(pdb);
  EXPECT_TRUE(Has(dump, "name=EHNZ70100$APP\ntype=FORM\ncreator=HNZ7\nattributes=0x0008\n")) << dump;
  // Differs from the forms database by bit 0x0001, which Palm OS sets on resource databases.
  EXPECT_TRUE(Has(PalmDump(prc), "name=EHNZ70100#APP\ntype=rsrc\ncreator=HNZ7\nattributes=0x0009\n"));

  fs::create_directory(dir_ / "bitmaps");
  const std::string d = Decode(pdb, prc, dir_ / "bitmaps");
  EXPECT_TRUE(Has(d, "appinfo sig=LFAP name=Stock Count version=0x0230 flags=0x0402 forms=2 bars=2 tables=2 "
                     "strings=3\n"))
      << d;
  // Flag 0x400: the tables take the shared creator; the folder of a
  // designer's Windows path is dropped.
  EXPECT_TRUE(Has(d, "table EQLQE0100_ITEM_LIST fields=Item_Number,Price\ntable EQLQE0100_COUNTS fields=Qty\n")) << d;
  EXPECT_TRUE(Has(d, "FORM total=18 here=18 f=1,160,161,162 scripts=36 first=")) << d;
  EXPECT_TRUE(Has(d, "FORM total=17 here=17 f=2,160,161,162 scripts=36 first=")) << d;
  EXPECT_TRUE(Has(d, "  ctrl type=4 size=44 attributes=0x00010000 value=0 text=Label 1\n")) << d;
  EXPECT_TRUE(Has(d, " value=65535 link=RSRC:EHNZ70100#APP:Tbmp:4000 L=33\n")) << d;
  EXPECT_TRUE(Has(d, " text=Push action n=2 flags=0x0001 texts=field1 m=2 script=1\n")) << d;
  EXPECT_TRUE(Has(d, "menu items=8 ids=1001,1002,1003,1010,1001,1002,1003,1010 end=")) << d;
  // Widths of the menu font: "Record" 37 + 10; "Delete" with its shortcut 34 + 9 + 36.
  EXPECT_TRUE(Has(d, "MBAR 8000 menus=3 head20=0xffff\n"
                     "  menu Record left=6 top=14 width=79 height=27 title=4,0,47,12 "
                     "items=1001:N:New|1002::-|1003:D:Delete\n"))
      << d;
  EXPECT_TRUE(Has(d, "items=300:U:Undo|301:X:Cut|302:C:Copy|303:P:Paste|304:S:Select All|305::-|306:K:Keyboard|"
                     "307:G:Graffiti Help\n"))
      << d;
  // One bitmap per bitmap control, ids and bytes as the application gave them.
  EXPECT_TRUE(Has(d, "Tbmp 1001 size=6\nTbmp 4000 size=" + std::to_string(bitmap_.size()) + "\nTbmp 1002 size=6\n"))
      << d;
  // The bitmap must arrive byte for byte, whichever way PeerBitmap obtained it.
  EXPECT_EQ(kittest::ReadFile(dir_ / "bitmaps/4000.bin"), std::string(bitmap_.begin(), bitmap_.end()));
  if (kittest::HaveTool("palmtopnm") && fs::exists(dir_ / "bm.palm")) {
    // Starts at -1 so that the check below passes only if cmp really ran and reported equal files.
    int status = -1;
    kittest::Run("cmp '" + dir_ / "bm.palm" + "' '" + dir_ / "bitmaps/4000.bin" + "'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Has(kittest::Run("palmtopnm '" + dir_ / "bitmaps/4000.bin" + "' 2>/dev/null | pnmtoplainpnm"),
                    "4 4"));
  }
}

// Installs the same file by both routes with the same flags and version, then compares the two
// results with each other instead of with fixed text.
TEST_F(AppInstall, FilesHoldTheSameDatabasesAsTheHandheld) {
  const std::string file = WriteApp();
  ASSERT_EQ(InstallToHandheld(file, kHNZ7, 0, 1, 0), 1);
  store_.Detach();
  lode_.cmdFile = file;
  ASSERT_EQ(InstallToPdbFiles(file, kHNZ7, 0, 1, 0), 1) << (sink_.Count() ? sink_.LastText() : "");
  const std::string pdb = dir_ / "EHNZ70100$APP.PDB";
  const std::string prc = dir_ / "EHNZ70100#APP.PRC";
  ASSERT_TRUE(fs::exists(pdb) && fs::exists(prc));
  EXPECT_EQ(Decode(pdb, prc), Decode(Handheld("EHNZ70100$APP", ".pdb"), Handheld("EHNZ70100#APP", ".prc")));
  // Palm::PDB sees the same app info, records and resources.
  auto body = [](const std::string& dump) { return dump.substr(dump.find("appinfo=")); };
  // The lambda drops all that precedes "appinfo=" in a dump, so only the content after the header
  // lines is compared. If a dump lacks that text, substr throws, so two failed dumps cannot pass
  // as equal.
  EXPECT_EQ(body(PalmDump(pdb)), body(PalmDump(Handheld("EHNZ70100$APP", ".pdb"))));
  EXPECT_EQ(body(PalmDump(prc)), body(PalmDump(Handheld("EHNZ70100#APP", ".prc"))));
}

// All versions go to the same handheld under the same name, so each pass after the first installs
// over the previous one. Major 2 and minor 15 give the 0215 in the database name.
TEST_F(AppInstall, EveryVersionInstalls) {
  for (uint32_t v : pdafixture::SampleVersions()) {
    SCOPED_TRACE(v);
    EXPECT_EQ(InstallToHandheld(WriteApp(v), kHNZ7, 0, 2, 15), 1) << (sink_.Count() ? sink_.LastText() : "");
    PalmDbFile db;
    ASSERT_EQ(db.Load(Handheld("EHNZ70215$APP", ".pdb")), kPalmDbOk);
    EXPECT_EQ(db.records.size(), 3u);  // two forms, the menu record
    EXPECT_EQ(db.appInfo[37], 0x30);
  }
}

// Each case installs a damaged application over an older installation and
// names the box and log line it gives; no database may be left or begun.
TEST_F(AppInstall, RefusedApplicationsTouchNoDatabase) {
  const std::string good = WriteApp();
  ASSERT_EQ(InstallToHandheld(good, kHNZ7, 0, 1, 0), 1);
  const std::string whole = kittest::ReadFile(good);
  struct Case {
    const char* name;
    std::string bytes;
    int32_t major;
    std::string box;
  };
  // The foreign case swaps the first six bytes for six others, so the length stays the same and
  // only the start is wrong. The last case keeps a good file and makes just the major version too
  // large, 100 where 99 is the limit.
  const std::vector<Case> cases = {
      {"truncated", whole.substr(0, whole.size() / 2), 1, "Error 1040: Application file (.PDA) corrupted."},
      {"foreign", "GIF89a" + whole.substr(6), 1,
       "Error 1010: Not an application file (.PDA) or file corrupted - " + good},
      {"empty", "", 1, "Error 1010: Not an application file (.PDA) or file corrupted - " + good},
      {"version 100", whole, 100, "Major and minor version must be 0 to 99 - " + good},
  };
  // Taken after the good installation, so an older database that vanished would show up as well as
  // a new one.
  const std::vector<std::string> before = HandheldDbs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kittest::WriteFile(good, c.bytes);
    g_log.clear();
    const size_t boxes = sink_.Count();
    EXPECT_EQ(InstallToHandheld(good, kHNZ7, 0, c.major, 0), 0);
    // Exactly one more box for each case; a second message for the same failure would fail here.
    ASSERT_EQ(sink_.Count(), boxes + 1);
    EXPECT_EQ(sink_.LastText(), c.box);
    // The name between the quotes is empty because these failures come before a database name is
    // logged. The overflow test below fails later, and its line carries the name.
    EXPECT_EQ(g_log, std::vector<std::string>{"-1 0 Copy app \"\" to Handheld - FAILED"});
    EXPECT_EQ(HandheldDbs(), before);
  }
  fs::remove(good);
  EXPECT_EQ(InstallToHandheld(good, kHNZ7, 0, 1, 0), 0);
  EXPECT_EQ(sink_.LastText(), "Error 1000: Could not open specified application file - " + good);
}

TEST_F(AppInstall, OverflowDeletesTheFormsDatabaseOnTheHandheldAndOnDisk) {
  const std::string file = WriteApp();
  ASSERT_EQ(InstallToHandheld(file, kHNZ7, 0, 1, 0), 1);
  PdaApplication big = pdafixture::SampleApplication(278);
  // With 1500 fields in one table the application still reads as a file, but its app info no
  // longer fits. That shows only once the forms database has been made anew, which is why the
  // older one is lost.
  big.tables[0].fields.resize(1500);
  kittest::WriteFile(file, pdafixture::PdaWriter(278).File(big).text());
  g_log.clear();
  EXPECT_EQ(InstallToHandheld(file, kHNZ7, 0, 1, 0), 0);
  EXPECT_EQ(sink_.LastText(), kAppInfoOverflow);
  EXPECT_EQ(g_log, std::vector<std::string>{"-1 0 Copy app \"EHNZ70100$APP\" to Handheld - FAILED"});
  store_.Detach();
  // The older forms database is gone too; the resource database stays as it was.
  EXPECT_FALSE(fs::exists(Handheld("EHNZ70100$APP", ".pdb")));
  // The resource database is created after the forms database is done, so a failure in the app
  // info never reaches it.
  EXPECT_TRUE(fs::exists(Handheld("EHNZ70100#APP", ".prc")));

  lode_.cmdFile = file;
  EXPECT_EQ(InstallToPdbFiles(file, kHNZ7, 0, 1, 0), 0);
  // On the file route the failure line that the handheld route writes to the log appears as the
  // last box, titled "PDB FILE".
  EXPECT_EQ(sink_.Boxes().back().text, "Copy app \"EHNZ70100$APP\" to Handheld - FAILED");
  EXPECT_EQ(sink_.Boxes().back().title, "PDB FILE");
  EXPECT_FALSE(fs::exists(dir_ / "EHNZ70100$APP.PDB"));
  EXPECT_FALSE(fs::exists(dir_ / "EHNZ70100#APP.PRC"));
}

// A target in memory that fails where it is told to.
class MemoryTarget : public FormsInstallTarget {
 public:
  // One buffer serves every write: the installer fills it, then calls a write method with the
  // size. The content must be looked at during that call, since the next piece may overwrite it.
  uint8_t* Buffer() override { return buffer.data(); }
  bool Recreate(const std::string& name, uint32_t, uint32_t type, uint32_t flags) override {
    // The comparison prints as 1 for a resource database and 0 otherwise, so "recreate R 1 3"
    // means database R, resource type, flags 3.
    calls.push_back("recreate " + name + " " + std::to_string(type == kResourceDbType) + " " + std::to_string(flags));
    return !failRecreate;
  }
  bool WriteAppInfo(size_t size) override {
    calls.push_back("appinfo " + std::to_string(size));
    return !failAppInfo;
  }
  bool WriteRecord(size_t size) override {
    // Counts down on each write and fails the one that finds zero: 0 fails the first record, 2 the
    // third. The default -1 only moves further from zero, so no record fails.
    const bool fail = failRecord-- == 0;
    calls.push_back("record " + std::string(buffer.begin(), buffer.begin() + 4) + (fail ? " failed" : ""));
    // The item count is read as the big-endian 16-bit value after the four-byte tag. menuItems
    // stays -1 until a menu record is written, which tells a missing record from one with 0 items.
    if (!fail && std::string(buffer.begin(), buffer.begin() + 4) == "MENU") menuItems = PalmLoad16(buffer.data() + 4);
    (void)size;
    return !fail;
  }
  bool WriteResource(uint32_t type, uint16_t id, size_t) override {
    // Any type other than kBitmapResource is recorded as MBAR.
    calls.push_back(std::string(type == kBitmapResource ? "Tbmp " : "MBAR ") + std::to_string(id));
    return true;
  }
  bool Close() override {
    calls.push_back("close");
    return true;
  }
  bool Delete(const std::string& name) override {
    calls.push_back("delete " + name);
    return true;
  }
  // Keeps just the coded text; the second argument is dropped.
  void ShowError(const std::string& codedText, const std::string&) override { errors.push_back(codedText); }
  void LogLine(const std::string& text) override { calls.push_back("log " + text); }

  std::vector<uint8_t> buffer = std::vector<uint8_t>(kTransferBufferSize);
  std::vector<std::string> calls;
  std::vector<std::string> errors;
  bool failRecreate = false;
  bool failAppInfo = false;
  int failRecord = -1;  // index of the record write that fails
  int menuItems = -1;
};

// Short fixed names keep the expected call lists readable; there is one table name for each of the
// sample's two tables.
FormsDbNames Names() { return {"F", "R", {"T1", "T2"}}; }

TEST(FormsInstall, FailedAppInfoWritesEmptyDatabases) {
  MemoryTarget t;
  t.failAppInfo = true;
  const PdaApplication app = pdafixture::SampleApplication(264);
  EXPECT_EQ(InstallFormsApplication(app, Names(), kHNZ7, 1, DefaultTextWidths(), t), 0);
  EXPECT_EQ(t.errors, std::vector<std::string>{kAppInfoWriteFailed});
  // The menu record is still written, but with no items.
  EXPECT_EQ(t.menuItems, 0);
  EXPECT_EQ(t.calls.size(), 6u);
  EXPECT_EQ(t.calls[0], "recreate F 0 1");
  EXPECT_EQ(t.calls[2], "record MENU");
  // Flags 1 reach the forms database as they are and the resource database as 3; with flags 0, as
  // in the next test, the latter gets 2. Close follows at once, so no menu bar or bitmap is
  // written between.
  EXPECT_EQ(t.calls[4], "recreate R 1 3");
  EXPECT_EQ(t.calls[5], "close");
}

TEST(FormsInstall, FailedFormWriteShowsItsErrorAndTheRestRuns) {
  MemoryTarget t;
  // The first record written is the first form, so that is the one that fails.
  t.failRecord = 0;
  const PdaApplication app = pdafixture::SampleApplication(264);
  EXPECT_EQ(InstallFormsApplication(app, Names(), kHNZ7, 0, DefaultTextWidths(), t), 0);
  EXPECT_EQ(t.errors, std::vector<std::string>{kPdaFormCopyFailed});
  // The full count of 8 shows that the menu record was built as usual after the failed form,
  // although the install as a whole returns 0.
  EXPECT_EQ(t.menuItems, 8);
  // The second form, the menus and every bitmap are still written.
  const std::vector<std::string> tail(t.calls.end() - 6, t.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"recreate R 1 2", "MBAR 8000", "MBAR 8001", "Tbmp 1001", "Tbmp 1002",
                                            "close"}));
}

TEST(FormsInstall, MenusThatDoNotFitAreErrors) {
  PdaApplication app = pdafixture::SampleApplication(264);
  // One bar whose menu bar resource passes a buffer: long titles and items.
  PdaMenu wide;
  wide.title = std::string(1000, 'm');
  // 70 items of 1000 characters and the title make 71,000 characters of text in one menu.
  for (uint16_t i = 0; i < 70; ++i) wide.items.push_back({std::string(1000, 'i'), 0, i, {}});
  // The second bar is enlarged, not the first, so the test can see that the first one was written
  // before the failure.
  app.bars[1].menus = {wide};
  MemoryTarget t;
  EXPECT_EQ(InstallFormsApplication(app, Names(), kHNZ7, 0, DefaultTextWidths(), t), 0);
  EXPECT_EQ(t.errors, std::vector<std::string>{kPdaFormCopyFailed});
  // The first bar was written; after the failure neither bitmaps nor more bars.
  EXPECT_EQ(t.calls[t.calls.size() - 2], "MBAR 8000");

  // The menu record is the one that passes a buffer: actions of many items.
  PdaApplication many = pdafixture::SampleApplication(264);
  // Keeps the bar's existing items and adds copies of one small item with an action until there
  // are 600. The texts are short, so it is the number of items that fills the record.
  many.bars[0].menus[0].items.resize(600, pdafixture::SampleItem(264, "x", 0, 1));
  MemoryTarget m;
  EXPECT_EQ(InstallFormsApplication(many, Names(), kHNZ7, 0, DefaultTextWidths(), m), 0);
  EXPECT_EQ(m.errors, std::vector<std::string>{kPdaFormCopyFailed});
  // Still -1: the oversized record was never handed to WriteRecord, not even in part.
  EXPECT_EQ(m.menuItems, -1);
}

TEST(FormsInstall, DatabaseThatCannotBeCreatedTakesNoWrites) {
  MemoryTarget t;
  t.failRecreate = true;
  EXPECT_EQ(InstallFormsApplication(pdafixture::SampleApplication(264), Names(), kHNZ7, 0, DefaultTextWidths(), t), 0);
  // The refused creation is the only call: no close, no delete, and no attempt at the resource
  // database.
  EXPECT_EQ(t.calls, std::vector<std::string>{"recreate F 0 0"});
}

}  // namespace
}  // namespace lodeconduit
