// Tables through the device-database plug-in, over fake plug-ins and a
// simulated handheld: binding and its reports, what reaches the handheld,
// damaged files that must not cost the handheld its table, the receive's
// .PDB and its failures.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "FakeLodeServices.h"
#include "StoreTable.h"
#include "conduit_log.h"
#include "file_output.h"
#include "kit/KitTestSupport.h"
#include "kit/PalmDbFile.h"
#include "kit/RecordingSink.h"
#include "table_commands.h"

namespace lodeconduit {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_lines;
// Folds a line into one string, activity/flag and text, so that "9/1 converted" means activity 9,
// flag 1.
int32_t Record(const char* text, int32_t activity, int32_t flag) {
  g_lines.push_back(std::to_string(activity) + "/" + std::to_string(flag) + " " + text);
  return 0;
}

std::string Plugins() { return std::getenv("TB_PLUGIN_DIR"); }

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_lines.clear();
    fs::create_directories(kit() + "/Bin");
    // Both folder names lead to the same built fakes, so a plug-in is found through the path the
    // code puts together from the kit folder.
    fs::create_directory_symlink(Plugins(), kit() + "/Bin/LDDI");
    fs::create_directory_symlink(Plugins(), kit() + "/Bin/LFDDB");
    lode.kitDir = kit();
    std::string error;
    ASSERT_TRUE(simhandheld::InitFolder(tmp.path() + "/hh", {"Jane", 1}, error));
    ASSERT_EQ(store.Attach(tmp.path() + "/hh"), 0);
    g_store = &store;
    // No session runs here to load the HotSync libraries, so the table and the log slot are bound
    // by hand, and the logger is then told to use that slot.
    LiveSyncTable() = StoreTable();
    LogAddEntrySlot() = Record;
    UseLogAddEntryLogger();
  }
  // All of this outlives the fixture: the slots, the store pointer, the environment variable and
  // the file writer are process-wide and would leak into the next test.
  void TearDown() override {
    ClearLiveSyncTable();
    LogAddEntrySlot() = nullptr;
    g_store = nullptr;
    unsetenv("FAKE_LDDI_PDB");
    SetFileWriterForTests(nullptr);
  }
  std::string kit() const { return tmp.path() + "/kit"; }
  std::string table() const { return tmp.path() + "/AddTo.MDB"; }
  // The name comes from the table's base name in upper case behind a prefix that contains the
  // creator: AddTo.MDB with HNZ7 gives EHNZ70100_ADDTO.PDB, Other.MDB gives EHNZ70100_OTHER.PDB.
  std::string pdb() const { return tmp.path() + "/EHNZ70100_ADDTO.PDB"; }

  // A table .PDB for the good plug-in to hand over.
  void Source(const PalmDbFile& db) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(db.Serialize(bytes), kPalmDbOk);
    SourceBytes(std::string(bytes.begin(), bytes.end()));
  }
  // Takes raw bytes rather than a PalmDbFile, because the damaged cases are not databases that
  // could be serialised. The fake plug-in finds the file through the variable.
  void SourceBytes(const std::string& bytes) {
    kittest::WriteFile(tmp.path() + "/source.pdb", bytes);
    setenv("FAKE_LDDI_PDB", (tmp.path() + "/source.pdb").c_str(), 1);
  }
  // Record i holds the single letter 'a' + i, so a swap or a loss shows up. The first has
  // attributes 0x43 and the others 0x10; unique ids stay 0, which lets a test see that the
  // handheld gave its own.
  static PalmDbFile TablePdb(size_t records) {
    PalmDbFile db;
    db.header.name = "EHNZ70100_ADDTO";
    db.header.type = PalmFourCC("TABL");
    db.header.creator = PalmFourCC("HNZ7");
    db.header.attributes = kPalmDbAttrBackup;
    db.appInfo = {'T', 'I'};
    for (size_t i = 0; i < records; ++i) {
      db.records.push_back({static_cast<uint8_t>(i == 0 ? 0x43 : 0x10), 0, {static_cast<uint8_t>('a' + i)}});
    }
    return db;
  }
  // The handheld table as the store holds it; empty name when missing.
  PalmDbFile Handheld(const std::string& name = "EHNZ70100_ADDTO") {
    // Returns a copy, so what a test compares does not change with later commands.
    auto it = store.Databases().find(name);
    return it == store.Databases().end() ? PalmDbFile() : it->second.db;
  }
  int32_t Send(const std::string& plugin) {
    return SendTableToHandheld(table(), PalmFourCC("HNZ7"), plugin, 1, 1, 0);
  }
  int32_t Receive(const std::string& plugin) { return ReceiveTableFromHandheld(table(), PalmFourCC("HNZ7"), plugin, 1, 0); }
  int32_t Export(const std::string& plugin) { return ConvertTableToPdb(table(), PalmFourCC("HNZ7"), plugin, 1, 1, 0); }

  kittest::TempDir tmp;
  simhandheld::Store store;
  FakeLodeServices lode;
  KitRecordingSink sink;
};

