// The simulated handheld's store: operation sequences and their codes, the
// folder on disk as Palm::PDB reads it, attach checks, and what a failed or
// interrupted write leaves.
#include "SimHandheld.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>

#include "HandheldTestSupport.h"

namespace {

using simhandheld::Store;

// Gives each test a fresh handheld folder with an attached store, and wraps the request structures
// so that a test can write records in one line.
class HandheldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(simhandheld::InitFolder(dir(), {"Jane Doe", 1001}, error)) << error;
    ASSERT_EQ(store.Attach(dir()), 0) << store.LastError();
    // A fixed clock makes the stored dates predictable; a later test compares the creation date
    // with this value.
    store.SetClock(0xC0000000u);
  }
  std::string dir() const { return tmp.path() + "/hh"; }
  std::string dbPath(const std::string& file) const { return dir() + "/db/" + file; }

  // Returns the handle of the new, open database. A failed create is recorded as a test failure
  // but still returns, with whatever handle the request holds.
  uint8_t Create(const char* name, uint32_t attributes = 0, uint32_t type = PalmFourCC("DATA")) {
    SyncCreateRequest req{};
    // req starts zeroed and the copy stops one byte short of the field, so the name always ends in
    // a NUL.
    std::strncpy(req.name, name, sizeof req.name - 1);
    req.creator = PalmFourCC("TEST");
    req.type = type;
    req.attributes = attributes;
    EXPECT_EQ(store.CreateDB(&req), 0);
    return req.handle;
  }
  // An id of 0 asks the store to choose one. In a resource database id carries the resource type
  // and index the resource id.
  int32_t Write(uint8_t h, const std::string& bytes, uint32_t id = 0, uint8_t attr = 0, uint16_t cat = 0,
                uint16_t index = 0) {
    SyncRecordTransfer t{};
    t.handle = h;
    t.record_id = id;
    t.record_index = index;
    t.attributes = attr;
    t.category = cat;
    t.record_size = static_cast<uint32_t>(bytes.size());
    // The transfer structure serves reads and writes alike and so has a non-const pointer; the
    // cast lets constant test data through.
    t.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
    int32_t r = store.WriteRec(&t);
    // The store writes the id it used back into the request, which is how tests learn a chosen id.
    lastId = t.record_id;
    return r;
  }
  int32_t WriteAppInfo(uint8_t h, const std::string& bytes) {
    SyncAppInfoRequest req{};
    req.requested = static_cast<uint16_t>(bytes.size());
    req.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
    return store.WriteAppInfo(h, &req);
  }

  // Declared before store, so it is destroyed after it: the folder still exists while the store
  // goes away.
  kittest::TempDir tmp;
  Store store;
  uint32_t lastId = 0;
};

// One step of an operation sequence; handles are remembered by name.
enum class Op { Open, OpenRead, Create, CreateResource, Close, Delete, WriteRec, ReadRec, WriteAppInfo, ReadAppInfo };
// The name does double duty: the database to open, create or delete, and the key under which the
// handle is remembered for later steps.
struct Step {
  Op op;
  std::string name;
  int32_t expect;
};
struct SequenceCase {
  const char* title;
  std::vector<Step> steps;
};

std::vector<Step> CreateMany(int n) {
  std::vector<Step> steps;
  for (int i = 1; i <= n; ++i) steps.push_back({Op::Create, "D" + std::to_string(i), 0});
  return steps;
}

