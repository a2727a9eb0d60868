// Table .PDB -> desktop table: fixtures made by Palm::PDB, every way a file
// can be cut or damaged, and the driver's failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "FakeTable.h"
#include "PdbTableReader.h"
#include "PdbTableWriter.h"
#include "kit/ByteOrder.h"
#include "kit/KitTestSupport.h"
#include "kit/RecordingSink.h"
#include "kit/TestCells.h"

using namespace bridgetest;
using namespace pdbbridge;
using namespace kittest::cells;

namespace {

// Feeds table .PDB files to GetTableFromPdb and checks what reaches a fake driver. TableInfo and
// Row lay out the bytes and PeerWrite has Palm::PDB write them to a file, so the reader is
// measured against another implementation; tests then cut or patch that file. The fixture writes a
// standard file before each test, and its Get passes a factory that counts the drivers made, which
// separates files refused early from failures of the driver. The fake's state carries over between
// calls of Get, so a test that needs fresh counters assigns a new one. The last test takes its
// file from the project's own writer instead.
std::string Hex(const std::vector<uint8_t>& v) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t c : v) {
    // High digit first, the order in which pack("H*") reads it: 0x4C becomes "4c".
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

// The members follow the order of a field entry in the file, which lets the tables below be
// written as plain rows.
struct FieldDef {
  const char* name;
  uint16_t width;
  char letter;
  uint8_t decimals;
  uint8_t flagByte;
};

std::vector<uint8_t> TableInfo(const std::vector<FieldDef>& fields) {
  BeBytes t;
  // The header takes 34 bytes and puts the field count at offset 12, which the damage test
  // patches. An empty string with a width writes that many zeros.
  t.str("LFTB").u16(0x0210).str("", 6).u16(static_cast<unsigned>(fields.size())).str("", 8).u32(0).str("", 8);
  // 32 + 2 + 1 + 1 + 1 + 1 + 6 makes 44 bytes per entry, so the nine standard fields give a block
  // of 34 + 396 = 430 bytes.
  for (const auto& f : fields) t.str(f.name, 32).u16(f.width).u8(static_cast<uint8_t>(f.letter)).u8(f.decimals).u8(f.flagByte).u8(0).str("", 6);
  return t.b;
}

// Writes a .PDB through Palm::PDB with the given app info and records.
void PeerWrite(const std::string& path, const std::vector<uint8_t>& appInfo, const std::vector<std::vector<uint8_t>>& records) {
  // All bytes go over as hex text, because a command line argument cannot contain a NUL; the
  // script packs them back.
  std::string cmd =
      "perl -MPalm::PDB -MPalm::Raw -e '$out=shift; $p=Palm::Raw->new; $p->{name}=\"EHNZ70100_T\";"
      " $p->{type}=\"TABL\"; $p->{creator}=\"HNZ7\"; $p->{appinfo}=pack(\"H*\", shift);"
      " push @{$p->{records}}, {data=>pack(\"H*\", $_), attributes=>{}, category=>0, id=>0} for @ARGV;"
      " $p->Write($out)' " + path + " " + Hex(appInfo);
  // An empty record is passed as a quoted empty argument. Without the quotes the shell would drop
  // it and the later records would move up.
  for (const auto& r : records) cmd += " " + (r.empty() ? std::string("\"\"") : Hex(r));
  int status = 0;
  kittest::Run(cmd + " 2>/dev/null", &status);
  // Ends only this function; the calling test is marked as failed but runs on.
  ASSERT_EQ(status, 0);
}

const std::vector<FieldDef> kFields = {
    {"NAME", 20, 'C', 0, 0}, {"QTY", 5, 'N', 0, 1}, {"BIG", 19, 'Q', 0, 0}, {"PRICE", 12, 'F', 2, 0},
    {"ON", 1, 'L', 0, 0},    {"DAY", 8, 'D', 0, 0}, {"AT", 8, 'T', 0, 0},   {"STAMP", 8, 'S', 0, 0},
    {"PIC", 0, 'G', 0, 0},
};

// Joins fields that already carry their length bytes. A record has no header or separator of its
// own.
std::vector<uint8_t> Row(std::initializer_list<std::vector<uint8_t>> fields) {
  std::vector<uint8_t> r;
  for (const auto& f : fields) r.insert(r.end(), f.begin(), f.end());
  return r;
}

class Reader : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test's body from running, so without the Perl module no test
    // of this fixture does anything.
    if (!kittest::HavePalmPdb()) GTEST_SKIP() << "perl with Palm::PDB (libpalm-pdb-perl) is not installed";
    // Record 0 plain; record 1 deleted; record 2 with a short-form 'G', a
    // 'N' of 8 bytes, a 'D' of 4 and empty fields.
    PeerWrite(pdb(), TableInfo(kFields),
              {Row({BeBytes().u8(4).str("abc").u8(0).b, BeBytes().u8(4).u32(static_cast<uint32_t>(-7)).b,
                    BeBytes().u8(8).u32(1).u32(2).b, BeBytes().u8(8).u32(0x40091EB8).u32(0x51EB851F).b,
                    BeBytes().u8(1).str("T").b, BeBytes().u8(8).str("20240131").b, BeBytes().u8(8).str("07:05:09").b,
                    BeBytes().u8(8).u32(0x00141801).u32(0x1F0C0000).b, BeBytes().u8(0xFF).u16(3).u8(0).str("xy").b}),
               Row({BeBytes().u8(2).str("d").u8(0).b, BeBytes().u8(0).b, BeBytes().u8(0).b, BeBytes().u8(0).b,
                    BeBytes().u8(0).b, BeBytes().u8(0).b, BeBytes().u8(0).b, BeBytes().u8(0).b, BeBytes().u8(0).b}),
               Row({BeBytes().u8(0).b, BeBytes().u8(8).u32(0).u32(5).b, BeBytes().u8(0).b, BeBytes().u8(0).b,
                    BeBytes().u8(0).b, BeBytes().u8(4).str("2024").b, BeBytes().u8(0).b, BeBytes().u8(0).b,
                    BeBytes().u8(3).u8(0).str("zz").b})});
    // Palm::PDB has no way to mark a record deleted: patch the attribute byte.
    std::string file = kittest::ReadFile(pdb());
    // The record list starts at byte 78 with 8 bytes per record: a 4-byte offset and then the
    // attributes. For record 1 that is byte 78 + 8 + 4 = 90, and the bit 0x80 marks it deleted.
    file[78 + 8 * 1 + 4] = static_cast<char>(0x80);
    kittest::WriteFile(pdb(), file);
  }

  std::string pdb() const { return dir / "EHNZ70100_T.PDB"; }
  bool Get(const std::string& path) {
    // Only this counter starts over on each call; state keeps what earlier calls left in it.
    made = 0;
    return GetTableFromPdb(path, dir / "table.mdb", [this] {
      ++made;
      return std::unique_ptr<CTableDriver>(std::make_unique<FakeTable>(state));
    });
  }

  kittest::TempDir dir;
  FakeTableState state;
  int made = 0;
};

}  // namespace

