// Desktop table -> table .PDB: the file byte for byte, the refusals, and
// the binary fields.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "FakeTable.h"
#include "PdbTableReader.h"
#include "PdbTableWriter.h"
#include "TableLayout.h"
#include "kit/ByteOrder.h"
#include "kit/KitPaths.h"
#include "kit/KitTestSupport.h"
#include "kit/PalmDate.h"
#include "kit/PalmDbFile.h"
#include "kit/RecordingSink.h"
#include "kit/TestCells.h"

using namespace bridgetest;
using namespace pdbbridge;
using namespace kittest::cells;

namespace {

// Returns the same instant on each call, so the creation and modification dates in the file
// header, at offsets 36 and 40, can be compared as constants. A running clock would change those
// eight bytes from run to run.
time_t FrozenClock() { return 1700000000; }

// Common ground of the tests. A test fills state with fields and rows, Put runs the writer over
// that in-memory table, and the outcome is read from three places: table.pdb in dir, the counters
// in state, and the boxes and log lines recorded on the way.
class Writer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The zone is pinned before the writer runs, because the expected dates are the clock value
    // plus a constant, with no zone shift. tzset makes the C library take up the changed variable.
    setenv("TZ", "UTC0", 1);
    tzset();
    // The earlier clock is kept so that TearDown can put it back; otherwise the frozen time would
    // leak into tests that run later in the same process.
    previousClock_ = KitSetClock(FrozenClock);
    // The log list outlives a single test, so lines from an earlier one must go before any
    // comparison.
    LogLines().clear();
  }
  void TearDown() override { KitSetClock(previousClock_); }

  // A request that succeeds as it stands; tests change single members of it. No table.mdb is ever
  // created: the rows come from state, and the path shows up in the error texts.
  PutTableRequest Request(const std::string& name = "EHNZ70100_TEST") {
    PutTableRequest r;
    r.dbName = name;
    r.tablePath = dir / "table.mdb";
    r.pdbPath = dir / "table.pdb";
    r.creator = PalmFourCC("HNZ7");
    r.flags = 1;
    r.log = RecordLog;
    return r;
  }
  bool Put(const PutTableRequest& r, BitmapConverter convert = nullptr) {
    return PutTableToPdb(r, Factory(state), convert);
  }
  // The record of row i in the written file.
  std::vector<uint8_t> Record(size_t i) {
    // Reads the file again on each call, so it reflects the latest Put. The check is an EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value. A row that
    // is not there gives an empty vector, which makes the caller's comparison fail instead of
    // reading out of range.
    std::vector<uint8_t> file = Bytes(kittest::ReadFile(dir / "table.pdb"));
    TablePdbView view;
    EXPECT_TRUE(ValidateTablePdb(file, view));
    if (i >= view.layout.data.size()) return {};
    const PalmDbBlock& b = view.layout.data[i];
    return std::vector<uint8_t>(file.begin() + b.offset, file.begin() + b.offset + b.size);
  }

  kittest::TempDir dir;
  FakeTableState state;
  KitClockFn previousClock_ = nullptr;
};

}  // namespace