TEST_F(HandheldTest, OperationSequencesAnswerTheirCodes) {
  // Eight databases stay open, the ninth is refused, and closing D1 frees the slot that lets the
  // same create succeed.
  std::vector<Step> nine = CreateMany(8);
  nine.push_back({Op::Create, "D9", SYNC_ERR_NO_MEMORY});
  nine.push_back({Op::Close, "D1", 0});
  nine.push_back({Op::Create, "D9", 0});
  const SequenceCase cases[] = {
      {"open a missing database", {{Op::Open, "Nope", SYNC_ERR_NOT_FOUND}}},
      {"one open per database",
       {{Op::Create, "A", 0}, {Op::Open, "A", SYNC_ERR_ALREADY_OPEN}, {Op::Close, "A", 0}, {Op::Open, "A", 0},
        {Op::Close, "A", 0}, {Op::Close, "A", SYNC_ERR_NOT_OPEN}}},
      {"create over an existing name", {{Op::Create, "B", 0}, {Op::Close, "B", 0}, {Op::Create, "B", SYNC_ERR_EXISTS}}},
      {"delete needs a closed database",
       {{Op::Create, "C", 0}, {Op::Delete, "C", SYNC_ERR_ALREADY_OPEN}, {Op::Close, "C", 0}, {Op::Delete, "C", 0},
        {Op::Open, "C", SYNC_ERR_NOT_FOUND}, {Op::Delete, "C", SYNC_ERR_NOT_FOUND}}},
      {"writes need a write handle",
       {{Op::Create, "E", 0}, {Op::Close, "E", 0}, {Op::OpenRead, "E", 0}, {Op::WriteRec, "E", SYNC_ERR_BAD_MODE},
        {Op::WriteAppInfo, "E", SYNC_ERR_BAD_MODE}, {Op::ReadAppInfo, "E", SYNC_ERR_NOT_FOUND}, {Op::Close, "E", 0}}},
      {"eight open at most", nine},
      {"records are not read from a resource database",
       {{Op::CreateResource, "R", 0}, {Op::WriteRec, "R", 0}, {Op::ReadRec, "R", SYNC_ERR_BAD_MODE}}},
      {"a read past the last record", {{Op::Create, "F", 0}, {Op::ReadRec, "F", SYNC_ERR_NOT_FOUND}}},
      {"bad names",
       {{Op::Open, "", SYNC_ERR_BAD_ARGUMENT}, {Op::Create, std::string(32, 'x'), SYNC_ERR_BAD_ARGUMENT},
        {Op::Create, std::string(31, 'x'), 0}}},
      {"an unknown handle", {{Op::WriteRec, "never", SYNC_ERR_NOT_OPEN}, {Op::ReadRec, "never", SYNC_ERR_NOT_OPEN}}},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Drops whatever the previous case left open. The databases themselves stay on the handheld,
    // so the cases use names that do not overlap.
    store.Detach();
    ASSERT_EQ(store.Attach(dir()), 0);
    std::map<std::string, uint8_t> handles;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      // A name never opened gives handle 0, which the store must answer with SYNC_ERR_NOT_OPEN.
      // Closed names keep their old handle in the map, so the second close of "A" really presents
      // a stale one.
      uint8_t h = handles.count(s.name) ? handles[s.name] : 0;
      int32_t r = -1;
      uint8_t buf[16];
      switch (s.op) {
        case Op::Open:
        case Op::OpenRead: {
          uint8_t nh = 0;
          // The two open steps differ only in the mode: 0xE0 allows the writes that SYNC_MODE_READ
          // refuses.
          r = store.OpenDB(s.name.c_str(), 0, &nh, s.op == Op::Open ? 0xE0 : SYNC_MODE_READ);
          if (r == 0) handles[s.name] = nh;
          break;
        }
        case Op::Create:
        case Op::CreateResource: {
          SyncCreateRequest req{};
          // Unlike strncpy with a reserved last byte, this can fill the field to its end. The
          // 32-byte name is meant to be refused, while the one of 31 bytes is followed by a zero
          // from req and passes.
          std::memcpy(req.name, s.name.data(), std::min(s.name.size(), sizeof req.name));
          req.attributes = s.op == Op::CreateResource ? kPalmDbAttrResource : 0;
          r = store.CreateDB(&req);
          if (r == 0) handles[s.name] = req.handle;
          break;
        }
        case Op::Close: r = store.CloseDB(h); break;
        case Op::Delete: r = store.DeleteDB(s.name.c_str(), 0); break;
        case Op::WriteRec: r = Write(h, "abc"); break;
        case Op::WriteAppInfo: r = WriteAppInfo(h, "info"); break;
        case Op::ReadRec: {
          SyncRecordTransfer t{};
          t.handle = h;
          t.data = buf;
          t.buffer_size = sizeof buf;
          r = store.ReadRecordByIndex(&t);
          break;
        }
        case Op::ReadAppInfo: {
          SyncAppInfoRequest req{};
          req.data = buf;
          req.requested = sizeof buf;
          r = store.ReadAppInfo(h, &req);
          break;
        }
      }
      EXPECT_EQ(r, s.expect);
    }
    // Some of these handles are closed already; the error they return is of no interest here.
    for (auto& [name, h] : handles) store.CloseDB(h);
  }
}

