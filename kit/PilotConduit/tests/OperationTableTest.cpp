// The operation table's wrappers, the transfer buffer's writer, the database
// names, the error dialog and the logger, and the file backend's .PDB/.PRC
// files as independent readers see them.
#include <gtest/gtest.h>

#include <cstring>

#include "FakeLodeServices.h"
#include "bounded_writer.h"
#include "conduit_log.h"
#include "db_wrappers.h"
#include "file_backend.h"
#include "file_output.h"
#include "handheld_names.h"
#include "install_switch.h"
#include "kit/KitTestSupport.h"
#include "kit/PalmDate.h"
#include "kit/PalmDbFile.h"
#include "kit/RecordingSink.h"
#include "record_transfer.h"
#include "sync_table.h"

namespace lodeconduit {
namespace {

TEST(BoundedWriter, WritesBigEndianUntilTheBufferIsFullAndStaysFull) {
  uint8_t buf[8] = {};
  BoundedWriter w(buf, sizeof buf);
  w.u16be(0x0102);
  w.u32be(0x03040506);
  w.u8(7);
  EXPECT_FALSE(w.full());
  w.u16be(0x0809);  // one byte of room: nothing written
  EXPECT_TRUE(w.full());
  w.u8(0xAA);       // still full, although it would fit
  EXPECT_EQ(w.size(), 7u);
  EXPECT_EQ(std::memcmp(buf, "\x01\x02\x03\x04\x05\x06\x07\x00", 8), 0);

  // A sub-writer's bytes count only when they all fitted.
  BoundedWriter outer(buf, sizeof buf);
  outer.cstr("ab");
  BoundedWriter entry = outer.sub();
  entry.fixedText("xyz", 3);  // cut to two bytes and a NUL
  outer.commit(entry);
  EXPECT_EQ(outer.size(), 6u);
  EXPECT_EQ(std::memcmp(buf, "ab\0xy\0", 6), 0);
  BoundedWriter big = outer.sub();
  big.zeros(3);
  outer.commit(big);
  EXPECT_TRUE(outer.full());
  EXPECT_EQ(outer.size(), 6u);

  BoundedWriter p(buf, sizeof buf);
  p.u8(1);
  p.pad_even();
  p.patch16(0, 0xBEEF);
  EXPECT_EQ(p.size(), 2u);
  EXPECT_EQ(buf[0], 0xBE);
  p.patch16(1, 1);  // reaches past what was written
  EXPECT_TRUE(p.full());

  // Exactly the transfer buffer fits.
  BoundedWriter whole(TransferBuffer(), kTransferBufferSize);
  whole.zeros(kTransferBufferSize);
  EXPECT_FALSE(whole.full());
  whole.u8(0);
  EXPECT_TRUE(whole.full());
}

TEST(HandheldNames, BuildTheKitsNames) {
  const uint32_t hnz7 = PalmFourCC("HNZ7");
  const struct {
    const char* file;
    uint32_t creator;
    int32_t major, minor;
    char kind;
    const char* name;
    const char* desktop;
  } cases[] = {
      {"/data/Palm Support Files/ItemList.MDB", hnz7, 1, 0, '_', "EHNZ70100_ITEMLIST",
       "/data/Palm Support Files/EHNZ70100_ITEMLIST.PDB"},
      {"a/my forms app.pda", PalmFourCC("QLQF"), 2, 15, '$', "EQLQF0215$MY_FORMS_APP", "a/EQLQF0215$MY_FORMS_APP.PDB"},
      {"a/my forms app.pda", PalmFourCC("QLQF"), 2, 15, '#', "EQLQF0215#MY_FORMS_APP", "a/EQLQF0215#MY_FORMS_APP.PRC"},
      // The stem is cut to 21 for the handheld, whole on the desktop.
      {"x/abcdefghijklmnopqrstuvwxyz.mdb", hnz7, 1, 0, '_', "EHNZ70100_ABCDEFGHIJKLMNOPQRSTU",
       "x/EHNZ70100_ABCDEFGHIJKLMNOPQRSTUVWXYZ.PDB"},
      // Bytes from 0x80 are not letters here.
      {"x/caf\xe9 \xc3\xa9t\xc3\xa9.mdb", hnz7, 1, 0, '_', "EHNZ70100_CAF\xe9_\xc3\xa9T\xc3\xa9",
       "x/EHNZ70100_CAF\xe9_\xc3\xa9T\xc3\xa9.PDB"},
      // Versions count by their low byte; three digits make the name longer
      // than a handheld takes: cut to 31.
      {"x/abcdefghijklmnopqrstuvwxyz.mdb", hnz7, 255, 100, '_', "EHNZ7255100_ABCDEFGHIJKLMNOPQRS",
       "x/EHNZ7255100_ABCDEFGHIJKLMNOPQRSTUVWXYZ.PDB"},
      {"x/t.mdb", hnz7, 0x105, -1, '_', "EHNZ705255_T", "x/EHNZ705255_T.PDB"},
      // A creator with a NUL byte ends there.
      {"t.mdb", 0x41420043u, 1, 0, '_', "EAB0100_T", "./EAB0100_T.PDB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeHandheldDbName(c.file, c.creator, c.major, c.minor, c.kind), c.name) << c.file;
    EXPECT_EQ(MakeDesktopPdbPath(c.file, c.creator, c.major, c.minor, c.kind), c.desktop) << c.file;
  }
  EXPECT_EQ(MakeDesktopPdbPath("/" + std::string(250, 'd') + "/t.mdb", hnz7, 1, 0, '_'), "");
}

TEST(ConduitLog, ErrorDialogAndLoggerSlot) {
  KitRecordingSink sink;
  ShowConduitError("1120Could not read application directory info block from handheld.");
  ShowConduitError("Cannot find: ", "/opt/palm");
  ShowConduitError("12", "x");
  ShowConduitError("1030Could not create file on handheld - ", "EQLQF0100$APP");
  ASSERT_EQ(sink.Count(), 4u);
  EXPECT_EQ(sink.Boxes()[0].text, "Error 1120: Could not read application directory info block from handheld.");
  EXPECT_EQ(sink.Boxes()[0].title, "Lodestar Forms Conduit Error");
  EXPECT_EQ(sink.Boxes()[1].text, "Cannot find: /opt/palm");
  EXPECT_EQ(sink.Boxes()[2].text, "12x");
  EXPECT_EQ(sink.Boxes()[3].text, "Error 1030: Could not create file on handheld - EQLQF0100$APP");

  // The logger is read from its slot at each line: a line before binding is
  // dropped, one after goes to what the slot holds then.
  static std::vector<std::string> lines;
  lines.clear();
  UseLogAddEntryLogger();
  LogAddEntrySlot() = nullptr;
  LogLine("dropped", -1, 0);
  LogAddEntrySlot() = [](const char* text, int32_t activity, int32_t flag) -> int32_t {
    lines.push_back(std::to_string(activity) + "/" + std::to_string(flag) + " " + text);
    return 0;
  };
  LogLine("kept", 9, 1);
  UsePdbFileBoxLogger();
  LogLine("boxed", -1, 0);
  UseLogAddEntryLogger();
  LogAddEntrySlot() = nullptr;
  EXPECT_EQ(lines, std::vector<std::string>{"9/1 kept"});
  EXPECT_EQ(sink.Boxes().back().title, "PDB FILE");
  EXPECT_EQ(sink.Boxes().back().text, "boxed");
}

// An operation table that records the requests the wrappers build.
struct Recorded {
  SyncCreateRequest create{};
  SyncRecordTransfer write{};
  std::string writeBytes;
  uint16_t appInfoSize = 0;
} g_rec;

SyncApiTable RecordingTable() {
  SyncApiTable t;
  t.CreateDB = [](SyncCreateRequest* r) -> int32_t {
    g_rec.create = *r;
    r->handle = 3;
    return 0;
  };
  t.WriteRec = [](SyncRecordTransfer* r) -> int32_t {
    g_rec.write = *r;
    g_rec.writeBytes.assign(reinterpret_cast<char*>(r->data), r->record_size);
    return 0;
  };
  t.ReadDBAppInfoBlock = [](uint8_t, SyncAppInfoRequest* r) -> int32_t {
    r->size_read = std::min<uint16_t>(r->requested, g_rec.appInfoSize);
    return 0;
  };
  return t;
}

TEST(Wrappers, BuildTheRequestsTheOperationsGet) {
  static const SyncApiTable table = RecordingTable();
  SetCurrentSyncTable(table);
  uint8_t h = 0;
  ASSERT_TRUE(DbCreate(h, std::string(40, 'N'), PalmFourCC("QLQF"), PalmFourCC("FORM"), 3));
  EXPECT_EQ(h, 3);
  EXPECT_EQ(g_rec.create.attributes, 0x0009u);
  EXPECT_EQ(std::string(g_rec.create.name), std::string(31, 'N'));
  EXPECT_EQ(g_rec.create.card, 0);
  EXPECT_EQ(g_rec.create.version, 0);
  EXPECT_EQ(g_rec.create.creator, PalmFourCC("QLQF"));
  ASSERT_TRUE(DbCreate(h, "R", 1, 2, kDbFlagResource));
  EXPECT_EQ(g_rec.create.attributes, 0x0001u);

  std::memcpy(TransferBuffer(), "record", 6);
  ASSERT_TRUE(DbWriteResource(h, PalmFourCC("MBAR"), 1000, 6));
  EXPECT_EQ(g_rec.write.record_id, PalmFourCC("MBAR"));
  EXPECT_EQ(g_rec.write.record_index, 1000);
  EXPECT_EQ(g_rec.writeBytes, "record");
  ASSERT_TRUE(DbWriteRecord(h, 0, 3));
  EXPECT_EQ(g_rec.write.record_id, 0u);
  EXPECT_EQ(g_rec.write.attributes, 0);
  EXPECT_EQ(g_rec.writeBytes, "rec");
  EXPECT_FALSE(DbWriteRecord(h, 0, kTransferBufferSize + 1));

  // "Equals size": a longer block reads as its first bytes, a shorter one fails.
  uint8_t buf[26];
  uint16_t got = 0;
  g_rec.appInfoSize = 40;
  EXPECT_TRUE(DbReadAppInfo(h, buf, 26, &got));
  EXPECT_EQ(got, 26);
  g_rec.appInfoSize = 25;
  EXPECT_FALSE(DbReadAppInfo(h, buf, 26, &got));
  EXPECT_EQ(got, 25);

  // Operations a table lacks fail instead of being called.
  EXPECT_FALSE(DbOpen(h, "x"));
  EXPECT_FALSE(DbClose(h));
  EXPECT_EQ(DbReadRecord(h, 0), 0u);
  KitRecordingSink sink;
  SyncApiTable failing = table;
  failing.CreateDB = [](SyncCreateRequest*) -> int32_t { return SYNC_ERR_EXISTS; };
  SetCurrentSyncTable(failing);
  EXPECT_FALSE(DbRecreate(h, "EQLQF0100$APP", 1, 2, 0));
  EXPECT_EQ(sink.LastText(), "Error 1030: Could not create file on handheld - EQLQF0100$APP");
  SetCurrentSyncTable(LiveSyncTable());
}

// The file backend, driven as the installer drives it.
class FileBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPdbFileBackend();
    lode.cmdFile = tmp.path() + "/MyApp.pda";
    SetCurrentSyncTable(PdbFileBackendTable());
    KitSetClock([]() -> time_t { return 1700000000; });
  }
  void TearDown() override {
    SetCurrentSyncTable(LiveSyncTable());
    SetFileWriterForTests(nullptr);
    KitSetClock(nullptr);
    UseLogAddEntryLogger();
  }
  void Put(const std::string& bytes) { std::memcpy(TransferBuffer(), bytes.data(), bytes.size()); }
  std::string Python(const std::string& script, const std::string& file) {
    return kittest::Run("python3 -c '" + script + "' '" + file + "' 2>&1");
  }