// Builds the expected file by hand and compares it whole, then lets an independent reader parse
// it. The rows cover a filled and an empty text, and a filled and a null number.
TEST_F(Writer, WritesTheWholeFileByteForByteAndPalmPdbReadsIt) {
  state.fields = {FieldInfo("NAME", kFieldText, 10, 0, 0), FieldInfo("QTY", kFieldNumeric, 5, 0, 0)};
  state.rows = {{Text("ab"), Int(3)}, {Text(""), Null()}};
  KitRecordingSink sink;
  ASSERT_TRUE(Put(Request()));
  EXPECT_EQ(sink.Count(), 0u);
  EXPECT_EQ(state.closes, 1);
  EXPECT_EQ(state.deletes, 1);

  // 2082844800 is the number of seconds from 1904, where Palm dates start, to 1970. The sum,
  // 3782844800, still fits in 32 unsigned bits but not in a signed int, hence the u suffixes.
  const uint32_t date = 1700000000u + 2082844800u;
  BeBytes e;
  e.str("EHNZ70100_TEST", 32).u16(0x0008).u16(0).u32(date).u32(date).u32(0).u32(0);
  // 96 is where the table info starts: a 78-byte header, two 8-byte record entries and a 2-byte
  // gap.
  e.u32(96).u32(0).str("TABL").str("HNZ7").u32(0).u32(0).u16(2);
  // The table info takes 34 bytes plus 44 for each of the two fields, so record 0 starts at 96 +
  // 122 = 218. It is 9 bytes long, which puts record 1 at 227.
  e.u32(218).u32(0).u32(227).u32(0).u16(0);                       // list and gap
  e.str("LFTB").u16(0x0210).zeros(6).u16(2).zeros(8).u32(1).zeros(8);  // TABLE_INFO head
  e.str("NAME", 32).u16(10).u8('C').u8(0).u16(0).zeros(6);
  e.str("QTY", 32).u16(5).u8('N').u8(0).u16(0).zeros(6);
  // A value is preceded by its length. For text that counts the closing NUL, so "ab" has 3 and the
  // empty text in record 1 has 1, while a null number is a bare 0 with no bytes after it.
  e.u8(3).str("ab").u8(0).u8(4).u32(3);                            // record 0
  e.u8(1).u8(0).u8(0);                                             // record 1
  EXPECT_EQ(Bytes(kittest::ReadFile(dir / "table.pdb")), e.b);
  // The exact listing also proves that no working file stays behind in the folder.
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"table.pdb"}));
  struct stat st {};
  ASSERT_EQ(stat((dir / "table.pdb").c_str(), &st), 0);
  // umask can be read only by setting it, so it is set to 0 and put back at once.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);  // as a plain create would give

  // Placed after the byte comparison, so a machine without the Perl module still runs that part;
  // the skip leaves the test here.
  if (!kittest::HavePalmPdb()) GTEST_SKIP() << "no Palm::PDB";
  std::string peer = kittest::Run(
      "perl -MPalm::PDB -MPalm::Raw -e '$p=Palm::PDB->new; $p->Load(shift);"
      " print join(\"|\", $p->{name}, $p->{type}, $p->{creator}, $p->{attributes}{backup} ? 1 : 0,"
      " $p->{ctime} == $p->{mtime} ? 1 : 0, length $p->{appinfo}, scalar @{$p->{records}},"
      " map { unpack(\"H*\", $_->{data}) } @{$p->{records}})' " +
      dir / "table.pdb");
  // 122 is the length of the table info, 34 + 2 * 44, and the last two items are the records in
  // hex.
  EXPECT_EQ(peer, "EHNZ70100_TEST|TABL|HNZ7|1|1|122|2|036162000400000003|010000");
  std::string ctime = kittest::Run("perl -MPalm::PDB -MPalm::Raw -e '$p=Palm::PDB->new; $p->Load(shift); print $p->{ctime}' " +
                                   dir / "table.pdb");
  EXPECT_EQ(ctime, "1700000000");  // the peer's own 1904 conversion, in UTC
}