TEST_F(HandheldTest, RecordIdsAttributesAndReads) {
  uint8_t h = Create("Ids");
  ASSERT_EQ(Write(h, "one"), 0);
  EXPECT_EQ(lastId, 1u);
  ASSERT_EQ(Write(h, "two", 0, 0x40, 0x13), 0);  // category keeps its low 4 bits
  EXPECT_EQ(lastId, 2u);
  ASSERT_EQ(Write(h, "seven", 7), 0);             // appended under its own id
  // The next free id follows the highest one in use: after 1, 2 and 7 comes 8, not 3.
  ASSERT_EQ(Write(h, "eight"), 0);
  EXPECT_EQ(lastId, 8u);
  ASSERT_EQ(Write(h, "ONE", 1, 0x0F), 0);         // replaced in place; low nibble ignored
  uint16_t n = 0;
  ASSERT_EQ(store.GetRecordCount(h, &n), 0);
  // Five writes but four records, because "ONE" took the place of "one".
  EXPECT_EQ(n, 4);

  uint8_t buf[2];
  SyncRecordTransfer t{};
  t.handle = h;
  t.record_index = 1;
  t.data = buf;
  t.buffer_size = sizeof buf;
  ASSERT_EQ(store.ReadRecordByIndex(&t), 0);
  EXPECT_EQ(t.record_id, 2u);
  EXPECT_EQ(t.attributes, 0x40);
  EXPECT_EQ(t.category, 3);
  EXPECT_EQ(t.record_size, 3u);  // the real size, with only two bytes copied
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 2), "tw");
  t.record_index = 0;
  ASSERT_EQ(store.ReadRecordByIndex(&t), 0);
  // Record 1 was rewritten with attributes 0x0F, and nothing of the low nibble may come back as an
  // attribute.
  EXPECT_EQ(t.attributes, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 2), "ON");

  SyncRecordTransfer big{};
  big.handle = h;
  // One more than 16 bits can hold. The buffer has only two bytes, so the store has to refuse on
  // the size before it touches the data.
  big.record_size = 0x10000;
  big.data = buf;
  EXPECT_EQ(store.WriteRec(&big), SYNC_ERR_BAD_ARGUMENT);
  EXPECT_EQ(store.ResetSyncFlags(h), 0);
  // Record 2 carried 0x40 before the reset; the same read now shows 0.
  t.record_index = 1;
  ASSERT_EQ(store.ReadRecordByIndex(&t), 0);
  EXPECT_EQ(t.attributes, 0);
  EXPECT_EQ(store.CloseDB(h), 0);
}