TEST_F(Reader, DecodesAPeerFileIntoTheDriver) {
  KitRecordingSink sink;
  ASSERT_TRUE(Get(pdb()));
  EXPECT_EQ(sink.Count(), 0u);
  ASSERT_EQ(state.added.size(), kFields.size());
  const uint8_t types[] = {kFieldText, kFieldNumeric, kFieldNumeric, kFieldNumeric, kFieldLogical,
                           kFieldDate, kFieldTime,    kFieldTimeStamp, kFieldBinary};
  for (size_t i = 0; i < kFields.size(); ++i) {
    EXPECT_STREQ(state.added[i].name, kFields[i].name);
    EXPECT_EQ(state.added[i].type, types[i]) << i;
    EXPECT_EQ(state.added[i].width, kFields[i].width) << i;
    EXPECT_EQ(state.added[i].decimals, kFields[i].decimals) << i;
    // Only the lowest bit of the flag byte is expected to arrive; QTY is the one field that sets
    // it.
    EXPECT_EQ(state.added[i].flags, kFields[i].flagByte & 1u) << i;
  }
  EXPECT_EQ(state.creates, 1);
  EXPECT_EQ(state.createdPath, dir / "table.mdb");
  EXPECT_EQ(state.closes, 1);
  ASSERT_EQ(state.written.size(), 2u);  // the deleted record is skipped
  const CellValueList& a = state.written[0];
  EXPECT_EQ(TextOf(a[0]), "abc");
  EXPECT_EQ(a[1].GetInt32(), -7);
  // The high word comes first: the words 1 and 2 make 4294967298.
  EXPECT_EQ(a[2].GetInt64(), (int64_t{1} << 32) + 2);
  EXPECT_DOUBLE_EQ(a[3].GetDouble(), 3.14);
  EXPECT_TRUE(a[4].GetBool());
  EXPECT_EQ(a[5].GetDate(), 20240131);
  EXPECT_EQ(a[6].GetTime(), 70509);
  EXPECT_EQ(a[7].GetTimestamp(), 0x001418011F0C0000ull);
  ASSERT_EQ(a[8].GetKind(), kCellBinary);
  // The field announces 3 bytes, and the first of them is not data, so 2 remain.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a[8].GetBinary()), a[8].GetLength()), "xy");
  const CellValueList& c = state.written[1];
  const uint8_t kinds[] = {kCellNull, kCellNull, kCellNull, kCellNull, kCellBool, kCellNull, kCellNull, kCellNull, kCellBinary};
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(c[i].GetKind(), kinds[i]) << i;  // wrong lengths read as null
  EXPECT_FALSE(c[4].GetBool());                                               // an empty logical is false
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c[8].GetBinary()), c[8].GetLength()), "zz");  // short-form 'G'
}