  kittest::TempDir tmp;
  FakeLodeServices lode;
};

TEST_F(FileBackendTest, FormsDatabaseFileLayout) {
  uint8_t h = 0;
  ASSERT_TRUE(DbCreate(h, "EQLQF0100$MYAPP", PalmFourCC("QLQF"), PalmFourCC("FORM"), kDbFlagBackup));
  EXPECT_EQ(h, kPdbFileBackendHandle);
  std::string info(200, 'i');
  ASSERT_TRUE(DbWriteAppInfo(h, reinterpret_cast<const uint8_t*>(info.data()), 200));
  for (const char* rec : {"FORM0", "FORM-one", "MENU"}) {
    Put(rec);
    ASSERT_TRUE(DbWriteRecord(h, 0, std::strlen(rec)));
  }
  ASSERT_TRUE(DbClose(h));
  const std::string path = tmp.path() + "/EQLQF0100$MYAPP.PDB";
  ASSERT_EQ(PdbFileBackendWrittenPath("EQLQF0100$MYAPP"), path);

  // Offsets, unique ids and pad bytes read with python's struct.
  const char* script =
      "import struct,sys; d=open(sys.argv[1],\"rb\").read(); h=struct.unpack(\">32sHHIIIIIIIIIIH\", d[:78]);"
      "print(h[1],h[2],h[6],h[7],h[8],h[11],h[12],h[13]);"
      "[print(struct.unpack(\">IB\", d[78+8*i:83+8*i]), int.from_bytes(d[83+8*i:86+8*i],\"big\")) for i in range(h[13])];"
      "print(d[102:104].hex(), len(d))";
  EXPECT_EQ(Python(script, path),
            "8 0 0 104 0 0 0 3\n(304, 0) 1\n(309, 0) 2\n(317, 0) 3\nffff 321\n");
  const std::string bytes = kittest::ReadFile(path);
  PalmDbHeader header;
  ASSERT_TRUE(PalmDbDecodeHeader({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, header));
  EXPECT_EQ(header.creationDate, PalmDateFromTime(1700000000));
  EXPECT_EQ(header.backupDate, header.creationDate);
  EXPECT_EQ(header.type, PalmFourCC("FORM"));
}

TEST_F(FileBackendTest, ResourceDatabaseFileLayout) {
  uint8_t h = 0;
  ASSERT_TRUE(DbCreate(h, "EQLQF0100#MYAPP", PalmFourCC("QLQF"), PalmFourCC("rsrc"), kDbFlagResource));
  Put("bar1");
  ASSERT_TRUE(DbWriteResource(h, PalmFourCC("MBAR"), 1000, 4));
  Put("bitmap");
  ASSERT_TRUE(DbWriteResource(h, PalmFourCC("Tbmp"), 2001, 6));
  ASSERT_TRUE(DbClose(h));
  const std::string path = tmp.path() + "/EQLQF0100#MYAPP.PRC";
  const char* script =
      "import struct,sys; d=open(sys.argv[1],\"rb\").read(); h=struct.unpack(\">32sHHIIIIIIIIIIH\", d[:78]);"
      "print(h[1],h[2],h[7],h[13]); [print(struct.unpack(\">4sHI\", d[78+10*i:88+10*i])) for i in range(h[13])];"
      "print(d[98:100].hex(), len(d))";
  EXPECT_EQ(Python(script, path), "1 1 0 2\n(b'MBAR', 1000, 100)\n(b'Tbmp', 2001, 104)\n0000 110\n");
  if (kittest::HavePalmPdb()) {
    const std::string dump = kittest::Run("perl " + std::string(std::getenv("TB_SOURCE_DIR")) +
                                          "/platform/hotsync/tests/palm_dump.pl '" + path + "'");
    EXPECT_EQ(dump,
              "name=EQLQF0100#MYAPP\ntype=rsrc\ncreator=QLQF\nattributes=0x0001\nversion=1\nappinfo=\n"
              "resource MBAR 1000 62617231\nresource Tbmp 2001 6269746d6170\n");
  }
}

int g_failures = 0;
int FailingWriter(const std::string&, const std::vector<uint8_t>&) {
  ++g_failures;
  return ENOSPC;
}

TEST_F(FileBackendTest, RefusalsFailuresAndTheOwnDelete) {
  KitRecordingSink sink;
  uint8_t h = 0;
  EXPECT_FALSE(DbOpen(h, "anything"));
  EXPECT_FALSE(DbDelete("EQLQF0100$NEVER"));
  ASSERT_TRUE(DbCreate(h, "EQLQF0100$A", 1, 2, 0));
  Put("old");
  ASSERT_TRUE(DbWriteRecord(h, 0, 3));
  EXPECT_FALSE(DbClose(0x01));  // another handle writes nothing
  EXPECT_FALSE(std::filesystem::exists(tmp.path() + "/EQLQF0100$A.PDB"));

  // CreateDB starts afresh: the record of the first database is gone.
  ASSERT_TRUE(DbCreate(h, "EQLQF0100$A", 1, 2, 0));
  SetFileWriterForTests(FailingWriter);
  EXPECT_FALSE(DbClose(h));
  EXPECT_EQ(g_failures, 1);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
  // The collected database was kept: the next close writes it.
  SetFileWriterForTests(nullptr);
  ASSERT_TRUE(DbClose(h));
  PalmDbFile file;
  ASSERT_EQ(file.Load(tmp.path() + "/EQLQF0100$A.PDB"), kPalmDbOk);
  EXPECT_TRUE(file.records.empty());

  // The backend deletes what it wrote, and only that.
  EXPECT_TRUE(DbDelete("EQLQF0100$A"));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() + "/EQLQF0100$A.PDB"));
  EXPECT_FALSE(DbDelete("EQLQF0100$A"));

