/*
 * Checks CDeskDBF from both sides: the bytes it writes are compared with strings built by hand,
 * and files assembled byte by byte in the manner of other programs are read through it. Writing
 * takes the order AddField, CreateTable, AddRecord, Close; reading opens the file, moves to a row
 * and then calls ReadRecord, often through a second driver object so that nothing but the file
 * links the two. The fixture gives a test its own directory and a sink that records error boxes.
 * Many checks therefore cover three things at once: the return value, the cells or bytes, and the
 * number of boxes shown.
 */
#include "DeskDBF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kit/KitTestSupport.h"
#include "kit/TestCells.h"
#include "kit/RecordingSink.h"
#include "kit/Timestamp.h"

using kittest::ReadFile;
using kittest::TempDir;
using kittest::WriteFile;
using namespace kittest::cells;

namespace {

// 2004-07-15 12:00 UTC: the header date is 2004-07-15 in any time zone
// within 11 hours of UTC.
time_t FixedClock() { return 1089892800; }


// A little-endian dBase file built byte by byte, for foreign fixtures.
struct RawDbf {
  // The length is one byte, as in a descriptor, so a field holds at most 255 characters.
  struct Field {
    std::string name;
    char letter;
    uint8_t length;
    uint8_t decimals;
  };
  // The memo tests set 0x8B for a dBase IV table with memos and 0x83 for a dBase III one.
  uint8_t version = 0x03;
  std::vector<Field> fields;
  // The strings go into the file unchecked: each must be as long as the field lengths add up to,
  // plus one, or the later records shift.
  std::vector<std::string> records;  // each with its deletion byte
  std::string afterTerminator;       // e.g. a 263-byte backlink
  bool endByte = true;
  int32_t countOverride = -1;