TEST_F(TableTest, BindingThePlugInAndItsReports) {
  const std::string lddi = kit() + "/Bin/LDDI/";
  const std::string noPlugin = "Unable to find or open " + lddi + "NoSuch.dll";
  const std::string thrown = "Unable to load the necessary plugin (error: 2 [unable to load plugin])";
  // The same fault is reported differently by each command. A missing plug-in is silent on export,
  // but logged as activity 9 on send and 17 on receive. With the bad version, export and send stop
  // before LDDI_New, while receive has already called it once.
  const struct {
    const char* plugin;
    int command;  // 11 export, 8 send, 4 receive
    int news;     // LDDI_New calls
    std::vector<std::string> lines;
    const char* box;
  } cases[] = {
      {"NoSuch.dll", 11, 0, {}, nullptr},
      {"NoSuch.dll", 8, 0, {"9/0 " + noPlugin}, nullptr},
      {"NoSuch.dll", 4, 0, {"17/0 " + noPlugin}, nullptr},
      {"../outside.dll", 8, 0, {"9/0 Unable to find or open " + lddi + "../outside.dll"}, nullptr},
      {"sub/x.dll", 4, 0, {"17/0 Unable to find or open " + lddi + "sub/x.dll"}, nullptr},
      {"FakeLddiNOVERSION.dll", 11, 0, {}, nullptr},
      {"FakeLddiNOVERSION.dll", 8, 0, {}, nullptr},
      {"FakeLddiNOVERSION", 4, 0, {}, nullptr},
      {"FakeLddiV3.dll", 11, 0, {"17/0 ### Cannot load LDDI plugin [bad version]"}, nullptr},
      {"FakeLddiV3.dll", 8, 0, {"9/0 ### Unable to load LDDI plugin [bad version]"}, nullptr},
      {"FakeLddiV3.dll", 4, 1, {"17/0 ### Unable to load LDDI plugin [bad version]"}, nullptr},
      {"FakeLddiNULLOBJECT.dll", 8, 1, {}, nullptr},
      {"FakeLddiNULLOBJECT.dll", 4, 1, {}, nullptr},
      {"FakeLddiTHROWS.dll", 11, 1, {"17/0 " + thrown}, thrown.c_str()},
      {"FakeLddiTHROWS.dll", 8, 1, {"9/0 " + thrown}, thrown.c_str()},
      {"FakeLddiNOGET.dll", 4, 1,
       {"17/0 GetTableFromPalmPilot() is not supported by device database plugin: \"FakeLddiNOGET.dll\""},
       "GetTableFromPalmPilot() is not supported by device database plugin: \"FakeLddiNOGET.dll\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.plugin) + " type " + std::to_string(c.command));
    g_lines.clear();
    sink.Clear();
    // Held open here so the call counter outlives the command's unload.
    std::string base = c.plugin;
    // Cuts at the first dot: "FakeLddiV3.dll" gives "FakeLddiV3". "../outside.dll" gives an empty
    // name, no library opens, and the count of LDDI_New calls is then not checked.
    base = base.substr(0, base.find('.'));
    void* held = dlopen((Plugins() + "/" + base + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
    int* news = held ? static_cast<int*>(dlsym(held, "FakeLddi_News")) : nullptr;
    if (news) *news = 0;
    const int32_t r = c.command == 11 ? Export(c.plugin) : c.command == 8 ? Send(c.plugin) : Receive(c.plugin);
    // The result is 0 in every case, even the silent ones; only the lines, the boxes and the call
    // count tell them apart.
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g_lines, c.lines);
    if (news) {
      EXPECT_EQ(*news, c.news);
    }
    if (c.box) {
      ASSERT_EQ(sink.Count(), 1u);
      EXPECT_EQ(sink.LastText(), c.box);
    } else {
      EXPECT_EQ(sink.Count(), 0u) << sink.LastText();
    }
    if (held) dlclose(held);
  }
  // None of the failed commands may leave a .PDB beside the table.
  EXPECT_FALSE(fs::exists(pdb()));
}

TEST_F(TableTest, NoKitFolderOrDriverMeansNoPlugIn) {
  lode.kitDir.clear();
  EXPECT_EQ(Send("FakeLddiGOOD.dll"), 0);
  EXPECT_EQ(g_lines, std::vector<std::string>{"9/0 Unable to find or open FakeLddiGOOD.dll"});
  // The kit folder is set again, so that what follows fails because of the extension alone.
  lode.kitDir = kit();
  g_lines.clear();
  // A table whose extension names no driver: nothing is loaded or logged.
  EXPECT_EQ(SendTableToHandheld(tmp.path() + "/t.m-b", PalmFourCC("HNZ7"), "FakeLddiGOOD.dll", 0, 1, 0), 0);
  EXPECT_EQ(ReceiveTableFromHandheld(tmp.path() + "/noext", PalmFourCC("HNZ7"), "", 1, 0), 0);
  EXPECT_TRUE(g_lines.empty());
}

TEST_F(TableTest, SendRecreatesTheHandheldTableRecordByRecord) {
  // The order matters: the pass with 0 records sends over the two-record table of the first pass,
  // so it also shows that old records are removed and not added to.
  for (size_t n : {size_t{2}, size_t{0}}) {
    SCOPED_TRACE(n);
    Source(TablePdb(n));
    g_lines.clear();
    ASSERT_EQ(Export("FakeLddiGOOD.dll"), 1);
    EXPECT_EQ(g_lines, std::vector<std::string>{"17/1 converted"});
    g_lines.clear();
    ASSERT_EQ(Send("FakeLddiGOOD.dll"), 1);
    EXPECT_EQ(g_lines, std::vector<std::string>{"9/1 converted"});
    const PalmDbFile db = Handheld();
    EXPECT_EQ(db.header.type, PalmFourCC("TABL"));
    EXPECT_EQ(db.header.creator, PalmFourCC("HNZ7"));
    EXPECT_EQ(db.header.attributes, kPalmDbAttrBackup);
    EXPECT_EQ(db.appInfo, (std::vector<uint8_t>{'T', 'I'}));
    ASSERT_EQ(db.records.size(), n);
    if (n == 2) {
      EXPECT_EQ(db.records[0].attributes, 0x43);
      EXPECT_EQ(db.records[1].attributes, 0x10);
      EXPECT_EQ(db.records[1].data, std::vector<uint8_t>{'b'});
      EXPECT_NE(db.records[0].uniqueId, 0u);  // ids given by the handheld
    }
    EXPECT_TRUE(fs::exists(pdb()));  // the .PDB stays beside the table
  }
}

TEST_F(TableTest, ADamagedPdbNeverCostsTheHandheldItsTable) {
  Source(TablePdb(2));
  // The handheld gets a good table of two records first; each damaged file below must be refused
  // before that table is touched.
  ASSERT_EQ(Send("FakeLddiGOOD.dll"), 1);
  std::vector<uint8_t> good;
  ASSERT_EQ(TablePdb(2).Serialize(good), kPalmDbOk);
  const std::string g(good.begin(), good.end());
  // Overwrites bytes in a copy of the good file without changing its length, so each case differs
  // from it in one place only.
  auto patched = [&](size_t at, const std::string& bytes) {
    std::string s = g;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  PalmDbFile bigInfo = TablePdb(1);
  // 65536 bytes is one more than 16 bits can count; cut down to 16 bits the size would become 0
  // and the block would seem empty.
  bigInfo.appInfo.assign(0x10000, 'i');
  std::vector<uint8_t> big;
  ASSERT_EQ(bigInfo.Serialize(big), kPalmDbOk);
  // Offsets follow the Palm database layout: byte 33 is the low byte of the attributes, where 0x09
  // is backup plus resource. Entries of 8 bytes start at 78, so 78 + 8 = 86 is the second record's
  // offset. The value 0x50, 80, points into the entry list itself, and 0x10000 lies beyond this
  // small file.
  const struct {
    const char* title;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut inside the list", g.substr(0, 80)},
      {"an empty name", patched(0, std::string(1, '\0'))},
      {"a name without a NUL in 32 bytes", patched(0, std::string(32, 'N'))},
      {"a resource database", patched(33, "\x09")},
      {"records out of order", patched(78 + 8, std::string("\x00\x00\x00\x50", 4))},
      {"a record past the end", patched(78 + 8, std::string("\x00\x01\x00\x00", 4))},
      {"an app-info block of 64 KiB", std::string(big.begin(), big.end())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    SourceBytes(c.bytes);
    EXPECT_EQ(Send("FakeLddiGOOD.dll"), 0);
    const PalmDbFile db = Handheld();
    EXPECT_EQ(db.records.size(), 2u);
    EXPECT_EQ(db.appInfo.size(), 2u);
  }
}

TEST_F(TableTest, ReceiveWritesTheHandheldTableAsAPdb) {
  SyncCreateRequest req{};
  std::strcpy(req.name, "EHNZ70100_ADDTO");
  req.type = PalmFourCC("TABL");
  req.creator = PalmFourCC("HNZ7");
  req.version = 3;
  ASSERT_EQ(store.CreateDB(&req), 0);
  uint8_t info[] = {'T', 'I'};
  SyncAppInfoRequest ai{};
  ai.requested = 2;
  ai.data = info;
  ASSERT_EQ(store.WriteAppInfo(req.handle, &ai), 0);
  // Attributes and category go in separately and share one byte in the .PDB: 0x40 with category 3
  // gives 0x43, printed below as 67, and 0x80 with category 0 gives 128.
  for (auto [attr, cat, byte] : {std::tuple{0x40, 3, 'x'}, std::tuple{0x80, 0, 'y'}}) {
    uint8_t data = static_cast<uint8_t>(byte);
    SyncRecordTransfer t{};
    t.handle = req.handle;
    t.attributes = static_cast<uint8_t>(attr);
    t.category = static_cast<uint16_t>(cat);
    t.record_size = 1;
    t.data = &data;
    ASSERT_EQ(store.WriteRec(&t), 0);
  }
  ASSERT_EQ(store.CloseDB(req.handle), 0);

  ASSERT_EQ(Receive("FakeLddiGOOD.dll"), 1);
  // The fake plug-in copied the .PDB to the table path.
  EXPECT_EQ(kittest::ReadFile(table()), kittest::ReadFile(pdb()));
  // Python unpacks the file, so a mistake shared by the kit's own reading and writing code cannot
  // hide.
  const char* script =
      "import struct,sys; d=open(sys.argv[1],\"rb\").read(); h=struct.unpack(\">32sHHIIIIIIIIIIH\", d[:78]);"
      "print(h[0].rstrip(b\"\\0\").decode(), h[2], h[7], h[8], h[11], h[13]);"
      "[print(struct.unpack(\">IB\", d[78+8*i:83+8*i]), d[83+8*i:86+8*i].hex()) for i in range(h[13])];"
      "print(d[94:96].hex(), d[96:98], d[98:])";
  // The numbers follow from the layout: a 78-byte header and 2 entries of 8 end at 94, two zero
  // bytes follow, the app info starts at 96, and the one-byte records lie at 98 and 99.
  EXPECT_EQ(kittest::Run(std::string("python3 -c '") + script + "' '" + pdb() + "' 2>&1"),
            "EHNZ70100_ADDTO 3 96 0 0 2\n(98, 67) 000000\n(99, 128) 000000\n0000 b'TI' b'xy'\n");

  // A database the handheld lacks: nothing received, nothing written.
  fs::remove(pdb());
  fs::remove(table());
  EXPECT_EQ(ReceiveTableFromHandheld(tmp.path() + "/Other.MDB", PalmFourCC("HNZ7"), "FakeLddiGOOD.dll", 1, 0), 0);
  EXPECT_FALSE(fs::exists(tmp.path() + "/Other.MDB"));
  EXPECT_FALSE(fs::exists(tmp.path() + "/EHNZ70100_OTHER.PDB"));
}

// The error the next write is to fail with; FailingWriter returns it without touching the file.
int WriterError = 0;
int FailingWriter(const std::string&, const std::vector<uint8_t>&) { return WriterError; }

TEST_F(TableTest, AFailedReceiveLeavesTheEarlierPdb) {
  Source(TablePdb(3));
  ASSERT_EQ(Send("FakeLddiGOOD.dll"), 1);
  // Plain text and not a database, so any write by the receive would show in the comparisons.
  kittest::WriteFile(pdb(), "earlier");
  // A record that cannot be read stops the receive.
  SyncApiTable t = StoreTable();
  t.ReadRecordByIndex = [](SyncRecordTransfer* r) -> int32_t {
    // Record 0 is read normally and record 1 fails, so the receive stops with part of the table in
    // hand. None of that part may reach the file.
    return r->record_index == 1 ? SYNC_ERR_NOT_FOUND : g_store->ReadRecordByIndex(r);
  };
  LiveSyncTable() = t;
  EXPECT_EQ(ReadHandheldDbToPdb("EHNZ70100_ADDTO", pdb()), 0);
  EXPECT_EQ(kittest::ReadFile(pdb()), "earlier");
  // Reading works again from here, so the failures below come from the writer alone.
  LiveSyncTable() = StoreTable();

  // File errors are logged by their cause.
  const struct {
    int error;
    const char* text;
  } cases[] = {
      {EACCES, "1400Error file access was denied by host."}, {EROFS, "1400Error file access was denied by host."},
      {EISDIR, "1410Error invalid file."},                    {EIO, "1420Error hardware I/O malfunction."},
      {ETXTBSY, "1430Error sharing violation."},              {ENOSPC, "1350Error out of disk space."},
      {EFBIG, "1350Error out of disk space."},                {ENOMEM, "Error - Unknown error when saving record to table."},
  };
  SetFileWriterForTests(FailingWriter);
  // Causes of one kind share a text: EACCES and EROFS, or ENOSPC and EFBIG. ENOMEM stands for an
  // error without a text of its own and gets the general one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    g_lines.clear();
    WriterError = c.error;
    EXPECT_EQ(ReadHandheldDbToPdb("EHNZ70100_ADDTO", pdb()), 0);
    EXPECT_EQ(g_lines, std::vector<std::string>{std::string("13/1 ") + c.text});
  }
  EXPECT_EQ(kittest::ReadFile(pdb()), "earlier");
  // The handheld's database was closed each time.
  uint8_t h = 0;
  EXPECT_EQ(store.OpenDB("EHNZ70100_ADDTO", 0, &h, SYNC_MODE_READ), 0);
}

}  // namespace
}  // namespace lodeconduit