TEST_F(Writer, PythonCheckerDecodesEveryFieldOfEveryKind) {
  if (!kittest::HaveTool("python3")) GTEST_SKIP() << "python3 is not installed";
  state.fields = {FieldInfo("T", kFieldText, 300, 0, 0),     FieldInfo("N", kFieldNumeric, 9, 0, 0),
                  FieldInfo("Q", kFieldNumeric, 19, 0, 0),   FieldInfo("F", kFieldNumeric, 12, 2, 0),
                  FieldInfo("L", kFieldLogical, 1, 0, 0),    FieldInfo("D", kFieldDate, 8, 0, 0),
                  FieldInfo("TM", kFieldTime, 8, 0, 0),      FieldInfo("S", kFieldTimeStamp, 8, 0, 0),
                  FieldInfo("G", kFieldBinary, 0, 0, 0)};
  // The values grow with i to cross size limits. The text has 7 * i characters, so from row 37 on
  // (259 and a NUL) its length no longer fits in one byte. Time(i * 101) is i minutes and i
  // seconds, and quarters are exact in binary, so the printed doubles need no rounding.
  for (int i = 0; i < 50; ++i) {
    state.rows.push_back({Text(std::string(static_cast<size_t>(i * 7), 'a' + i % 26)), Int(i - 25),
                          Int64(int64_t{1} << (i % 60)), Dbl(i / 4.0), Bool(i % 2), Date(20000101 + i),
                          Time(i * 101), Stamp(0x0114180101000000ull + static_cast<uint64_t>(i)),
                          Bin(std::string(static_cast<size_t>(i * 3), 'b'))});
  }
  state.rows.push_back({Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null()});
  ASSERT_TRUE(Put(Request()));
  int status = 0;
  // Standard error is merged into the output, so a Python traceback appears in the failure
  // message.
  std::string out = kittest::Run("python3 " + std::string(BRIDGE_TEST_DIR) + "/pdb_check.py " + dir / "table.pdb" + " 2>&1",
                                 &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("51 records, 9 fields"), std::string::npos) << out;
  // A null logical reads back as False and a null binary as empty bytes; the other kinds keep null
  // apart and give None.
  EXPECT_NE(out.find("row 50: None|None|None|None|False|None|None|None|b''"), std::string::npos) << out;
  // Row 3 worked out: 3 * 7 = 21 letters 'd', 3 - 25 = -22, 1 << 3 = 8, 3 / 4 = 0.75, odd so True,
  // and 303 as 00:03:03.
  EXPECT_NE(out.find("row 3: 'ddddddddddddddddddddd'|-22|8|0.75|True|20000104|00:03:03|"), std::string::npos) << out;
}

// Each case spoils one thing in a table and request that would otherwise succeed, then checks the
// same outcome: one error box, the old file intact, nothing extra in the folder.
TEST_F(Writer, FatalErrorsLeaveNoFileAndAnEarlierOneUntouched) {
  struct Case {
    const char* what;
    std::function<void(FakeTableState&, PutTableRequest&)> setup;
    std::string text;
  };
  const Case cases[] = {
      {"desktop table does not open", [](FakeTableState& s, PutTableRequest&) { s.openFails = true; },
       "Unable to open the desktop file."},
      {"more rows than a .PDB holds", [](FakeTableState& s, PutTableRequest&) { s.recordCount = 65536; },
       "The desktop table has more than 65535 records."},
      {"name of 32 bytes", [](FakeTableState&, PutTableRequest& r) { r.dbName = std::string(32, 'E'); },
       "The handheld database name is longer than 31 characters."},
      {"driver runs short", [](FakeTableState& s, PutTableRequest&) { s.recordCount = 3; },
       "Unable to read the desktop file."},
      {"a move fails", [](FakeTableState& s, PutTableRequest&) { s.rowsBeforeFailure = 1; },
       "Unable to read the desktop file."},
      {"an empty row", [](FakeTableState& s, PutTableRequest&) { s.rows[1].clear(); },
       "Unable to read the desktop file."},
      {"no folder for the .PDB",
       [](FakeTableState&, PutTableRequest& r) { r.pdbPath = KitDirName(r.pdbPath) + "/missing/t.pdb"; },
       "Unable to create/open a new PDB file."},
      {"a record over 64 KB even without binaries",
       [](FakeTableState& s, PutTableRequest&) { s.rows[1][0] = Text(std::string(70000, 't')); },
       "A record size is more than maximum size (64KB). (Record#2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh state also zeroes the close and delete counters, which are checked per case below.
    // The setup has to run after the defaults are in place, since it overrides them or edits rows
    // that must exist.
    state = FakeTableState{};
    state.fields = {FieldInfo("NAME", kFieldText, 10, 0, 0), FieldInfo("PIC", kFieldBinary, 0, 0, 0)};
    state.rows = {{Text("a"), Bin("x")}, {Text("b"), Bin("y")}};
    PutTableRequest r = Request();
    c.setup(state, r);
    kittest::WriteFile(dir / "table.pdb", "OLD");
    // Clearing per case means that after the loop the list holds the last case's lines alone. The
    // check below the loop relies on this, so the oversized text must stay the last case.
    LogLines().clear();
    KitRecordingSink sink;
    EXPECT_FALSE(Put(r));
    ASSERT_EQ(sink.Count(), 1u);
    // The path in the box is the desktop table's, even when the trouble lies with the .PDB, as in
    // the missing folder case.
    EXPECT_EQ(sink.LastText(), c.text + "\n\nPath: " + r.tablePath);
    EXPECT_EQ(sink.Boxes()[0].title, "Lodestar Forms LDDI Error");
    EXPECT_EQ(sink.Boxes()[0].flags, kKitBoxOk | kKitBoxIconStop);
    EXPECT_EQ(kittest::ReadFile(dir / "table.pdb"), "OLD");
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"table.pdb"}));
    EXPECT_EQ(state.closes, 0);  // only success closes the driver
    // The driver object is deleted once even if the table did not open.
    EXPECT_EQ(state.deletes, 1);
  }
  // The last case: the text fills the record, so its binary is refused, and
  // the record is still too big without it.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Binary data in BINARY TYPE field is too big. (Record#2)",
                            "A record size is more than maximum size (64KB), so skipped all BINARY TYPE fields. (Record#2)"}));
}