  // Reading operations are not there: logged through the current logger.
  UsePdbFileBoxLogger();
  uint16_t n = 0;
  EXPECT_EQ(PdbFileBackendTable().GetDBRecordCount(h, &n), SYNC_ERR_NOT_SUPPORTED);
  EXPECT_EQ(PdbFileBackendTable().YieldCycles(10), SYNC_ERR_NOT_SUPPORTED);
  EXPECT_EQ(PdbFileBackendTable().ReadOpenDbInfo(h, nullptr), 0);
  EXPECT_EQ(PdbFileBackendTable().ResetSyncFlags(h), 0);
  ASSERT_EQ(sink.Count(), 2u);
  EXPECT_EQ(sink.Boxes()[0].text, "PDB FILE: GetDBRecordCount - function not implemented");
  EXPECT_EQ(sink.Boxes()[0].title, "PDB FILE");
  EXPECT_EQ(sink.Boxes()[1].text, "PDB FILE: YieldCycles - function not implemented");
}

TEST_F(FileBackendTest, InstallSwitchesSelectTableAndLogger) {
  KitRecordingSink sink;
  // The application file is missing: an installation answers 0.
  EXPECT_EQ(InstallToPdbFiles(lode.cmdFile, PalmFourCC("QLQF"), 0, 1, 0), 0);
  EXPECT_EQ(&CurrentSyncTable(), &PdbFileBackendTable());
  LogLine("through the box", -1, 0);
  EXPECT_EQ(sink.LastText(), "through the box");
  EXPECT_EQ(SharedRecordTransfer().buffer_size, kTransferBufferSize);
  EXPECT_EQ(InstallToHandheld(lode.cmdFile, PalmFourCC("QLQF"), 0, 1, 0), 0);
  EXPECT_EQ(&CurrentSyncTable(), &LiveSyncTable());
  const size_t boxes = sink.Count();
  LogLine("dropped: no log library bound", -1, 0);
  EXPECT_EQ(sink.Count(), boxes);
}

}  // namespace
}  // namespace lodeconduit