TEST_F(HandheldTest, StoredFilesReadBackThroughPalmPdb) {
  if (!hstest::HavePalmPdb()) GTEST_SKIP() << "perl with Palm::PDB is not installed";
  uint8_t h = Create("Stock Table", kPalmDbAttrBackup, PalmFourCC("TABL"));
  ASSERT_EQ(WriteAppInfo(h, std::string("\x01\x02\x03", 3)), 0);
  ASSERT_EQ(Write(h, "alpha"), 0);
  ASSERT_EQ(Write(h, "beta", 0, 0x40, 3), 0);
  ASSERT_EQ(store.CloseDB(h), 0);
  uint8_t r = Create("Forms/Res", kPalmDbAttrResource, PalmFourCC("rsrc"));
  // Here the arguments mean type 'MBAR' and resource id 1000, passed in the id and index fields.
  ASSERT_EQ(Write(r, "bar", PalmFourCC("MBAR"), 0, 0, 1000), 0);
  ASSERT_EQ(Write(r, "bmp", PalmFourCC("Tbmp"), 0, 0, 2000), 0);
  ASSERT_EQ(Write(r, "BAR", PalmFourCC("MBAR"), 0, 0, 1000), 0);  // same type and id: replaced
  ASSERT_EQ(store.CloseDB(r), 0);

  // The attribute byte joins flags and category: 0x40 with category 3 is printed as 0x43.
  // 616c706861 is "alpha" in hex.
  EXPECT_EQ(hstest::PalmDump(dbPath("Stock Table.pdb")),
            "name=Stock Table\ntype=TABL\ncreator=TEST\nattributes=0x0008\nversion=0\nappinfo=010203\n"
            "record 0x00 1 616c706861\nrecord 0x43 2 62657461\n");
  // The slash is escaped in the file name only; the name inside the file keeps it. The replaced
  // resource holds its first position and now reads 424152, "BAR".
  EXPECT_EQ(hstest::PalmDump(dbPath("Forms%2FRes.prc")),
            "name=Forms/Res\ntype=rsrc\ncreator=TEST\nattributes=0x0001\nversion=0\nappinfo=\n"
            "resource MBAR 1000 424152\nresource Tbmp 2000 626d70\n");

  // Reattached, every field is as stored; a changed close counts a modification.
  store.Detach();
  ASSERT_EQ(store.Attach(dir()), 0);
  // Moves the clock on by 0x100 so that the modification date can be told from the creation date,
  // which must stay at the earlier value.
  store.SetClock(0xC0000100u);
  uint8_t o = 0;
  ASSERT_EQ(store.OpenDB("Stock Table", 0, &o, 0xE0), 0);
  SyncOpenDbInfo info{};
  ASSERT_EQ(store.ReadOpenDbInfo(o, &info), 0);
  EXPECT_STREQ(info.name, "Stock Table");
  EXPECT_EQ(info.type, PalmFourCC("TABL"));
  EXPECT_EQ(info.creation_date, 0xC0000000u);
  // Filling a new database up to its first close does not count as a modification; the write and
  // close below raise the number to 1.
  EXPECT_EQ(info.modification_number, 0u);
  EXPECT_EQ(info.record_count, 2u);
  EXPECT_EQ(info.app_info_size, 3u);
  ASSERT_EQ(Write(o, "gamma"), 0);
  // Numbering goes on from the stored records, ids 1 and 2, although the store was detached in
  // between.
  EXPECT_EQ(lastId, 3u);
  ASSERT_EQ(store.CloseDB(o), 0);
  ASSERT_EQ(store.OpenDB("Stock Table", 0, &o, SYNC_MODE_READ), 0);
  ASSERT_EQ(store.ReadOpenDbInfo(o, &info), 0);
  EXPECT_EQ(info.modification_number, 1u);
  EXPECT_EQ(info.modification_date, 0xC0000100u);
  EXPECT_EQ(store.CloseDB(o), 0);
}