  std::string Bytes() const {
    // Starts at 1 for the deletion byte, so a single field of 3 characters gives records of 4.
    uint32_t rl = 1;
    for (const auto& f : fields) rl += f.length;
    // 33 is the 32-byte file header plus the 0x0D behind the descriptors. One field gives 65; two
    // fields with a 263-byte backlink give 64 + 33 + 263 = 360, stored as 68 01.
    uint32_t h = 32 * static_cast<uint32_t>(fields.size()) + 33 + static_cast<uint32_t>(afterTerminator.size());
    std::string out(32, '\0');
    out[0] = static_cast<char>(version);
    // The year counts from 1900, so these three bytes say 2004-07-15.
    out[1] = 104;
    out[2] = 7;
    out[3] = 15;
    uint32_t n = countOverride >= 0 ? static_cast<uint32_t>(countOverride) : static_cast<uint32_t>(records.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>(n >> (8 * i));
    out[8] = static_cast<char>(h & 0xFF);
    out[9] = static_cast<char>(h >> 8);
    out[10] = static_cast<char>(rl & 0xFF);
    out[11] = static_cast<char>(rl >> 8);
    for (const auto& f : fields) {
      std::string d(32, '\0');
      // A shorter name leaves NULs behind it, and a name of 11 bytes fills its place without a
      // terminator. Bytes 12 to 15 stay zero, so the table carries no kit marker and its fields
      // are typed by letter.
      std::memcpy(d.data(), f.name.data(), std::min<size_t>(11, f.name.size()));
      d[11] = f.letter;
      d[16] = static_cast<char>(f.length);
      d[17] = static_cast<char>(f.decimals);
      out += d;
    }
    out += '\x0D';
    out += afterTerminator;
    for (const auto& r : records) out += r;
    if (endByte) out += '\x1A';
    return out;
  }
};

// The head of a dBase IV memo entry: FF FF 08 00, then the entry's length
// (data + 8) little-endian.
std::string MemoHead(uint32_t total) {
  // The explicit 4 is needed because the literal holds a NUL: read as a C string it would end
  // after three bytes. For five bytes of data the caller passes 13, and 0D 00 00 00 follows.
  std::string h("\xFF\xFF\x08\x00", 4);
  for (int i = 0; i < 4; ++i) h += static_cast<char>(total >> (8 * i));
  return h;
}

// A table of memo block numbers (10-character fields) in the given version,
// one record per block text, each after a deletion byte.
std::string MemoTable(uint8_t version, std::vector<RawDbf::Field> fields, const std::vector<std::string>& records) {
  RawDbf raw;
  raw.version = version;
  raw.fields = std::move(fields);
  // The blank marks the record as live. The text behind it must already be padded to the field
  // lengths.
  for (const std::string& r : records) raw.records.push_back(" " + r);
  return raw.Bytes();
}

class DeskDbf : public testing::Test {
 protected:
  TempDir dir;
  // Tests that run several cases clear it before each one, so that a count belongs to a single
  // case.
  KitRecordingSink sink;
};

}  // namespace

// Header, descriptors and record bytes of a small table, exactly.
TEST_F(DeskDbf, WritesExactBytes) {
  CDeskDBF d;
  // Has to come before CreateTable, which writes the date into the header.
  d.SetClock(FixedClock);
  d.AddField(FieldInfo("NAME", kFieldText, 10, 0, 0));
  d.AddField(FieldInfo("PRICE", kFieldNumeric, 5, 2, 0));
  std::string path = dir / "t.dbf";
  ASSERT_TRUE(d.CreateTable(path, false));
  // 3.14159 is rounded to the field's two decimals and set to the right in five characters: "
  // 3.14". Text is set to the left and filled with blanks.
  ASSERT_TRUE(d.AddRecord({Text("Bolt"), Dbl(3.14159)}));
  ASSERT_TRUE(d.AddRecord({Null(), Null()}));
  d.Close();

  std::string expect;
  // The dBase version, then the fixed clock's date: 0x68 is 104, the years since 1900.
  expect += std::string("\x03\x68\x07\x0F", 4);
  expect += std::string("\x02\0\0\0", 4);
  // The header is 32 + 2 * 32 + 1 = 97 bytes long, and a record is 1 + 10 + 5 = 16. Both are
  // 16-bit little-endian numbers.
  expect += std::string("\x61\0\x10\0", 4);  // header 97, record 16
  expect += std::string(20, '\0');
  // Builds the 32 bytes of one descriptor. The kit's type and the letters M, F, L in bytes 12 to
  // 15 are what lets a reader tell kit types apart that share a dBase letter.
  auto descriptor = [](const char* name, char letter, uint8_t type, uint8_t len, uint8_t dec) {
    std::string d(32, '\0');
    std::memcpy(d.data(), name, std::strlen(name));
    d[11] = letter;
    d[12] = static_cast<char>(type);
    d[13] = 'M';
    d[14] = 'F';
    d[15] = 'L';
    d[16] = static_cast<char>(len);
    d[17] = static_cast<char>(dec);
    return d;
  };
  expect += descriptor("NAME", 'C', kFieldText, 10, 0);
  expect += descriptor("PRICE", 'N', kFieldNumeric, 5, 2);
  expect += '\x0D';
  expect += " Bolt       3.14";
  // The row of nulls is blank throughout: one blank for the live flag and 15 for the two fields.
  expect += std::string(16, ' ');
  expect += '\x1A';
  EXPECT_EQ(ReadFile(path), expect);
  EXPECT_EQ(sink.Count(), 0u);
}

TEST_F(DeskDbf, MemoFileLayoutAndBlocks) {
  CDeskDBF d;
  d.SetClock(FixedClock);
  // 300 characters are too many for a 'C' field here, so the text goes to the memo file and the
  // record keeps a block number.
  d.AddField(FieldInfo("NOTES", kFieldText, 300, 0, 0));
  std::string path = dir / "memos.dbf";
  ASSERT_TRUE(d.CreateTable(path, false));
  std::string long600(600, 'x');
  ASSERT_TRUE(d.AddRecord({Text(long600)}));
  ASSERT_TRUE(d.AddRecord({Text("short")}));
  ASSERT_TRUE(d.AddRecord({Null()}));
  d.Close();

  std::string dbf = ReadFile(path);
  EXPECT_EQ(static_cast<unsigned char>(dbf[0]), 0x8B);
  EXPECT_EQ(dbf[32 + 11], 'M');
  EXPECT_EQ(dbf[32 + 16], 10);
  // Records start at 32 + 32 + 1 = 65, and the three take 11 bytes each: the flag and a 10-digit
  // block number.
  std::string records = dbf.substr(65, 33);
  // The first memo takes 600 + 8 = 608 bytes and so blocks 1 and 2, which puts the next one at
  // block 3. The null row gets a block of its own too.
  EXPECT_EQ(records, " 0000000001 0000000003 0000000004");

  std::string dbt = ReadFile(dir / "memos.dbt");
  ASSERT_EQ(dbt.size(), 5u * 512);  // header, two blocks of 608 bytes, one each for the others
  // The memo file begins with the number of the next free block: 5, after the header in block 0
  // and memos in 1 to 4.
  EXPECT_EQ(dbt.substr(0, 4), std::string("\x05\0\0\0", 4));
  // The table's name without its extension, filled up to eight bytes with NULs.
  EXPECT_EQ(dbt.substr(8, 8), std::string("memos\0\0\0", 8));
  // The last two of these bytes are the block size, 00 02 for 512.
  EXPECT_EQ(dbt.substr(18, 4), std::string("\x02\x01\x00\x02", 4));
  EXPECT_EQ(dbt.substr(512, 8), std::string("\xFF\xFF\x08\x00\x60\x02\0\0", 8));  // 608
  EXPECT_EQ(dbt.substr(520, 600), long600);
  // The first memo ends at 512 + 608 = 1120; the rest of its second block, up to 1536, must be NUL
  // and not leftover data.
  EXPECT_EQ(dbt.substr(1120, 1024 - 608), std::string(1024 - 608, '\0'));
  EXPECT_EQ(dbt.substr(3 * 512, 13), std::string("\xFF\xFF\x08\x00\x0D\0\0\0short", 13));
  EXPECT_EQ(dbt.substr(4 * 512, 9), std::string("\xFF\xFF\x08\x00\x09\0\0\0\0", 9));  // null: one zero byte

  CDeskDBF r;
  ASSERT_TRUE(r.OpenForRead(path));
  ASSERT_EQ(r.GetRecordCount(), 3u);
  ASSERT_EQ(r.MoveFirst(), kMoveDone);
  EXPECT_EQ(TextOf(r.ReadRecord()[0]), long600);
  r.MoveNext();
  EXPECT_EQ(TextOf(r.ReadRecord()[0]), "short");
  r.MoveNext();
  // The single zero byte written for a null memo reads back as null, not as empty text.
  EXPECT_EQ(r.ReadRecord()[0].GetKind(), kCellNull);
  EXPECT_EQ(sink.Count(), 0u);
}

// Every kit type written and read back through the driver.
TEST_F(DeskDbf, RoundTripsEveryType) {
  std::string path = dir / "all.dbf";
  const uint64_t stamp = PackTimestamp({2004, 7, 15, 13, 45, 30});
  // Holds a NUL, a blank and the pair 1A 1A that ends a dBase III memo. The bytes survive only if
  // the memo is read by its stored length.
  std::string picture("\x00\x01\x02 \xFF\x1A\x1A", 7);
  {
    CDeskDBF d;
    d.AddField(FieldInfo("ITEM", kFieldText, 20, 0, 0));
    d.AddField(FieldInfo("QTY", kFieldNumeric, 9, 0, 0));
    d.AddField(FieldInfo("BIG", kFieldNumeric, 19, 0, 0));
    d.AddField(FieldInfo("PRICE", kFieldNumeric, 12, 4, 0));
    d.AddField(FieldInfo("ACTIVE", kFieldLogical, 1, 0, 0));
    d.AddField(FieldInfo("DAY", kFieldDate, 8, 0, 0));
    d.AddField(FieldInfo("AT", kFieldTime, 8, 0, 0));
    d.AddField(FieldInfo("STAMP", kFieldTimeStamp, 19, 0, 0));
    d.AddField(FieldInfo("PIC", kFieldBinary, 32767, 0, 0));
    d.AddField(FieldInfo("NOTE", kFieldText, 1000, 0, 0));
    ASSERT_TRUE(d.CreateTable(path, false));
    // Chosen for what may get lost on the way. The trailing blanks of "A-1  " and the CR of the
    // note do get lost. 9007199254740993 is 2^53 + 1, which a double cannot hold, so the value
    // would change if it passed through one.
    ASSERT_TRUE(d.AddRecord({Text("A-1  "), Int(-42), Int64(9007199254740993LL), Dbl(-1234.5678), Bool(true),
                             Date(20040715), Time(134530), Stamp(stamp), Bin(picture), Text("line1\r\nline2")}));
    ASSERT_TRUE(d.AddRecord({Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null()}));
    // A short row: the missing cells are written as nulls.
    ASSERT_TRUE(d.AddRecord({Text("short row")}));
    // Kind-aware numbers: a double into an integer field, an int32 into int64.
    ASSERT_TRUE(d.AddRecord({Text("kinds"), Dbl(2.5), Int(7), Int(3), Dbl(1.0)}));
    EXPECT_EQ(d.GetRecordCount(), 4u);
    d.Close();
  }
  CDeskDBF r;
  ASSERT_TRUE(r.Open(path, true));
  const FieldInfoList& f = r.GetFieldList();
  ASSERT_EQ(f.size(), 10u);
  struct Expect {
    const char* name;
    uint8_t type;
    uint16_t width;
    uint8_t decimals;
  };
  // Some widths differ from those given to AddField: DAY was added with 8 and reads as 10, and the
  // memo NOTE was added with 1000 and reads as 32767.
  const Expect fields[] = {
      {"ITEM", kFieldText, 20, 0},       {"QTY", kFieldNumeric, 9, 0},       {"BIG", kFieldNumeric, 19, 0},
      {"PRICE", kFieldNumeric, 12, 4},   {"ACTIVE", kFieldLogical, 1, 0},    {"DAY", kFieldDate, 10, 0},
      {"AT", kFieldTime, 8, 0},          {"STAMP", kFieldTimeStamp, 19, 0},  {"PIC", kFieldBinary, 32767, 0},
      {"NOTE", kFieldText, 32767, 0},
  };
  for (size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(fields[i].name);
    EXPECT_STREQ(f[i].name, fields[i].name);
    EXPECT_EQ(f[i].type, fields[i].type);
    EXPECT_EQ(f[i].width, fields[i].width);
    EXPECT_EQ(f[i].decimals, fields[i].decimals);
  }
  ASSERT_EQ(r.GetRecordCount(), 4u);
  ASSERT_EQ(r.MoveFirst(), kMoveDone);
  CellValueList row = r.ReadRecord();
  ASSERT_EQ(row.size(), 10u);
  EXPECT_EQ(TextOf(row[0]), "A-1");
  EXPECT_EQ(row[1].GetKind(), kCellInt32);
  EXPECT_EQ(row[1].GetInt32(), -42);
  EXPECT_EQ(row[2].GetKind(), kCellInt64);
  EXPECT_EQ(row[2].GetInt64(), 9007199254740993LL);
  EXPECT_EQ(row[3].GetKind(), kCellDouble);
  EXPECT_DOUBLE_EQ(row[3].GetDouble(), -1234.5678);
  EXPECT_TRUE(row[4].GetBool());
  EXPECT_EQ(row[5].GetDate(), 20040715);
  EXPECT_EQ(row[6].GetKind(), kCellTime);
  EXPECT_EQ(row[6].GetTime(), 134530);
  EXPECT_EQ(row[7].GetTimestamp(), stamp);
  ASSERT_EQ(row[8].GetLength(), picture.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(row[8].GetBinary()), 7), picture);
  EXPECT_EQ(TextOf(row[9]), "line1\nline2");