// Tries every length from 0 to one byte short of the whole. Even the last byte is missed, since
// the final field then reaches past its record.
TEST_F(Reader, EveryCutOfTheFileIsRefusedBeforeTheTableIsTouched) {
  const std::string good = kittest::ReadFile(pdb());
  for (size_t len = 0; len < good.size(); ++len) {
    kittest::WriteFile(dir / "cut.pdb", good.substr(0, len));
    // A new sink for each length makes the count of 1 mean one message per file.
    KitRecordingSink sink;
    ASSERT_FALSE(Get(dir / "cut.pdb")) << len;
    ASSERT_EQ(sink.Count(), 1u) << len;
    EXPECT_EQ(sink.LastText(), std::string(len == 0 ? "PDB file is empty" : "PDB file is damaged") +
                                   "\n\nPath: " + dir / "cut.pdb")
        << len;
    EXPECT_EQ(made, 0) << len;
  }
  EXPECT_EQ(state.creates, 0);
}

TEST_F(Reader, DamagedOffsetsAndLengthsAreRefused) {
  const std::string good = kittest::ReadFile(pdb());
  // Palm::PDB decides where the blocks go, so both offsets are read from the finished file, where
  // they are stored big-endian.
  const uint32_t appInfo = PalmLoad32(reinterpret_cast<const uint8_t*>(good.data()) + 52);
  const uint32_t rec0 = PalmLoad32(reinterpret_cast<const uint8_t*>(good.data()) + 78);
  struct Patch {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  // Each patch breaks one rule of the good file. The field count becomes 10 where the block holds
  // nine; 0x7F announces 127 bytes in a record of 63; 0xFF turns the next two characters, "ab",
  // into a length of 24930; and the record count becomes 4096 where the list has three.
  const Patch patches[] = {
      {"app info past the end", 52, {0x7F, 0, 0, 0}},
      {"no app info", 52, {0, 0, 0, 0}},
      {"a zero record offset", 78, {0, 0, 0, 0}},
      {"record offsets out of order", 78 + 8, {0, 0, 0, 1}},
      {"a record past the end", 78 + 16, {0x7F, 0, 0, 0}},
      {"more fields than TABLE_INFO holds", appInfo + 12, {0x00, 0x0A}},
      {"a field longer than its record", rec0, {0x7F}},
      {"a long form cut by the record's end", rec0, {0xFF}},
      {"more records than the list holds", 76, {0x10, 0x00}},
  };
  for (const auto& p : patches) {
    std::string bad = good;
    for (size_t i = 0; i < p.bytes.size(); ++i) bad[p.at + i] = static_cast<char>(p.bytes[i]);
    kittest::WriteFile(dir / "bad.pdb", bad);
    KitRecordingSink sink;
    EXPECT_FALSE(Get(dir / "bad.pdb")) << p.what;
    EXPECT_EQ(sink.LastText(), "PDB file is damaged\n\nPath: " + dir / "bad.pdb") << p.what;
    EXPECT_EQ(made, 0) << p.what;
  }
}

TEST_F(Reader, FilesThatCannotBeReadAreNamed) {
  // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a reader that
  // opened it that way would hang the test.
  ASSERT_EQ(mkfifo((dir / "fifo.pdb").c_str(), 0600), 0);
  kittest::WriteFile(dir / "empty.pdb", "");
  const std::pair<std::string, const char*> cases[] = {
      {dir / "missing.pdb", "Unable to open PDB file"},
      {dir.path(), "Unable to open PDB file"},
      {dir / "fifo.pdb", "Unable to open PDB file"},  // never blocks
      {dir / "empty.pdb", "PDB file is empty"},
  };
  // The directory and the FIFO exist, yet get the same message as the missing file; only a regular
  // file without content is called empty.
  for (const auto& [path, text] : cases) {
    KitRecordingSink sink;
    EXPECT_FALSE(Get(path)) << path;
    EXPECT_EQ(sink.LastText(), std::string(text) + "\n\nPath: " + path);
    EXPECT_EQ(made, 0);
  }
}

TEST_F(Reader, DriverFailuresEndTheCall) {
  {
    state.createFails = true;
    KitRecordingSink sink;
    EXPECT_FALSE(Get(pdb()));
    EXPECT_EQ(sink.LastText(), "Unable to create a new table in desktop file\n\nPath: " + pdb());
    // The driver is destroyed on the failing path too.
    EXPECT_EQ(state.deletes, 1);
  }
  {
    // Clears createFails as well as the counters, which would otherwise still include the first
    // block's driver.
    state = FakeTableState{};
    state.addFailsAt = 1;  // the second live row
    KitRecordingSink sink;
    EXPECT_FALSE(Get(pdb()));
    EXPECT_EQ(sink.Count(), 0u);  // the driver shows its own box
    // Record 1 is deleted and never reaches the driver, so the refused row is record 2 and only
    // record 0 was kept.
    EXPECT_EQ(state.written.size(), 1u);
    // After a failed row the driver is not closed, only destroyed.
    EXPECT_EQ(state.closes, 0);
    EXPECT_EQ(state.deletes, 1);
  }
}

TEST_F(Reader, UnknownLettersAndDeletedRecords) {
  std::vector<FieldDef> fields = {{"A", 5, 'C', 0, 0}, {"ODD", 3, 'Z', 0, 0}};
  std::vector<uint8_t> rec = Row({BeBytes().u8(2).str("a").u8(0).b, BeBytes().u8(2).str("zz").b});
  PeerWrite(dir / "odd.pdb", TableInfo(fields), {rec, rec});
  std::string file = kittest::ReadFile(dir / "odd.pdb");
  // The bits make 0xC3. The others must not hide the deleted bit, and record 0 must be skipped
  // without a message about its odd field.
  file[78 + 4] = static_cast<char>(0x80 | 0x40 | 0x03);  // deleted, whatever else is set
  kittest::WriteFile(dir / "odd.pdb", file);
  KitRecordingSink sink;
  ASSERT_TRUE(Get(dir / "odd.pdb"));
  // Once for the field entry, once for the one live record's field.
  EXPECT_EQ(sink.Count(), 2u);
  EXPECT_EQ(sink.LastText(), "Unknown field type\n\nPath: " + dir / "odd.pdb");
  // A field with an unknown letter is created as text and its cells arrive as null, so the columns
  // after it would keep their places and the call still succeeds.
  EXPECT_EQ(state.added[1].type, kFieldText);
  ASSERT_EQ(state.written.size(), 1u);
  EXPECT_EQ(state.written[0][1].GetKind(), kCellNull);

  // Every record deleted: the fields and no rows.
  file[78 + 8 + 4] = static_cast<char>(0x80);
  kittest::WriteFile(dir / "odd.pdb", file);
  // The row written by the first call is still in the state and would make the check for no rows
  // fail.
  state = FakeTableState{};
  ASSERT_TRUE(Get(dir / "odd.pdb"));
  EXPECT_EQ(state.added.size(), 2u);
  EXPECT_TRUE(state.written.empty());
  EXPECT_EQ(state.creates, 1);
}

TEST_F(Reader, WhatTheWriterWritesReadsBackTheSame) {
  FakeTableState source;
  source.fields = {FieldInfo("T", kFieldText, 300, 0, 0),   FieldInfo("N", kFieldNumeric, 9, 0, 0),
                   FieldInfo("Q", kFieldNumeric, 19, 0, 0), FieldInfo("F", kFieldNumeric, 12, 2, 0),
                   FieldInfo("L", kFieldLogical, 1, 0, 0),  FieldInfo("D", kFieldDate, 8, 0, 0),
                   FieldInfo("TM", kFieldTime, 8, 0, 0),    FieldInfo("S", kFieldTimeStamp, 8, 0, 0),
                   FieldInfo("G", kFieldBinary, 0, 0, 0)};
  // The first row uses extremes: 400 characters in a field declared 300 wide, which also need the
  // long form (401 = 0x0191 with the NUL), and the smallest int64. The second gives numeric fields
  // a kind other than their own, and nulls.
  source.rows = {{Text(std::string(400, 'q')), Int(-1), Int64(INT64_MIN), Dbl(-2.25), Bool(true), Date(99991231),
                  Time(235959), Stamp(0x0114180C1F173B3Bull), Bin(std::string("\0\1\2", 3))},
                 {Text("x"), Dbl(1e6), Int(12), Int(3), Bool(false), Null(), Null(), Null(), Null()}};
  PutTableRequest r;
  r.dbName = "RT";
  r.tablePath = dir / "in.mdb";
  r.pdbPath = dir / "rt.pdb";
  // The writer reads from source while Get fills the fixture's state, so the two sides cannot mix.
  // No log callback is passed.
  ASSERT_TRUE(PutTableToPdb(r, Factory(source), nullptr));
  ASSERT_TRUE(Get(dir / "rt.pdb"));
  ASSERT_EQ(state.written.size(), 2u);
  const CellValueList& a = state.written[0];
  // All 400 characters return: the declared width does not cut the text.
  EXPECT_EQ(TextOf(a[0]), std::string(400, 'q'));
  EXPECT_EQ(a[1].GetInt32(), -1);
  EXPECT_EQ(a[2].GetInt64(), INT64_MIN);
  EXPECT_EQ(a[3].GetDouble(), -2.25);
  EXPECT_TRUE(a[4].GetBool());
  EXPECT_EQ(a[5].GetDate(), 99991231);
  EXPECT_EQ(a[6].GetTime(), 235959);
  EXPECT_EQ(a[7].GetTimestamp(), 0x0114180C1F173B3Bull);
  // The binary begins with a NUL of its own, which must survive beside the extra byte in front of
  // the data.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a[8].GetBinary()), a[8].GetLength()), std::string("\0\1\2", 3));
  const CellValueList& b = state.written[1];
  EXPECT_EQ(b[1].GetInt32(), 1000000);  // a double in an 'N' field arrives as its int32
  EXPECT_EQ(b[2].GetInt64(), 12);
  // An int32 in an 'F' field comes back as a double, and the one in the 'Q' field above as an
  // int64: the field's letter decides the kind, not the cell that was written.
  EXPECT_EQ(b[3].GetDouble(), 3.0);
  EXPECT_FALSE(b[4].GetBool());
  // Covers the date, time and timestamp columns; the loop stops before the binary one.
  for (size_t i = 5; i < 8; ++i) EXPECT_EQ(b[i].GetKind(), kCellNull) << i;
}