TEST_F(HandheldTest, FilesWrittenByPalmPdbInstallAndAttach) {
  if (!hstest::HavePalmPdb()) GTEST_SKIP() << "perl with Palm::PDB is not installed";
  const std::string file = tmp.path() + "/in.pdb";
  // The app info bytes spell "LFDR", and the two record words make a record of two bytes and one
  // of a single byte.
  ASSERT_TRUE(hstest::PalmMake(file, "LF-EE_SysHeap", "LFDR", "LFEE", "4c464452", "0a0b 0c"));
  ASSERT_EQ(store.InstallFile(file), 0) << store.LastError();
  EXPECT_EQ(store.CountCreator(PalmFourCC("LFEE")), 1);
  // Attaching again proves that the install reached the folder and was not just held in memory.
  store.Detach();
  ASSERT_EQ(store.Attach(dir()), 0) << store.LastError();
  uint8_t h = 0;
  ASSERT_EQ(store.OpenDB("LF-EE_SysHeap", 0, &h, SYNC_MODE_READ), 0);
  uint8_t buf[8];
  SyncAppInfoRequest req{};
  req.data = buf;
  // Asks for less than is there, then for more: of the four bytes, the first call returns 2 and
  // the second, with room for 8, returns 4.
  req.requested = 2;
  ASSERT_EQ(store.ReadAppInfo(h, &req), 0);
  EXPECT_EQ(req.size_read, 2);
  req.requested = sizeof buf;
  ASSERT_EQ(store.ReadAppInfo(h, &req), 0);
  EXPECT_EQ(req.size_read, 4);
  EXPECT_EQ(std::memcmp(buf, "LFDR", 4), 0);
  SyncRecordTransfer t{};
  t.handle = h;
  // Indexes count from 0, so this is the second record, the single byte 0x0C.
  t.record_index = 1;
  t.data = buf;
  t.buffer_size = sizeof buf;
  ASSERT_EQ(store.ReadRecordByIndex(&t), 0);
  EXPECT_EQ(t.record_size, 1u);
  EXPECT_EQ(buf[0], 0x0C);
  // Installing over an open database is refused.
  EXPECT_EQ(store.InstallFile(file), SYNC_ERR_ALREADY_OPEN);
  EXPECT_EQ(store.CloseDB(h), 0);
}

// An escaped byte becomes % and two upper-case hex digits. That covers the slash, the percent sign
// itself, control bytes, bytes above ASCII and a dot in first place; a dot further in stays, so
// "a.b" gives "a.b.pdb". Escaping the percent sign keeps a name such as "a%2Fb" from sharing a
// file with "a/b".
TEST(HandheldNames, FileNamesEscapeWhatAFileNameCannotHold) {
  const struct {
    std::string name;
    bool resource;
    const char* file;
  } cases[] = {
      {"Memo DB", false, "Memo DB.pdb"},   {"a/b", false, "a%2Fb.pdb"},     {".hidden", true, "%2Ehidden.prc"},
      {"a.b", false, "a.b.pdb"},           {"100%", false, "100%25.pdb"},   {"caf\xE9", false, "caf%E9.pdb"},
      {"tab\there", false, "tab%09here.pdb"}, {"$#_~", false, "$#_~.pdb"},
  };
  for (const auto& c : cases) EXPECT_EQ(simhandheld::DbFileName(c.name, c.resource), c.file) << c.name;
}