TEST_F(Writer, AFullDiskIsAFailureNotACutFile) {
  state.fields = {FieldInfo("NAME", kFieldText, 200, 0, 0)};
  // Each record is 1 + 151 bytes, so the hundred come to 15200 bytes, well past the 4096 the child
  // may write.
  for (int i = 0; i < 100; ++i) state.rows.push_back({Text(std::string(150, 'x'))});
  kittest::WriteFile(dir / "table.pdb", "OLD");
  // The limit is set in a child process because it would otherwise hold for the rest of the test
  // run. The child reports through its exit status, since its gtest results would not reach the
  // parent.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The file-size limit makes writes past 4 KB fail with EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    KitRecordingSink sink;
    bool ok = Put(Request());
    // The rfind with position 0 is a prefix test, as the message goes on with the path. _exit ends
    // the child without unwinding or exit handlers, so fixture cleanup is left to the parent.
    _exit(!ok && sink.LastText().rfind("Unable to write the PDB file.", 0) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // An exit status has a meaning only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(kittest::ReadFile(dir / "table.pdb"), "OLD");
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"table.pdb"}));
}

namespace {

// Bitmap converters standing in for the picture conversion.
bool FamilyOf6(const std::string&, unsigned char** family, uint32_t* size, LogCallback) {
  *family = static_cast<unsigned char*>(std::malloc(6));
  std::memcpy(*family, "FAMILY", 6);
  *size = 6;
  return true;
}
bool NoFamily(const std::string&, unsigned char** family, uint32_t* size, LogCallback) {
  *family = nullptr;
  *size = 0;
  return false;
}
// 64600 zero bytes, a successful conversion whose result is too large for a field.
bool HugeFamily(const std::string&, unsigned char** family, uint32_t* size, LogCallback) {
  *size = 64600;
  *family = static_cast<unsigned char*>(std::calloc(*size, 1));
  return true;
}

// Builds expected bytes: head holds lengths and markers as plain ints, body the text after them.
// For "abc" the result is FF 00 04 00 61 62 63: a marker, a big-endian length of 4, a zero byte
// that the length counts, and the value. An empty field is FF 00 00, without the zero byte.
std::vector<uint8_t> Field(std::initializer_list<int> head, const std::string& body = "") {
  std::vector<uint8_t> v;
  for (int b : head) v.push_back(static_cast<uint8_t>(b));
  v.insert(v.end(), body.begin(), body.end());
  return v;
}

}  // namespace