  // The row of nulls and the row with one cell are held to the same results, since missing cells
  // are stored as nulls.
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(r.MoveNext(), kMoveDone);
    row = r.ReadRecord();
    ASSERT_EQ(row.size(), 10u);
    EXPECT_EQ(row[0].GetKind(), i == 1 ? kCellText : kCellText);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(row[k].GetKind(), kCellNull) << k;
    // The logical field gives no null back: a null written there reads as false.
    EXPECT_EQ(row[4].GetKind(), kCellBool);
    EXPECT_FALSE(row[4].GetBool());
    for (int k = 5; k < 8; ++k) EXPECT_EQ(row[k].GetKind(), kCellNull) << k;
    // A null in a binary memo reads as a binary cell of length 0, while the text memo below gives
    // a null cell.
    EXPECT_EQ(row[8].GetKind(), kCellBinary);
    EXPECT_EQ(row[8].GetLength(), 0u);
    EXPECT_EQ(row[9].GetKind(), kCellNull);
  }
  r.MoveNext();
  row = r.ReadRecord();
  EXPECT_EQ(row[1].GetInt32(), 2);  // 2.5 rounds to even
  EXPECT_EQ(row[2].GetInt64(), 7);
  EXPECT_DOUBLE_EQ(row[3].GetDouble(), 3.0);
  EXPECT_TRUE(row[4].GetBool());
  EXPECT_EQ(sink.Count(), 0u);
}