TEST_F(HandheldTest, AttachRefusesWhatItCannotTrust) {
  uint8_t h = Create("Good");
  ASSERT_EQ(Write(h, "x"), 0);
  ASSERT_EQ(store.CloseDB(h), 0);
  store.Detach();
  // The bytes of a valid file are kept because each case below spoils a freshly built folder.
  const std::string good = kittest::ReadFile(dbPath("Good.pdb"));
  // Dot files and temporaries of an interrupted write are ignored.
  kittest::WriteFile(dbPath(".Good.pdb.tmp"), "junk");
  kittest::WriteFile(dbPath("Good.pdb.x1y2.tmp"), "junk");
  ASSERT_EQ(store.Attach(dir()), 0) << store.LastError();
  store.Detach();

  struct Case {
    const char* title;
    std::function<void()> spoil;
    int32_t expect;
  };
  // The truncated case keeps 80 bytes: the 78-byte header and two bytes of the first record entry,
  // so the list promises more than the file holds.
  const std::vector<Case> cases = {
      {"a renamed copy would shadow another database",
       [&] { kittest::WriteFile(dbPath("Other.pdb"), good); }, SYNC_ERR_BAD_ARGUMENT},
      {"a truncated file", [&] { kittest::WriteFile(dbPath("Good.pdb"), good.substr(0, 80)); }, SYNC_ERR_BAD_ARGUMENT},
      {"a record file under a resource extension",
       [&] { std::rename(dbPath("Good.pdb").c_str(), dbPath("Good.prc").c_str()); }, SYNC_ERR_BAD_ARGUMENT},
      {"a bad user id", [&] { kittest::WriteFile(dir() + "/user", "name=J\nid=12x\n"); }, SYNC_ERR_BAD_ARGUMENT},
      {"a user name over 63 bytes", [&] { kittest::WriteFile(dir() + "/user", "name=" + std::string(64, 'n') + "\n"); },
       SYNC_ERR_BAD_ARGUMENT},
      {"no user record", [&] { std::remove((dir() + "/user").c_str()); }, SYNC_ERR_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string error;
    // Starts again from an empty folder, so the damage of one case cannot cause the refusal in the
    // next.
    std::filesystem::remove_all(dir());
    ASSERT_TRUE(simhandheld::InitFolder(dir(), {"Jane", 7}, error));
    // Must come before spoil, since some cases rename or overwrite this file.
    kittest::WriteFile(dbPath("Good.pdb"), good);
    c.spoil();
    EXPECT_EQ(store.Attach(dir()), c.expect);
    EXPECT_FALSE(store.LastError().empty());
    // A refused attach has to leave the store detached; otherwise the next case would meet
    // SYNC_ERR_ALREADY_OPEN instead of its own code.
    EXPECT_FALSE(store.Attached());
  }
  EXPECT_EQ(store.Attach(tmp.path() + "/none"), SYNC_ERR_NOT_FOUND);
}

int g_writes = 0;
// A file writer returns 0 or an errno value. The stream is a temporary that closes at the end of
// the statement, so the bytes are in the file before the return.
int CountingWriter(const std::string& path, const std::vector<uint8_t>& bytes) {
  ++g_writes;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return 0;
}
// Fails without touching the path, so whatever file was there before must survive.
int FullDisk(const std::string&, const std::vector<uint8_t>&) { return ENOSPC; }

TEST_F(HandheldTest, OneWritePerChangedCloseAndAFailedWriteKeepsTheOldFile) {
  store.SetFileWriter(CountingWriter);
  uint8_t h = Create("Many");
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Write(h, "row"), 0);
  ASSERT_EQ(store.CloseDB(h), 0);
  // The hundred writes change only the open database in memory; the close stores them all in one
  // go.
  EXPECT_EQ(g_writes, 1);
  ASSERT_EQ(store.OpenDB("Many", 0, &h, SYNC_MODE_READ), 0);
  ASSERT_EQ(store.CloseDB(h), 0);
  EXPECT_EQ(g_writes, 1);  // nothing changed, nothing written

  const std::string before = kittest::ReadFile(dbPath("Many.pdb"));
  store.SetFileWriter(FullDisk);
  ASSERT_EQ(store.OpenDB("Many", 0, &h, 0xE0), 0);
  ASSERT_EQ(Write(h, "lost"), 0);
  // A failed store has no code of its own: the result is the same as for an unknown handle, and
  // only LastError tells the reason.
  EXPECT_EQ(store.CloseDB(h), SYNC_ERR_NOT_OPEN);
  EXPECT_NE(store.LastError().find("No space"), std::string::npos) << store.LastError();
  EXPECT_EQ(kittest::ReadFile(dbPath("Many.pdb")), before);
  // The handle is free and the handheld holds what its file holds.
  EXPECT_EQ(store.CloseDB(h), SYNC_ERR_NOT_OPEN);
  ASSERT_EQ(store.OpenDB("Many", 0, &h, SYNC_MODE_READ), 0);
  uint16_t n = 0;
  ASSERT_EQ(store.GetRecordCount(h, &n), 0);
  // The 101st record existed in memory only and must be dropped along with the failed write.
  EXPECT_EQ(n, 100);
  store.CloseDB(h);

  // A new database whose first write fails is gone.
  h = Create("Never");
  EXPECT_EQ(store.CloseDB(h), SYNC_ERR_NOT_OPEN);
  // FullDisk is still the writer, so the new database never got a file, and no entry without a
  // file may remain.
  EXPECT_EQ(store.OpenDB("Never", 0, &h, SYNC_MODE_READ), SYNC_ERR_NOT_FOUND);
}