// Runs each form of binary value through the writer. A value that cannot be stored costs the field
// its content and adds a log line, but the row is kept, Put succeeds and no box appears.
TEST_F(Writer, BinaryFieldsAreFilledOrLeftEmptyWithALogLine) {
  const std::string longPath = "/" + std::string(300, 'p');
  kittest::WriteFile(dir / "hello.bin", "hello");
  kittest::WriteFile(dir / "big.bin", std::string(64510, 'z'));
  // Nobody writes to this FIFO, so a plain blocking open for reading would hang; the case expects
  // it to be refused like a missing file.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string value;
    BitmapConverter convert;
    std::vector<uint8_t> field;
    std::string log;  // "" when nothing is logged; %d is the record number
  };
  // HSRW is followed by a file path and HSBM by a bitmap name for the converter. The four letters
  // alone are data, so "HSBM" gives length 5. A family is stored after "Tbmp", so six bytes give 1
  // + 4 + 6 = 11.
  const Case cases[] = {
      {"plain value", "abc", nullptr, Field({0xFF, 0, 4, 0}, "abc"), ""},
      {"exactly HSBM is plain data", "HSBM", nullptr, Field({0xFF, 0, 5, 0}, "HSBM"), ""},
      {"HSRW copies the file", "HSRW" + dir / "hello.bin", nullptr, Field({0xFF, 0, 6, 0}, "hello"), ""},
      {"HSRW path ends at its NUL", "HSRW" + dir / "hello.bin" + std::string("\0junk", 5), nullptr,
       Field({0xFF, 0, 6, 0}, "hello"), ""},
      {"HSRW missing file", "HSRW" + dir / "none.bin", nullptr, Field({0xFF, 0, 0}),
       "Specified file is not found. (Record#%d, Path=" + dir / "none.bin" + ")"},
      {"HSRW names a FIFO", "HSRW" + dir / "fifo", nullptr, Field({0xFF, 0, 0}),
       "Specified file is not found. (Record#%d, Path=" + dir / "fifo" + ")"},
      {"HSRW names a folder", "HSRW" + dir.path(), nullptr, Field({0xFF, 0, 0}),
       "Specified file is not found. (Record#%d, Path=" + dir.path() + ")"},
      {"HSRW file too big", "HSRW" + dir / "big.bin", nullptr, Field({0xFF, 0, 0}),
       "Specified binary data is too big. (Record#%d, Path=" + dir / "big.bin" + ")"},
      {"path too long", "HSRW" + longPath, nullptr, Field({0xFF, 0, 0}),
       "Specified file path is too long. (Record#%d, Path=" + longPath + ")"},
      {"plain value too big", std::string(64510, 'v'), nullptr, Field({0xFF, 0, 0}),
       "Binary data in BINARY TYPE field is too big. (Record#%d)"},
      {"HSBM family", "HSBMlogo.bmp", FamilyOf6, Field({0xFF, 0, 11, 0}, "TbmpFAMILY"), ""},
      {"HSBM without family", "HSBMlogo.bmp", NoFamily, Field({0xFF, 0, 0}),
       "Cannot convert logo.bmp to PalmBitmap. (Record#%d)"},
      {"HSBM family too big", "HSBMlogo.bmp", HugeFamily, Field({0xFF, 0, 0}),
       "Bitmap data is too big. (Record#%d, Path=logo.bmp)"},
  };
  state.fields = {FieldInfo("ID", kFieldNumeric, 5, 0, 0), FieldInfo("DATA", kFieldBinary, 0, 0, 0)};
  int recordNo = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The value under test sits in the second row, so the log must say Record#2 while Record takes
    // index 1: messages count from one.
    state.rows = {{Int(1), Bin("")}, {Int(2), Bin(c.value)}};
    recordNo = 2;
    LogLines().clear();
    KitRecordingSink sink;
    ASSERT_TRUE(Put(Request(), c.convert));
    EXPECT_EQ(sink.Count(), 0u);
    std::vector<uint8_t> record = Record(1);
    // The ID in front of the binary field: length 4, then 2 as a big-endian number.
    std::vector<uint8_t> expected = Field({4, 0, 0, 0, 2});
    expected.insert(expected.end(), c.field.begin(), c.field.end());
    EXPECT_EQ(record, expected);
    if (c.log.empty()) {
      EXPECT_TRUE(LogLines().empty());
    } else {
      std::string line = c.log;
      // Each log text that is not empty must contain %d; without it find gives npos and replace
      // throws.
      line.replace(line.find("%d"), 2, std::to_string(recordNo));
      EXPECT_EQ(LogLines(), std::vector<std::string>{line});
    }
  }
  // Without a log the same problems pass silently: no boxes either.
  state.rows = {{Int(1), Bin("HSRW" + dir / "none.bin")}};
  PutTableRequest quiet = Request();
  quiet.log = nullptr;
  KitRecordingSink sink;
  LogLines().clear();
  ASSERT_TRUE(Put(quiet));
  EXPECT_EQ(sink.Count(), 0u);
  EXPECT_EQ(Record(0), Field({4, 0, 0, 0, 1, 0xFF, 0, 0}));
}