TEST_F(DeskDbf, RefusesWidthsTheRecordCannotHold) {
  struct Case {
    const char* what;
    std::vector<FieldInfo> fields;
    const char* box;
  };
  // The header length is what overflows here: 32 + 2047 * 32 + 1 = 65537 does not fit into its 16
  // bits, though the records would have just 1 + 2047 = 2048 characters.
  std::vector<FieldInfo> many(2047, FieldInfo("F", kFieldLogical, 1, 0, 0));
  // Here it is the record: 1 + 260 * 253 = 65781 is more than the 65535 a 16-bit length can state.
  std::vector<FieldInfo> wide(260, FieldInfo("T", kFieldText, 253, 0, 0));
  const Case cases[] = {
      {"numeric 0", {FieldInfo("N0", kFieldNumeric, 0, 0, 0)},
       "Error: field \"N0\" is 0 characters wide; a dBase number field holds 1 to 19."},
      {"numeric 20", {FieldInfo("N20", kFieldNumeric, 20, 2, 0)},
       "Error: field \"N20\" is 20 characters wide; a dBase number field holds 1 to 19."},
      {"timestamp 25", {FieldInfo("TS", kFieldTimeStamp, 25, 0, 0)},
       "Error: field \"TS\" is 25 characters wide; a dBase number field holds 1 to 19."},
      {"too many fields", many, "too large: 2047 fields in records of 2048 characters"},
      {"record too long", wide, "too large: 260 fields in records of 65781 characters"},
      {"unset type", {FieldInfo("U", kFieldUnset, 5, 0, 0)}, "Error: field \"U\" has no dBase type."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sink.Clear();
    CDeskDBF d;
    for (const auto& f : c.fields) d.AddField(f);
    std::string path = dir / "refused.dbf";
    EXPECT_FALSE(d.CreateTable(path, false));
    // Counted over AddField and CreateTable together: one bad table shows one box.
    ASSERT_EQ(sink.Count(), 1u);
    EXPECT_NE(sink.LastText().find(c.box), std::string::npos) << sink.LastText();
    EXPECT_FALSE(std::filesystem::exists(path));
    // After a refused CreateTable there is no open table, so adding a row has to fail as well.
    EXPECT_FALSE(d.AddRecord({}));
  }
  // 65,535 characters is still a valid record.
  std::vector<FieldInfo> fits(259, FieldInfo("T", kFieldText, 253, 0, 0));
  // Completes the largest record: 1 + 259 * 253 + 7 = 65535.
  fits.push_back(FieldInfo("R", kFieldText, 7, 0, 0));
  CDeskDBF ok;
  for (const auto& f : fits) ok.AddField(f);
  sink.Clear();
  EXPECT_TRUE(ok.CreateTable(dir / "fits.dbf", false));
  EXPECT_EQ(sink.Count(), 0u);
}

TEST_F(DeskDbf, RefusesValuesThatDoNotFitAndWritesNothingOfTheRow) {
  std::string path = dir / "fit.dbf";
  CDeskDBF d;
  // Four characters with one decimal hold -9.9 up to 99.9.
  d.AddField(FieldInfo("N", kFieldNumeric, 4, 1, 0));
  d.AddField(FieldInfo("I", kFieldNumeric, 3, 0, 0));
  // A binary field is stored as a memo even at width 10, which is why the test also has a .dbt
  // file to watch.
  d.AddField(FieldInfo("B", kFieldBinary, 10, 0, 0));
  ASSERT_TRUE(d.CreateTable(path, false));
  struct Case {
    const char* what;
    CellValueList row;
    const char* box;
  };
  const char* fits = "Error: the value of field \"";
  std::string bigMemo(64512, 'm');
  // 123.4 and -10.0 need five characters where four fit, and 1000 needs four where three fit. The
  // text "12" would fit but is refused for its kind. In the memo case the first two cells are
  // good, so it shows that the row is checked as a whole before any of it is written.
  const Case cases[] = {
      {"double too wide", {Dbl(123.4), Int(1), Null()}, fits},
      {"negative too wide", {Dbl(-10.0), Int(1), Null()}, fits},
      {"integer too wide", {Dbl(1.0), Int(1000), Null()}, fits},
      {"NaN", {Dbl(std::nan("")), Int(1), Null()}, fits},
      {"infinity", {Dbl(INFINITY), Int(1), Null()}, fits},
      {"text under a number", {Text("12"), Int(1), Null()}, fits},
      {"int64 above int32 in a small field", {Dbl(1.0), Int64(5000000000LL), Null()}, fits},
      {"memo over 64511 bytes", {Dbl(1.0), Int(1), Bin(bigMemo)},
       "Error: the memo of field \"B\" is 64512 bytes long; at most 64511 fit."},
  };
  // Both files are read while the table is still open, so the comparison below covers what the
  // refused rows did and not what Close does.
  std::string before = ReadFile(path);
  std::string memoBefore = ReadFile(dir / "fit.dbt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sink.Clear();
    EXPECT_FALSE(d.AddRecord(c.row));
    ASSERT_EQ(sink.Count(), 1u);
    // Searching backwards from position 0 can match just the start of the text, so this demands
    // that the box begins with the expected words.
    EXPECT_EQ(sink.LastText().rfind(c.box, 0), 0u) << sink.LastText();
  }
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(ReadFile(dir / "fit.dbt"), memoBefore);
  EXPECT_EQ(d.GetRecordCount(), 0u);
  std::string biggest(64511, 'm');
  // Each value is at its limit: 99.9 fills four characters, -99 fills three, and the memo has the
  // full 64511 bytes.
  EXPECT_TRUE(d.AddRecord({Dbl(99.9), Int(-99), Bin(biggest)}));
  d.Close();
  CDeskDBF r;
  ASSERT_TRUE(r.OpenForRead(path));
  ASSERT_EQ(r.MoveFirst(), kMoveDone);
  const CellValueList& row = r.ReadRecord();
  ASSERT_EQ(row.size(), 3u);
  EXPECT_DOUBLE_EQ(row[0].GetDouble(), 99.9);
  EXPECT_EQ(row[1].GetInt32(), -99);
  EXPECT_EQ(row[2].GetLength(), 64511u);
}

TEST_F(DeskDbf, MovesAndCounts) {
  std::string path = dir / "moves.dbf";
  {
    CDeskDBF d;
    d.AddField(FieldInfo("N", kFieldNumeric, 3, 0, 0));
    ASSERT_TRUE(d.CreateTable(path, false));
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(d.AddRecord({Int(i)}));
    d.Close();
  }
  CDeskDBF r;
  ASSERT_TRUE(r.Open(path, true));
  EXPECT_EQ(r.MoveFirst(), kMoveDone);
  // The move is refused and the position stays on the first row.
  EXPECT_EQ(r.MovePrevious(), kMoveAtFirst);
  EXPECT_EQ(r.ReadRecord()[0].GetInt32(), 1);
  EXPECT_EQ(r.MoveNext(), kMoveDone);
  EXPECT_EQ(r.MoveNext(), kMoveDone);
  EXPECT_EQ(r.ReadRecord()[0].GetInt32(), 3);
  // The last row is known only after MoveLast: MoveNext goes past it.
  EXPECT_EQ(r.MoveNext(), kMoveDone);
  // Behind the last row ReadRecord gives an empty list, not the previous row again.
  EXPECT_TRUE(r.ReadRecord().empty());
  EXPECT_EQ(r.MoveLast(), kMoveDone);
  EXPECT_EQ(r.ReadRecord()[0].GetInt32(), 3);
  // Now that MoveLast has found the last row, MoveNext stops there and leaves the position
  // unchanged.
  EXPECT_EQ(r.MoveNext(), kMoveAtLast);
  EXPECT_EQ(r.ReadRecord()[0].GetInt32(), 3);
  EXPECT_EQ(r.MovePrevious(), kMoveDone);
  EXPECT_EQ(r.ReadRecord()[0].GetInt32(), 2);
  r.Close();

  CDeskDBF e;
  e.AddField(FieldInfo("N", kFieldNumeric, 3, 0, 0));
  ASSERT_TRUE(e.CreateTable(dir / "empty.dbf", false));
  e.Close();
  CDeskDBF er;
  ASSERT_TRUE(er.OpenForRead(dir / "empty.dbf"));
  EXPECT_EQ(er.GetRecordCount(), 0u);
  // Without rows all four moves fail, and the sink check at the end shows that this raises no box.
  // The parentheses around er.*move are needed because a call binds more tightly than the .*
  // operator.
  for (auto move : {&CDeskDBF::MoveFirst, &CDeskDBF::MoveLast, &CDeskDBF::MoveNext, &CDeskDBF::MovePrevious}) {
    EXPECT_EQ((er.*move)(), kMoveFailed);
  }
  // A driver that was not opened answers in the same quiet way.
  CDeskDBF closed;
  EXPECT_EQ(closed.MoveFirst(), kMoveFailed);
  EXPECT_TRUE(closed.ReadRecord().empty());
  EXPECT_EQ(sink.Count(), 0u);
}

// Foreign files: deleted records, values as other writers store them.
TEST_F(DeskDbf, ReadsForeignValues) {
  RawDbf raw;
  // 'F' is read as a number like 'N'. 'I' is expected to come back as text.
  raw.fields = {{"NAME", 'C', 6, 0}, {"N", 'N', 5, 0}, {"F", 'F', 6, 2}, {"OK", 'L', 1, 0},
                {"D", 'D', 8, 0},   {"T", 'C', 8, 0}, {"X", 'I', 4, 0}};
  // Joins the parts as they are, so each must have exactly its field's length; together with the
  // flag a record has 39 bytes.
  auto rec = [](std::initializer_list<std::string> parts) {
    std::string r;
    for (const auto& p : parts) r += p;
    return r;
  };
  // Two deleted records in a row make MoveNext skip more than one. The field that begins with a
  // NUL is built with an explicit length, because a plain literal would end there and the fields
  // behind it would shift.
  raw.records = {
      rec({" ", "abc  \r", " 42  ", "  1.50", "Y", "20040715", "13:45:30", "\x01\x02\x03\x04"}),
      rec({"*", "dead  ", "    0", "  0.00", "T", "20040101", "00:00:00", "    "}),
      rec({"*", "dead2 ", "    0", "  0.00", "T", "20040101", "00:00:00", "    "}),
      rec({" ", std::string("\0bc   ", 6), "*****", "  1.5 ", "y", "2004071x", "1:02 PM ", "    "}),
      rec({" ", "      ", "     ", "      ", "?", "        ", "        ", "    "}),
  };
  raw.endByte = false;  // a writer that leaves out the end byte
  WriteFile(dir / "foreign.dbf", raw.Bytes());

  CDeskDBF r;
  ASSERT_TRUE(r.OpenForRead(dir / "foreign.dbf"));
  EXPECT_EQ(r.GetRecordCount(), 3u);
  const FieldInfoList& f = r.GetFieldList();
  ASSERT_EQ(f.size(), 7u);
  EXPECT_EQ(f[2].type, kFieldNumeric);
  EXPECT_EQ(f[5].type, kFieldText);  // no marker: a time stored under 'C' is text
  EXPECT_EQ(f[6].type, kFieldText);
  ASSERT_EQ(r.MoveFirst(), kMoveDone);
  CellValueList row = r.ReadRecord();
  ASSERT_EQ(row.size(), 7u);
  EXPECT_EQ(TextOf(row[0]), "abc");  // CR removed, blanks trimmed
  EXPECT_EQ(row[1].GetInt32(), 42);
  EXPECT_DOUBLE_EQ(row[2].GetDouble(), 1.5);
  EXPECT_TRUE(row[3].GetBool());
  EXPECT_EQ(row[4].GetDate(), 20040715);
  EXPECT_EQ(TextOf(row[5]), "13:45:30");
  // Two deleted records are skipped; MoveNext goes on behind the one read.
  ASSERT_EQ(r.MoveNext(), kMoveDone);
  row = r.ReadRecord();
  ASSERT_EQ(row.size(), 7u);
  EXPECT_EQ(row[0].GetKind(), kCellNull);    // NUL first
  EXPECT_EQ(row[1].GetKind(), kCellNull);    // dBase overflow fill
  EXPECT_TRUE(row[3].GetBool());             // 'y'
  EXPECT_EQ(row[4].GetKind(), kCellNull);    // not 8 digits
  ASSERT_EQ(r.MoveNext(), kMoveDone);
  row = r.ReadRecord();
  ASSERT_EQ(row.size(), 7u);
  EXPECT_EQ(row[0].GetKind(), kCellText);  // blank text is empty text, not null
  EXPECT_EQ(row[0].GetLength(), 0u);
  EXPECT_EQ(row[1].GetKind(), kCellNull);  // blank number is null
  // The '?' for an unknown logical reads as false.
  EXPECT_FALSE(row[3].GetBool());
  EXPECT_EQ(row[4].GetKind(), kCellNull);
  EXPECT_EQ(r.MoveLast(), kMoveDone);  // no end byte: the last record is still found
  EXPECT_EQ(r.ReadRecord()[0].GetLength(), 0u);
  EXPECT_EQ(sink.Count(), 0u);
}

TEST_F(DeskDbf, ParsesTimesWithMarker) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  // Each text fills the 8 characters of the field, and a good value is the time as the number
  // HHMMSS: "1:02 PM " is 130200 and "12:00 AM" is 0. An hour of 24, an hour of 13 with PM,
  // single-digit minutes and stray letters make the time invalid.
  const Case cases[] = {
      {"13:45:30", true, 134530}, {"1:02 PM ", true, 130200}, {"12:00 AM", true, 0},     {"12:30 PM", true, 123000},
      {"9:05    ", true, 90500},  {"23:59:59", true, 235959}, {"24:00:00", false, 0},   {"13:00 PM", false, 0},
      {"1:2:3   ", false, 0},     {"ab:cd:ef", false, 0},     {"13:45:3x", false, 0},   {"        ", false, 0},
  };
  RawDbf raw;
  raw.fields = {{"T", 'C', 8, 0}};
  for (const auto& c : cases) raw.records.push_back(std::string(" ") + c.text);
  std::string bytes = raw.Bytes();
  // The first descriptor starts at byte 32, so this puts the kit's marker into its bytes 12 to 15.
  // With it the 'C' field is a time field; without it the same bytes would read as text.
  bytes[32 + 12] = kFieldTime;
  bytes[32 + 13] = 'M';
  bytes[32 + 14] = 'F';
  bytes[32 + 15] = 'L';
  WriteFile(dir / "times.dbf", bytes);
  CDeskDBF r;
  ASSERT_TRUE(r.OpenForRead(dir / "times.dbf"));
  ASSERT_EQ(r.GetFieldList()[0].type, kFieldTime);
  r.MoveFirst();
  // The records lie in the order of the cases, so the table moves one row on per case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CellValueList& row = r.ReadRecord();
    ASSERT_EQ(row.size(), 1u);
    if (c.ok) {
      EXPECT_EQ(row[0].GetKind(), kCellTime);
      EXPECT_EQ(row[0].GetTime(), c.value);
    } else {
      // A text that is no valid time gives a null cell, and the rows behind it are still read.
      EXPECT_EQ(row[0].GetKind(), kCellNull);
    }
    r.MoveNext();
  }
}