TEST_F(HandheldTest, AKilledWriterLeavesTheStoredFileAndDetachKeepsWhatWasWritten) {
  uint8_t h = Create("Kept");
  ASSERT_EQ(Write(h, "old"), 0);
  ASSERT_EQ(store.CloseDB(h), 0);
  const std::string before = kittest::ReadFile(dbPath("Kept.pdb"));
  pid_t child = fork();
  if (child == 0) {
    // The child opens the folder with a store of its own, as a separate process would, and leaves
    // the inherited fixture store alone.
    Store other;
    uint8_t oh = 0;
    if (other.Attach(dir()) != 0 || other.OpenDB("Kept", 0, &oh, 0xE0) != 0) _exit(1);
    SyncRecordTransfer t{};
    uint8_t byte = 'n';
    t.handle = oh;
    t.record_size = 1;
    t.data = &byte;
    // _exit runs no destructors, so neither this store nor the fixture's gets a chance to save or
    // clean up, much as if the process had been killed.
    _exit(other.WriteRec(&t) == 0 ? 0 : 1);  // dies before CloseDB
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Exit status 0 shows that the child did write its record; without that, the unchanged file
  // below would prove nothing.
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(kittest::ReadFile(dbPath("Kept.pdb")), before);

  ASSERT_EQ(store.OpenDB("Kept", 0, &h, 0xE0), 0);
  ASSERT_EQ(Write(h, "new"), 0);
  store.Detach();  // never closed: stored all the same
  ASSERT_EQ(store.Attach(dir()), 0);
  ASSERT_EQ(store.OpenDB("Kept", 0, &h, SYNC_MODE_READ), 0);
  uint16_t n = 0;
  ASSERT_EQ(store.GetRecordCount(h, &n), 0);
  // "old" and "new" make two. A third record would mean that the child's unsaved byte had reached
  // the file.
  EXPECT_EQ(n, 2);
}

TEST_F(HandheldTest, EveryTruncationOfAFileIsReadSafely) {
  uint8_t h = Create("Rich", 0, PalmFourCC("TABL"));
  ASSERT_EQ(WriteAppInfo(h, std::string(40, 'i')), 0);
  // The records have 10, 11, 12 and 13 bytes, each filled with its own letter from 'a' to 'd'.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Write(h, std::string(10 + i, static_cast<char>('a' + i))), 0);
  ASSERT_EQ(store.CloseDB(h), 0);
  const std::string whole = kittest::ReadFile(dbPath("Rich.pdb"));
  // Clears the original away so that the first installs do not meet a database of the same name.
  ASSERT_EQ(store.DeleteDB("Rich", 0), 0);
  const std::string file = tmp.path() + "/cut.pdb";
  for (size_t len = 0; len < whole.size(); ++len) {
    kittest::WriteFile(file, whole.substr(0, len));
    // The boundary below is 78 + 4 * 8 = 110: a 78-byte header and four record entries of 8 bytes.
    // Once a longer cut installs, the following ones install over that closed database.
    int32_t r = store.InstallFile(file);
    // Cut inside the list or the header: refused; cut inside the data: a
    // shorter last record, still a valid file.
    if (len < 78 + 4 * 8) EXPECT_EQ(r, SYNC_ERR_BAD_ARGUMENT) << len;
    else EXPECT_TRUE(r == 0 || r == SYNC_ERR_BAD_ARGUMENT) << len;
  }
}

}  // namespace