// The text needs 8004 bytes, which together with the 60000-byte block exceeds 64 KB, though the
// block alone is accepted. Emptying the binary field brings the record down to 3 + 3 + 8001 bytes.
TEST_F(Writer, AnOversizedRecordDropsItsBinariesAndIsKept) {
  state.fields = {FieldInfo("DATA", kFieldBinary, 0, 0, 0), FieldInfo("NOTE", kFieldText, 9000, 0, 0)};
  state.rows = {{Bin(std::string(60000, 'v')), Text(std::string(8000, 'n'))}};
  ASSERT_TRUE(Put(Request()));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "A record size is more than maximum size (64KB), so skipped all BINARY TYPE fields. (Record#1)"}));
  std::vector<uint8_t> record = Record(0);
  ASSERT_EQ(record.size(), 3u + 3u + 8001u);
  // An empty binary, then the long form of the text length: 0x1F41 is 8001, the 8000 letters and
  // the NUL.
  EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 6), (std::vector<uint8_t>{0xFF, 0, 0, 0xFF, 0x1F, 0x41}));
}

TEST_F(Writer, AnEmptyTableIsHeaderAndTableInfoOnly) {
  state.fields = {FieldInfo("A", kFieldText, 5, 0, 0), FieldInfo("X", 42, 1, 0, 0)};
  KitRecordingSink sink;
  ASSERT_TRUE(Put(Request()));
  // Unlike the fatal errors, an unknown field type shows a box and the file is still written.
  EXPECT_EQ(sink.Count(), 1u);  // the unknown field type
  EXPECT_EQ(sink.LastText(), "Unknown field type\n\nPath: " + dir / "table.mdb");
  std::string file = kittest::ReadFile(dir / "table.pdb");
  // With no record entries the header and gap take 80 bytes; 34 + 2 * 44 bytes of table info
  // follow and end the file.
  ASSERT_EQ(file.size(), 80u + 34u + 88u);
  // Offset 52 of the header holds the position of the table info.
  EXPECT_EQ(PalmLoad32(reinterpret_cast<const uint8_t*>(file.data()) + 52), 80u);
  // Skips the header, the table info head, the first field's 44 bytes, then the second field's
  // 32-byte name and 2-byte width.
  EXPECT_EQ(file[80 + 34 + 44 + 34], 0);  // the unknown type's letter
}