TEST_F(DeskDbf, LayoutByDescriptorLengthsAndBacklink) {
  // A 'C' field of length 254 (not a memo) before a numeric field, and a
  // 263-byte backlink after the descriptors.
  RawDbf raw;
  raw.version = 0x30;
  raw.fields = {{"LONGTEXT", 'C', 254, 0}, {"N", 'N', 4, 0}};
  // Puts the first record at byte 360. A reader that took the records to start right after the
  // 0x0D would land in the backlink; the header length has to decide.
  raw.afterTerminator = std::string(263, '\0');
  raw.records = {" " + std::string(250, 'a') + "bcd " + "  17"};
  WriteFile(dir / "long.dbf", raw.Bytes());
  CDeskDBF r;
  ASSERT_TRUE(r.OpenForRead(dir / "long.dbf"));
  ASSERT_EQ(r.GetFieldCount(), 2u);
  EXPECT_EQ(r.GetFieldList()[0].width, 254);
  r.MoveFirst();
  const CellValueList& row = r.ReadRecord();
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(TextOf(row[0]), std::string(250, 'a') + "bcd");
  // N begins at 1 + 254 = 255 in the record, so a wrong length for the long field before it would
  // show here.
  EXPECT_EQ(row[1].GetInt32(), 17);
}

TEST_F(DeskDbf, RefusesBadAndTruncatedFiles) {
  // Gives a fresh valid file of 70 bytes to damage: a 65-byte header, one record of 4 bytes and
  // the end byte.
  auto good = [] {
    RawDbf raw;
    raw.fields = {{"A", 'C', 3, 0}};
    raw.records = {" abc"};
    return raw.Bytes();
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string dbase7 = good();
  dbase7[0] = 0x04;
  std::string shortHeader = good();
  // No header can be shorter than 33 bytes, the fixed part and the 0x0D.
  shortHeader[8] = 20;
  shortHeader[9] = 0;
  std::string headerBeyond = good();
  // Setting the high byte turns the header length 65 into 0x1041 = 4161, far beyond the file's 70
  // bytes.
  headerBeyond[9] = 0x10;
  std::string noTerminator = good();
  // 32 + 32 = 64 is the place of the 0x0D behind the one descriptor.
  noTerminator[64] = 'X';
  std::string fieldsPastRecord = good();
  // The field needs 1 + 3 = 4 bytes, more than the 2 the record now claims.
  fieldsPastRecord[10] = 2;
  std::string zeroRecord = good();
  zeroRecord[10] = 0;
  const Case cases[] = {
      {"empty file", ""},
      {"shorter than a header", good().substr(0, 20)},
      {"dBase 7", dbase7},
      {"header length below 33", shortHeader},
      {"header beyond the file", headerBeyond},
      {"descriptors without 0x0D", noTerminator},
      {"fields past the record", fieldsPastRecord},
      {"record length 0", zeroRecord},
      {"cut inside the descriptors", good().substr(0, 50)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sink.Clear();
    WriteFile(dir / "bad.dbf", c.bytes);
    CDeskDBF r;
    EXPECT_FALSE(r.OpenForRead(dir / "bad.dbf"));
    EXPECT_EQ(sink.LastText(), "Error: could not open dBase file \"" + (dir / "bad.dbf") + "\".");
    // A failed open must not leave fields behind from a header read halfway.
    EXPECT_EQ(r.GetFieldCount(), 0u);
  }
  // Records cut short: the count stops at the last whole record.
  RawDbf raw;
  raw.fields = {{"A", 'C', 3, 0}};
  raw.records = {" abc", " def", " ghi"};
  raw.endByte = false;
  // Keeps 76 bytes: the 65-byte header, two whole records of 4 and three bytes of the last one.
  // The header still says 3 records, but the count has to follow the file's size.
  WriteFile(dir / "cut.dbf", raw.Bytes().substr(0, 34 + 32 + 4 + 4 + 2));
  CDeskDBF r;
  ASSERT_TRUE(r.OpenForRead(dir / "cut.dbf"));
  EXPECT_EQ(r.GetRecordCount(), 2u);
  EXPECT_EQ(r.MoveLast(), kMoveDone);
  EXPECT_EQ(TextOf(r.ReadRecord()[0]), "def");

  sink.Clear();
  CDeskDBF missing;
  EXPECT_FALSE(missing.OpenForRead(dir / "nothere.dbf"));
  EXPECT_EQ(sink.Count(), 1u);
  // With its extension the name has 264 bytes, more than the 255 that usual Linux file systems
  // allow.
  std::string longPath = dir.path() + "/" + std::string(260, 'x') + ".dbf";
  EXPECT_FALSE(missing.OpenForRead(longPath));
  CDeskDBF w;
  w.AddField(FieldInfo("A", kFieldText, 3, 0, 0));
  sink.Clear();
  EXPECT_FALSE(w.CreateTable(longPath, false));
  EXPECT_NE(sink.LastText().find("could not write dBase file"), std::string::npos);
}

TEST_F(DeskDbf, MemoErrorsGiveNullCellsAndOneBox) {
  // Gives each record its own index in the field N, so a test can see that the row is the right
  // one even when its memo fails. The index must stay below 10 to fit the two characters.
  auto table = [&](const std::string& name, uint8_t version, const std::vector<std::string>& blocks) {
    std::vector<std::string> records;
    for (size_t i = 0; i < blocks.size(); ++i) records.push_back(blocks[i] + " " + std::to_string(i));
    WriteFile(dir / (name + ".dbf"), MemoTable(version, {{"MEMO", 'M', 10, 0}, {"N", 'N', 2, 0}}, records));
  };
  std::string header(512, '\0');
  header[20] = 0;  // block size 0 means 512
  // dBase IV memo file named in upper case; block 1 good, 2 with a head below 8,
  // 3 declared longer than the file (what it holds is NUL: a null cell), 4 past
  // the end.
  std::string dbt = header + MemoHead(13) + "hello" + std::string(512 - 13, '\0') + MemoHead(7) +
                    std::string(504, '\0') + MemoHead(64520) + std::string(504, '\0');
  // The table is named .dbf and the memo file .DBT, so on a case-sensitive file system the driver
  // has to try the upper-case extension too.
  WriteFile(dir / "MEMO4.DBT", dbt);
  // The last record points to the good block again, to show that the failures before it do not
  // stop later memos from being read.
  table("MEMO4", 0x8B, {"         1", "         2", "         3", "         9", "         1"});
  CDeskDBF r;
  ASSERT_TRUE(r.OpenForRead(dir / "MEMO4.dbf"));
  r.MoveFirst();
  std::vector<std::string> got;
  for (int i = 0; i < 5; ++i) {
    const CellValueList& row = r.ReadRecord();
    ASSERT_EQ(row.size(), 2u);  // one cell per field, whatever the memo
    EXPECT_EQ(row[1].GetInt32(), i);
    got.push_back(row[0].GetKind() == kCellNull ? "null" : TextOf(row[0]));
    r.MoveNext();
  }
  EXPECT_EQ(got, (std::vector<std::string>{"hello", "null", "null", "null", "hello"}));
  // Three cells came back null, yet a single box was shown for this open table.
  ASSERT_EQ(sink.Count(), 1u);
  EXPECT_EQ(sink.LastText(),
            "Error: could not read the memo of field \"MEMO\" in dBase file \"" + (dir / "MEMO4.dbf") + "\".");

  // dBase III memo: 512-byte blocks, data up to 1A 1A; a single 1A is kept.
  sink.Clear();
  // Behind the 512-byte header block 1 holds 4 + 5 bytes of text and marks plus 503 of filler,
  // exactly 512, so that "end" starts block 2.
  std::string dbt3 = std::string(512, '\0') + "one\x1A" + "two\x1A\x1A" + std::string(503, 'z') + "end";
  WriteFile(dir / "memo3.dbt", dbt3);
  // A block number may have its blanks on either side; one that is all blank means no memo and
  // reads as null without a box.
  table("memo3", 0x83, {"1         ", "         2", "          "});
  CDeskDBF r3;
  ASSERT_TRUE(r3.OpenForRead(dir / "memo3.dbf"));
  r3.MoveFirst();
  EXPECT_EQ(TextOf(r3.ReadRecord()[0]), "one\x1Atwo");
  r3.MoveNext();
  EXPECT_EQ(TextOf(r3.ReadRecord()[0]), "end");  // up to the end of the file
  r3.MoveNext();
  EXPECT_EQ(r3.ReadRecord()[0].GetKind(), kCellNull);
  EXPECT_EQ(sink.Count(), 0u);

  // No memo file at all.
  table("nomemo", 0x8B, {"         1"});
  CDeskDBF rn;
  // A missing memo file does not keep the table from opening; the box and the null cell come when
  // the memo is read.
  ASSERT_TRUE(rn.OpenForRead(dir / "nomemo.dbf"));
  rn.MoveFirst();
  EXPECT_EQ(rn.ReadRecord()[0].GetKind(), kCellNull);
  EXPECT_EQ(sink.Count(), 1u);
}

// Memos of other programs longer than the format's 64511 bytes read as their
// first 64511 bytes; a declared length past the end of the memo file reads
// what the file holds.
TEST_F(DeskDbf, LongAndShortForeignMemosReadAsMuchAsFits) {
  auto table = [&](const std::string& name, uint8_t version, const std::vector<std::string>& blocks) {
    WriteFile(dir / (name + ".dbf"), MemoTable(version, {{"MEMO", 'M', 10, 0}}, blocks));
  };
  std::string text(70000, 'a');
  // A repeating alphabet, unlike one repeated letter, shows it when bytes are skipped or read
  // twice at a block border.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  const std::string first = text.substr(0, CDeskDBF::kMaxMemo);

  // dBase IV: block 1 holds all 70000 bytes; the last block declares 1000
  // bytes of which the file holds 300.
  std::string dbt4 = std::string(512, '\0') + MemoHead(70000 + 8) + text;
  // Fills up to a whole block so that the next memo starts on a border: 512 + 8 + 70000 = 70520
  // bytes become 70656, which makes the next block number 138.
  dbt4.resize((dbt4.size() + 511) / 512 * 512, '\0');
  const uint32_t last = static_cast<uint32_t>(dbt4.size() / 512);
  dbt4 += MemoHead(1000 + 8) + text.substr(0, 300);
  WriteFile(dir / "long4.dbt", dbt4);
  // The second block number is set to the right in its 10 characters: seven blanks and "138".
  table("long4", 0x8B, {"         1", std::string(10 - std::to_string(last).size(), ' ') + std::to_string(last)});
  // dBase III: 70000 bytes without the 1A 1A end mark.
  WriteFile(dir / "long3.dbt", std::string(512, '\0') + text);
  table("long3", 0x83, {"         1"});

  struct Case {
    const char* table;
    std::vector<std::string> memos;
  } cases[] = {{"long4", {first, text.substr(0, 300)}}, {"long3", {first}}};
  for (const Case& c : cases) {
    CDeskDBF r;
    ASSERT_TRUE(r.OpenForRead(dir / (std::string(c.table) + ".dbf"))) << c.table;
    ASSERT_EQ(r.MoveFirst(), kMoveDone);
    for (const std::string& memo : c.memos) {
      EXPECT_EQ(TextOf(r.ReadRecord()[0]), memo) << c.table;
      r.MoveNext();
    }
  }
  // Neither a memo cut at the limit nor one cut short by the end of the file counts as an error.
  EXPECT_EQ(sink.Count(), 0u) << sink.LastText();
}

TEST_F(DeskDbf, OpenForReadChangesNothing) {
  std::string path = dir / "keep.dbf";
  {
    // The block ends the writer's life before the files are read as the reference for the
    // comparison.
    CDeskDBF d;
    d.AddField(FieldInfo("M", kFieldText, 400, 0, 0));
    ASSERT_TRUE(d.CreateTable(path, false));
    ASSERT_TRUE(d.AddRecord({Text("memo")}));
    d.Close();
  }
  std::string before = ReadFile(path);
  std::string memoBefore = ReadFile(dir / "keep.dbt");
  {
    CDeskDBF r;
    ASSERT_TRUE(r.OpenForRead(path));
    r.MoveFirst();
    EXPECT_EQ(TextOf(r.ReadRecord()[0]), "memo");
    // A table opened for reading refuses new rows.
    EXPECT_FALSE(r.AddRecord({Text("x")}));
  }
  {
    CDeskDBF rw;  // opened for writing without CreateTable: Close writes nothing
    ASSERT_TRUE(rw.Open(path, false));
    // Opening for writing does not load the fields of the file, so there is no layout a row could
    // be written with.
    EXPECT_EQ(rw.GetFieldCount(), 0u);
    EXPECT_FALSE(rw.AddRecord({Text("x")}));
  }
  // Compared after both drivers are destroyed, so a write made while closing would show up as
  // well.
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(ReadFile(dir / "keep.dbt"), memoBefore);
}

TEST_F(DeskDbf, TableFileNames) {
  CDeskDBF d;
  // The given extension replaces ".x", the blank becomes an underscore and the letters become
  // upper case. The next two lines show another forbidden character turned into 0 and a long name
  // cut to eight characters.
  EXPECT_EQ(d.MakeTableFileName("cust tbl.x", "DBF"), "CUST_TBL.DBF");
  EXPECT_EQ(d.MakeTableFileName("a*b", "DBF"), "A0B.DBF");
  EXPECT_EQ(d.MakeTableFileName("customers", "DBF"), "CUSTOMER.DBF");
  struct Case {
    const char* name;
    bool valid;
  };
  // Lower case is accepted, and so is the table's own extension in either case. A blank, a
  // different extension or a ninth character makes the name invalid.
  const Case cases[] = {{"CUSTOMER", true}, {"cust_tbl.dbf", true}, {"CUST TBL", false},
                        {"customers", false}, {"a.b", false},       {"x.DBF", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Clear();
    EXPECT_EQ(d.IsValidTableFileName(c.name, "DBF", false), c.valid);
    EXPECT_EQ(sink.Count(), 0u);
  }
  // An empty name is invalid but shows no box, even when boxes are asked for.
  EXPECT_FALSE(d.IsValidTableFileName("", "DBF", true));
  EXPECT_EQ(sink.Count(), 0u);
  EXPECT_FALSE(d.IsValidTableFileName("customers", "DBF", true));
  ASSERT_EQ(sink.Count(), 1u);
  EXPECT_EQ(sink.LastText().rfind("Error: table filenames must be at most 8 characters long", 0), 0u);
  // The box repeats the name in upper case, although it was given in lower case.
  EXPECT_NE(sink.LastText().find("CUSTOMERS (bad - 'CUSTOMERS' is too long)\n"), std::string::npos);
  EXPECT_EQ(d.GetDescription(), "dBase V (*.dbf)");
  EXPECT_EQ(d.GetExtension(), "DBF");
  EXPECT_FALSE(d.GetDriverFlag());
}
