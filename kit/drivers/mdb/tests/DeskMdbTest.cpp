/*
 * Checks the exchange table driver from outside, by comparing what it writes with what the sqlite3
 * tool sees, and what the tool writes with what the driver reads. The fixture gives each test its
 * own folder and a sink for message boxes, so a test can check the result, the file content and
 * the error text together. A write test sets the fields, creates the table, adds rows and closes
 * before the tool looks, because the open fill locks the file. Two groups need no file: the
 * Windows-1252 conversion and the mapping between fields and declared column types.
 */
#include "DeskMDB.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "Cp1252.h"
#include "kit/KitTestSupport.h"
#include "kit/TestCells.h"
#include "kit/RecordingSink.h"
#include "kit/Timestamp.h"

using kittest::ReadFile;
using kittest::TempDir;
using kittest::WriteFile;
using namespace kittest::cells;

namespace {


// Shared ground for the tests that need files: a folder, a box recorder and a way to run SQL that
// does not go through the driver, so that a driver error cannot hide itself by being made on both
// sides.
class DeskMdb : public testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so a missing tool gives this one
  // message and not a string of puzzling mismatches.
  void SetUp() override { ASSERT_TRUE(kittest::HaveTool("sqlite3")) << "sqlite3 is missing: run scripts/deps.sh"; }

  // Runs SQL through the sqlite3 tool; returns its output.
  std::string Sql(const std::string& file, const std::string& sql, int* status = nullptr) {
    // The SQL goes through a file, so quotes and non-ASCII bytes in it need no shell escaping.
    // Each call overwrites the previous script.
    WriteFile(dir / "script.sql", sql);
    // Error output is merged into the result, which is how tests find texts such as "database is
    // locked". The paths stand in single quotes, so a file name used here must not contain one.
    return kittest::Run("sqlite3 -batch '" + file + "' < '" + (dir / "script.sql") + "' 2>&1", status);
  }

  // The exchange table of the handheld's item list.
  static void AddItemFields(CDeskMDB& d) {
    d.AddField(FieldInfo("ITEM", kFieldText, 20, 0, 0));
    // A width of 300 is past the VARCHAR limit of 253, so this column is declared LONGTEXT.
    d.AddField(FieldInfo("DESC", kFieldText, 300, 0, 0));
    d.AddField(FieldInfo("QTY", kFieldNumeric, 9, 0, 0));
    // Twelve digits do not fit a 32-bit integer, so this column becomes I64TEXT, while QTY with
    // nine digits stays INTEGER.
    d.AddField(FieldInfo("BIG", kFieldNumeric, 12, 0, 0));
    // Decimals select DOUBLE whatever the width is.
    d.AddField(FieldInfo("PRICE", kFieldNumeric, 12, 4, 0));
    d.AddField(FieldInfo("Edit", kFieldLogical, 1, 0, 0));
    d.AddField(FieldInfo("DAY", kFieldDate, 10, 0, 0));
    d.AddField(FieldInfo("AT", kFieldTime, 11, 0, 0));
    d.AddField(FieldInfo("STAMP", kFieldTimeStamp, 19, 0, 0));
    d.AddField(FieldInfo("PIC", kFieldBinary, 32767, 0, 0));
  }

  TempDir dir;
  // Receives the message boxes. Most tests end by checking that its count is zero, so an
  // unexpected box fails them even when the data is right.
  KitRecordingSink sink;
};

}  // namespace

TEST(Cp1252, AllBytesRoundTripAndInvalidUtf8BecomesQuestionMarks) {
  std::string all;
  // Starts at 0, so the NUL byte is part of the round trip. The strings are therefore compared as
  // std::string and not as C strings.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(Cp1252ToUtf8("\x9F"), "\xC5\xB8");
  // Byte 81 has no character in Windows-1252. It maps to the control character U+0081, and without
  // such a mapping the round trip above would lose the byte.
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xC2\x81");
  EXPECT_EQ(Cp1252ToUtf8("Caf\xE9"), "Caf\xC3\xA9");
  struct Case {
    const char* utf8;
    const char* bytes;
  };
  const Case cases[] = {
      {"\xE2\x82\xAC 5", "\x80 5"},
      {"\xE2\x80\x94", "\x97"},        // em dash
      {"\xE4\xB8\xAD", "?"},           // not in the table
      {"\xF0\x9F\x98\x80", "?"},       // beyond the BMP
      {"\xC3", "?"},                   // cut sequence
      {"\xC0\xAF", "??"},              // overlong
      {"\xED\xA0\x80", "???"},         // surrogate
      {"\xE2\x82", "??"},              // cut inside
      {"a\xFF" "b", "a?b"},
      {"\xF4\x90\x80\x80", "????"},    // beyond U+10FFFF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.bytes);
  }
}

TEST(DeskMdbTypes, DeclarationsAndTheirReading) {
  struct Case {
    FieldInfo field;
    const char* declaration;
    uint8_t type;
    uint16_t width;
    uint8_t decimals;
  };
  // The rows sit on the limits: text turns from VARCHAR to LONGTEXT between 253 and 254. Reading
  // back does not restore the field as it was defined: a 12-digit number returns with width 19, an
  // 8.2 number as 19 with 7 decimals, and a date of width 8 as 10. An unset type has an empty
  // declaration and reads as text of 255.
  const Case cases[] = {
      {FieldInfo("a", kFieldText, 253, 0, 0), "VARCHAR(253) COLLATE NOCASE", kFieldText, 253, 0},
      {FieldInfo("a", kFieldText, 254, 0, 0), "LONGTEXT COLLATE NOCASE", kFieldText, 32767, 0},
      {FieldInfo("a", kFieldNumeric, 9, 0, 0), "INTEGER", kFieldNumeric, 9, 0},
      {FieldInfo("a", kFieldNumeric, 12, 0, 0), "I64TEXT(12)", kFieldNumeric, 19, 0},
      {FieldInfo("a", kFieldNumeric, 8, 2, 0), "DOUBLE", kFieldNumeric, 19, 7},
      {FieldInfo("a", kFieldLogical, 1, 0, 0), "BOOLEAN NOT NULL DEFAULT 0", kFieldLogical, 1, 0},
      {FieldInfo("a", kFieldDate, 8, 0, 0), "DATE", kFieldDate, 10, 0},
      {FieldInfo("a", kFieldTime, 8, 0, 0), "TIME", kFieldTime, 11, 0},
      {FieldInfo("a", kFieldTimeStamp, 8, 0, 0), "TIMESTAMP", kFieldTimeStamp, 19, 0},
      {FieldInfo("a", kFieldBinary, 8, 0, 0), "BLOB", kFieldBinary, 32767, 0},
      {FieldInfo("a", kFieldUnset, 8, 0, 0), "", kFieldText, 255, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.declaration);
    EXPECT_EQ(CDeskMDB::ColumnDeclaration(c.field), c.declaration);
    // The engine reports the type name without the constraints.
    std::string typeName = c.declaration;
    // When the suffix is absent, find gives npos and substr keeps the whole string, so both cuts
    // can run on every case. "BOOLEAN NOT NULL DEFAULT 0" becomes "BOOLEAN" and "DATE" stays as it
    // is.
    typeName = typeName.substr(0, typeName.find(" COLLATE"));
    typeName = typeName.substr(0, typeName.find(" NOT NULL"));
    // A fresh field for each case, so a value that MapDeclaredType failed to set could not pass on
    // the strength of the case before.
    FieldInfo f;
    CDeskMDB::MapDeclaredType(typeName, f);
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.decimals, c.decimals);
  }
  struct Foreign {
    const char* declaration;
    uint8_t type;
    uint16_t width;
    uint8_t decimals;
  };
  // Type names match in either case. A text length is taken from the brackets, becomes 32767 when
  // absent and is capped there, so VARCHAR(99999) gives 32767. DECIMAL(10,2) ignores its brackets
  // and reads as 19 with 7 decimals. DATETIME gives a plain date field, unlike TIMESTAMP.
  const Foreign foreign[] = {
      {"bigint", kFieldNumeric, 19, 0},       {"INT8", kFieldNumeric, 19, 0},
      {"int", kFieldNumeric, 9, 0},           {"MEDIUMINT", kFieldNumeric, 9, 0},
      {"Real", kFieldNumeric, 19, 7},         {"FLOAT", kFieldNumeric, 19, 7},
      {"DOUBLE PRECISION", kFieldNumeric, 19, 7}, {"boolean", kFieldLogical, 1, 0},
      {"DATETIME", kFieldDate, 10, 0},        {"NVARCHAR(30)", kFieldText, 30, 0},
      {"CHAR(5)", kFieldText, 5, 0},          {"VARCHAR", kFieldText, 32767, 0},
      {"TEXT", kFieldText, 32767, 0},         {"CLOB", kFieldText, 32767, 0},
      {"MEMO", kFieldText, 32767, 0},         {"LONGBLOB", kFieldBinary, 32767, 0},
      {"NUMERIC", kFieldNumeric, 19, 7},      {"DECIMAL(10,2)", kFieldNumeric, 19, 7},
      {"", kFieldText, 255, 0},               {"VARCHAR(99999)", kFieldText, 32767, 0},
  };
  for (const auto& c : foreign) {
    SCOPED_TRACE(c.declaration);
    FieldInfo f;
    CDeskMDB::MapDeclaredType(c.declaration, f);
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.decimals, c.decimals);
  }
}

// A table written by the driver, read by the sqlite3 tool and read back.
TEST_F(DeskMdb, WritesAnExchangeTableTheSqliteToolReads) {
  std::string path = dir / "ItemList.MDB";
  const uint64_t stamp = PackTimestamp({2004, 7, 15, 13, 45, 30});
  // The explicit length is needed because the first byte is NUL; without it the string would be
  // empty.
  std::string picture("\x00\x01\xFF\x1A", 4);
  {
    CDeskMDB d;
    AddItemFields(d);
    ASSERT_TRUE(d.CreateTable(path, false));
    ASSERT_TRUE(d.AddRecord({Text("A-1"), Text("Caf\xE9 \x80 5"), Int(-5), Int64(-5), Dbl(2.5), Bool(true),
                             Date(20040715), Time(134530), Stamp(stamp), Bin(picture)}));
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. It comes back
    // intact only if no step on the way uses a double.
    ASSERT_TRUE(d.AddRecord({Text("B-2"), Null(), Null(), Int64(9007199254740993LL), Null(), Null(), Null(), Null(),
                             Null(), Null()}));
    ASSERT_TRUE(d.AddRecord({Text("C-3")}));  // a short row: the rest NULL, Edit 0
    EXPECT_EQ(d.GetRecordCount(), 3u);
    d.Close();
  }
  EXPECT_EQ(sink.Count(), 0u);
  int status = 0;
  std::string schema = Sql(path, ".schema\n", &status);
  ASSERT_EQ(status, 0) << schema;
  // The sqlite3 shell itself adds IF NOT EXISTS when it prints a table whose stored name is
  // quoted, so these words do not come from the driver.
  EXPECT_EQ(schema,
            "CREATE TABLE IF NOT EXISTS \"LFTable\"(\"ITEM\" VARCHAR(20) COLLATE NOCASE, \"DESC\" LONGTEXT COLLATE "
            "NOCASE, \"QTY\" INTEGER, \"BIG\" I64TEXT(12), \"PRICE\" DOUBLE, \"Edit\" BOOLEAN NOT NULL DEFAULT 0, "
            "\"DAY\" DATE, \"AT\" TIME, \"STAMP\" TIMESTAMP, \"PIC\" BLOB);\n");
  // typeof shows how a value is stored and not just how it prints: BIG must be text to keep all
  // its digits. DESC needs quotes because it is an SQL keyword. The search for 'a-1' finds "A-1"
  // only through the NOCASE collation, and the search for Edit = 1 shows that true is stored as
  // the number 1.
  std::string rows = Sql(path,
                         ".mode list\nPRAGMA integrity_check;\n"
                         "SELECT ITEM, \"DESC\", QTY, typeof(QTY), BIG, typeof(BIG), PRICE, Edit, DAY, AT, STAMP, "
                         "hex(PIC), typeof(PIC) FROM LFTable ORDER BY rowid;\n"
                         "SELECT count(*) FROM LFTable WHERE ITEM = 'a-1';\n"
                         "SELECT count(*) FROM LFTable WHERE Edit = 1;\n");
  EXPECT_EQ(rows,
            "ok\n"
            "A-1|Caf\xC3\xA9 \xE2\x82\xAC 5|-5|integer|-5|text|2.5|1|2004-07-15|13:45:30|2004-07-15 13:45:30|0001FF1A|"
            "blob\n"
            "B-2|||null|9007199254740993|text||0|||||blob\n"  // a Binary without block: an empty blob
            "C-3|||null||null||0|||||blob\n"
            "1\n1\n");

  CDeskMDB r;
  ASSERT_TRUE(r.OpenForRead(path));
  const FieldInfoList& f = r.GetFieldList();
  ASSERT_EQ(f.size(), 10u);
  // These are the widths derived from the declared types, not those given to AddField: BIG was
  // defined with 12 and returns as 19, DESC with 300 and returns as 32767.
  const std::pair<uint8_t, uint16_t> widths[] = {{kFieldText, 20},    {kFieldText, 32767},    {kFieldNumeric, 9},
                                                 {kFieldNumeric, 19}, {kFieldNumeric, 19},    {kFieldLogical, 1},
                                                 {kFieldDate, 10},    {kFieldTime, 11},       {kFieldTimeStamp, 19},
                                                 {kFieldBinary, 32767}};
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(f[i].type, widths[i].first) << i;
    EXPECT_EQ(f[i].width, widths[i].second) << i;
  }
  EXPECT_STREQ(f[5].name, "Edit");
  ASSERT_EQ(r.GetRecordCount(), 3u);
  ASSERT_EQ(r.MoveFirst(), kMoveDone);
  // A copy, since ReadRecord returns a reference and the row should not depend on later calls to
  // the driver.
  CellValueList row = r.ReadRecord();
  ASSERT_EQ(row.size(), 10u);
  EXPECT_EQ(TextOf(row[0]), "A-1");
  EXPECT_EQ(TextOf(row[1]), "Caf\xE9 \x80 5");
  EXPECT_EQ(row[2].GetKind(), kCellInt32);
  EXPECT_EQ(row[2].GetInt32(), -5);
  EXPECT_EQ(row[3].GetKind(), kCellInt64);
  EXPECT_EQ(row[3].GetInt64(), -5);
  EXPECT_EQ(row[4].GetDouble(), 2.5);
  EXPECT_TRUE(row[5].GetBool());
  EXPECT_EQ(row[6].GetDate(), 20040715);
  EXPECT_EQ(row[7].GetTime(), 134530);
  EXPECT_EQ(row[8].GetTimestamp(), stamp);
  // Fatal, because the next line reads four bytes from the block and must not run on a shorter
  // one.
  ASSERT_EQ(row[9].GetLength(), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(row[9].GetBinary()), 4), picture);
  ASSERT_EQ(r.MoveNext(), kMoveDone);
  row = r.ReadRecord();
  EXPECT_EQ(row[3].GetInt64(), 9007199254740993LL);  // above 2^53, exact
  EXPECT_EQ(row[1].GetKind(), kCellNull);
  EXPECT_EQ(row[5].GetKind(), kCellBool);
  EXPECT_FALSE(row[5].GetBool());
  // The null cell was stored as an empty blob, so a binary field returns as a binary cell of
  // length 0 and not as null.
  EXPECT_EQ(row[9].GetKind(), kCellBinary);
  EXPECT_EQ(row[9].GetLength(), 0u);
  EXPECT_EQ(sink.Count(), 0u);
}

// Files made by the sqlite3 tool, with types and values this driver never writes.
TEST_F(DeskMdb, ReadsForeignTables) {
  std::string path = dir / "foreign.mdb";
  int status = 0;
  // SQLite enforces neither declared lengths nor most declared types, so 50 characters go into
  // NVARCHAR(10), 2.5 stays a fraction in an INTEGER column and a blob can sit in a DECIMAL one.
  // The driver has to bring such values into the field's type when it reads them.
  std::string out = Sql(path,
                        "CREATE TABLE LFTable(t VARCHAR(40), cut NVARCHAR(10), n INTEGER, w BIGINT, d DECIMAL(10,2),"
                        " b BOOLEAN, dt DATETIME, x, blob BLOB);\n"
                        "INSERT INTO LFTable VALUES('ABC' || char(13) || char(10) || '  ', "
                        "'" + std::string(50, 'k') + "', '17', ' -42 ', '3.25', 'yes', '2004-07-15 10:11:12',"
                        " 'free', x'00FF');\n"
                        "INSERT INTO LFTable VALUES('Caf\xC3\xA9 \xE4\xB8\xAD', '', 2.5, 5000000000, 7, 0, NULL,"
                        " NULL, '');\n"
                        "INSERT INTO LFTable VALUES('   ', NULL, 5000000000, 'x1', x'01', 2, 'not a date', 3,"
                        " NULL);\n",
                        &status);
  ASSERT_EQ(status, 0) << out;
  CDeskMDB r;
  ASSERT_TRUE(r.Open(path, true));
  const FieldInfoList& f = r.GetFieldList();
  ASSERT_EQ(f.size(), 9u);
  EXPECT_EQ(f[1].width, 10);
  EXPECT_EQ(f[7].type, kFieldText);  // no type: text of 255
  EXPECT_EQ(f[7].width, 255);
  ASSERT_EQ(r.MoveFirst(), kMoveDone);
  CellValueList row = r.ReadRecord();
  ASSERT_EQ(row.size(), 9u);
  EXPECT_EQ(TextOf(row[0]), "ABC");  // CR removed, line feed and blanks trimmed
  // The stored 50 characters are cut to the declared width of 10, without a box.
  EXPECT_EQ(TextOf(row[1]), std::string(10, 'k'));
  EXPECT_EQ(row[2].GetInt32(), 17);
  EXPECT_EQ(row[3].GetInt64(), -42);
  EXPECT_EQ(row[4].GetDouble(), 3.25);
  EXPECT_FALSE(row[5].GetBool());  // 'yes' is no number
  // The column was declared DATETIME and maps to a date field, so the time part is dropped.
  EXPECT_EQ(row[6].GetDate(), 20040715);
  EXPECT_EQ(TextOf(row[7]), "free");
  EXPECT_EQ(row[8].GetLength(), 2u);
  EXPECT_EQ(sink.Count(), 0u);

  ASSERT_EQ(r.MoveNext(), kMoveDone);
  row = r.ReadRecord();
  ASSERT_EQ(row.size(), 9u);
  // The text is converted on reading: C3 A9 becomes the byte E9, and the character that
  // Windows-1252 lacks becomes a question mark.
  EXPECT_EQ(TextOf(row[0]), "Caf\xE9 ?");
  EXPECT_EQ(row[1].GetKind(), kCellNull);  // '' reads as null
  EXPECT_EQ(row[2].GetInt32(), 2);          // 2.5 rounds to even
  EXPECT_EQ(row[3].GetInt64(), 5000000000LL);
  EXPECT_EQ(row[4].GetDouble(), 7.0);
  EXPECT_EQ(row[6].GetKind(), kCellNull);
  // The stored value is an empty text and not a blob; a binary field still gives a binary cell, of
  // length 0.
  EXPECT_EQ(row[8].GetKind(), kCellBinary);
  EXPECT_EQ(row[8].GetLength(), 0u);
  EXPECT_EQ(sink.Count(), 0u);

  // Values that do not give their field's value: null cells, one box.
  ASSERT_EQ(r.MoveNext(), kMoveDone);
  row = r.ReadRecord();
  ASSERT_EQ(row.size(), 9u);
  EXPECT_EQ(row[0].GetLength(), 0u);  // all blanks: empty text
  EXPECT_EQ(row[0].GetKind(), kCellText);
  EXPECT_EQ(row[2].GetKind(), kCellNull);  // beyond 32 bits
  EXPECT_EQ(row[3].GetKind(), kCellNull);  // 'x1'
  EXPECT_EQ(row[4].GetKind(), kCellNull);  // a blob
  // The stored value is 2; a number other than 0 and 1 still counts as true.
  EXPECT_TRUE(row[5].GetBool());
  EXPECT_EQ(row[6].GetKind(), kCellNull);
  EXPECT_EQ(TextOf(row[7]), "3");
  // Four fields of this row fail (n, w, d and dt), but the row raises a single box, which names
  // the first of them. The remaining fields are still read.
  ASSERT_EQ(sink.Count(), 1u);
  EXPECT_EQ(sink.LastText(), "Unable to read field data\n\nSource: DeskMDB\nError: field \"n\": number out of range");
  EXPECT_EQ(r.MoveNext(), kMoveAtLast);
}

// Empty texts in number and date columns (what a CSV import stores for a
// missing value) read as null cells without a box; text columns keep their
// own rule.
TEST_F(DeskMdb, EmptyTextsInNumberAndDateColumnsAreNull) {
  std::string path = dir / "imported.mdb";
  int status = 0;
  // SQLite keeps a text that is no number as text, even in an INTEGER column, so the empty strings
  // reach the driver unchanged. The second row does the same with blanks and a tab.
  std::string out = Sql(path,
                        "CREATE TABLE LFTable(n INTEGER, w I64TEXT(12), d DOUBLE, day DATE, at TIME, stamp TIMESTAMP,"
                        " t VARCHAR(10));\n"
                        "INSERT INTO LFTable VALUES('', '', '', '', '', '', '');\n"
                        "INSERT INTO LFTable VALUES('  ', ' ', '\t', '   ', ' ', '  ', '  ');\n",
                        &status);
  ASSERT_EQ(status, 0) << out;
  CDeskMDB r;
  ASSERT_TRUE(r.Open(path, true));
  ASSERT_EQ(r.GetRecordCount(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(i == 0 ? r.MoveFirst() : r.MoveNext(), kMoveDone);
    const CellValueList& row = r.ReadRecord();
    ASSERT_EQ(row.size(), 7u);
    // The first six columns hold numbers, dates and times; the seventh is the text column, for
    // which '' and blanks differ.
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(row[k].GetKind(), kCellNull) << r.GetFieldList()[k].name;
    if (i == 0) {
      EXPECT_EQ(row[6].GetKind(), kCellNull);  // '' in a text column
    } else {
      EXPECT_EQ(row[6].GetKind(), kCellText);  // blanks: an empty text
      EXPECT_EQ(row[6].GetLength(), 0u);
    }
  }
  EXPECT_EQ(sink.Count(), 0u) << sink.LastText();
}

// A picture column gives a block only for stored bytes; text or a number
// that another program put there is no picture.
TEST_F(DeskMdb, BinaryFieldsTakeOnlyByteBlocks) {
  std::string path = dir / "pictures.mdb";
  struct Case {
    const char* stored;
    uint32_t length;
  };
  // A BLOB column converts nothing on storing, so the text and the two numbers stay what they are.
  // They must read as length 0 and not as the bytes of their text form.
  const Case cases[] = {
      {"x'0102'", 2}, {"x''", 0}, {"'HSBM/tmp/pic.bmp'", 0}, {"42", 0}, {"2.5", 0}, {"NULL", 0},
  };
  std::string sql = "CREATE TABLE LFTable(id INTEGER, pic BLOB);\n";
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The id is the index of the case, so the read loop can confirm that each row belongs to the
    // case it is compared with.
    sql += "INSERT INTO LFTable VALUES(" + std::to_string(i) + ", " + cases[i].stored + ");\n";
  }
  int status = 0;
  std::string out = Sql(path, sql, &status);
  ASSERT_EQ(status, 0) << out;
  CDeskMDB r;
  ASSERT_TRUE(r.Open(path, true));
  ASSERT_EQ(r.GetRecordCount(), std::size(cases));
  ASSERT_EQ(r.MoveFirst(), kMoveDone);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].stored);
    if (i > 0) {
      ASSERT_EQ(r.MoveNext(), kMoveDone);
    }
    const CellValueList& row = r.ReadRecord();
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0].GetInt32(), static_cast<int32_t>(i));
    EXPECT_EQ(row[1].GetKind(), kCellBinary);
    EXPECT_EQ(row[1].GetLength(), cases[i].length);
    // The pointer is null exactly when the length is 0, so a caller must check the length before
    // it uses the block.
    EXPECT_EQ(row[1].GetBinary() != nullptr, cases[i].length > 0);
  }
  EXPECT_EQ(sink.Count(), 0u);
}

TEST_F(DeskMdb, MovesOnAStaticCursor) {
  std::string path = dir / "moves.mdb";
  {
    CDeskMDB d;
    d.AddField(FieldInfo("N", kFieldNumeric, 5, 0, 0));
    ASSERT_TRUE(d.CreateTable(path, false));
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(d.AddRecord({Int(i)}));
    d.Close();
  }
  CDeskMDB r;
  ASSERT_TRUE(r.OpenForRead(path));
  EXPECT_EQ(r.MoveFirst(), kMoveDone);
  // A move past either end reports the end and leaves the cursor where it was. From row 1, two
  // MoveNext calls therefore reach row 3, and the third gives kMoveAtLast.
  EXPECT_EQ(r.MovePrevious(), kMoveAtFirst);
  EXPECT_EQ(r.MoveNext(), kMoveDone);
  EXPECT_EQ(r.MoveNext(), kMoveDone);
  EXPECT_EQ(r.MoveNext(), kMoveAtLast);
  EXPECT_EQ(r.ReadRecord()[0].GetInt32(), 3);  // stays on the last row
  // Rows deleted by another connection after the open stay visible until Close.
  std::string out = Sql(path, "DELETE FROM LFTable;\n");
  // The DELETE is refused: the reader's transaction keeps a shared lock on the file, and a writer
  // cannot commit while that lock is held.
  EXPECT_NE(out.find("database is locked"), std::string::npos) << out;
  EXPECT_EQ(r.MoveLast(), kMoveDone);
  EXPECT_EQ(r.ReadRecord()[0].GetInt32(), 3);
  r.Close();
  EXPECT_EQ(sink.Count(), 0u);

  CDeskMDB e;
  e.AddField(FieldInfo("N", kFieldNumeric, 5, 0, 0));
  ASSERT_TRUE(e.CreateTable(dir / "empty.mdb", true));
  e.Close();
  ASSERT_TRUE(e.OpenForRead(dir / "empty.mdb"));
  // On an empty table each of the four moves fails, as there is no row to stand on; kMoveAtFirst
  // and kMoveAtLast need a current row.
  for (auto move : {&CDeskMDB::MoveFirst, &CDeskMDB::MoveLast, &CDeskMDB::MoveNext, &CDeskMDB::MovePrevious}) {
    EXPECT_EQ((e.*move)(), kMoveFailed);
  }
  EXPECT_EQ(sink.Count(), 0u);  // an empty table answers 1 without a box
  EXPECT_TRUE(e.ReadRecord().empty());
  EXPECT_EQ(sink.LastText(), "Unable to read field data");
  e.Close();
  sink.Clear();
  // After Close the same result comes with a box, which tells a closed table from an empty one.
  EXPECT_EQ(e.MoveNext(), kMoveFailed);
  EXPECT_EQ(sink.LastText(), "Unable to seek record pointer");
}

TEST_F(DeskMdb, RefusesValuesThatDoNotGiveTheColumnValue) {
  std::string path = dir / "bad.mdb";
  CDeskMDB d;
  d.AddField(FieldInfo("QTY", kFieldNumeric, 9, 0, 0));
  d.AddField(FieldInfo("PRICE", kFieldNumeric, 9, 2, 0));
  d.AddField(FieldInfo("DAY", kFieldDate, 10, 0, 0));
  d.AddField(FieldInfo("AT", kFieldTime, 11, 0, 0));
  d.AddField(FieldInfo("STAMP", kFieldTimeStamp, 19, 0, 0));
  d.AddField(FieldInfo("NAME", kFieldText, 10, 0, 0));
  ASSERT_TRUE(d.CreateTable(path, true));
  struct Case {
    CellValueList row;
    const char* problem;
  };
  // Cells are checked in field order and the first bad one is reported, so each row holds valid
  // cells up to the one under test and stops there. 20040230 is 30 February, 20041301 has month 13
  // and 246000 is hour 24, minute 60. The null STAMP in the last row is accepted, which lets the
  // check reach NAME.
  const Case cases[] = {
      {{Text("12")}, "field \"QTY\": not a 32-bit whole number"},
      {{Int64(5000000000LL)}, "field \"QTY\": not a 32-bit whole number"},
      {{Dbl(NAN)}, "field \"QTY\": not a 32-bit whole number"},
      {{Int(1), Dbl(NAN)}, "field \"PRICE\": not a number"},
      {{Int(1), Dbl(INFINITY)}, "field \"PRICE\": not a number"},
      {{Int(1), Dbl(1), Date(20040230)}, "field \"DAY\": not a valid date"},
      {{Int(1), Dbl(1), Date(20041301)}, "field \"DAY\": not a valid date"},
      {{Int(1), Dbl(1), Date(20040101), Time(246000)}, "field \"AT\": not a valid time"},
      {{Int(1), Dbl(1), Date(20040101), Time(10000), Stamp(PackTimestamp({2004, 2, 30, 0, 0, 0}))},
       "field \"STAMP\": not a valid time stamp"},
      {{Int(1), Dbl(1), Date(20040101), Time(10000), Null(), Int(5)}, "field \"NAME\": not text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    // Cleared for each case, so the count of 1 shows that one refused row raises one box.
    sink.Clear();
    EXPECT_FALSE(d.AddRecord(c.row));
    ASSERT_EQ(sink.Count(), 1u);
    EXPECT_EQ(sink.LastText(), std::string("Unable to write record into \"LFTable\"\n\nSource: DeskMDB\nError: ") +
                                   c.problem);
  }
  // The fill goes on after a refused row; kinds convert by value.
  sink.Clear();
  // Halves round to the even neighbour in a whole-number field: 2.5 is stored as 2, and -3.5 in
  // the next row as -4. 20000229 is valid because 2000 is a leap year, and year 100 must be
  // written with four digits as 0100.
  EXPECT_TRUE(d.AddRecord({Dbl(2.5), Int(3), Date(20000229), Time(235959), Stamp(PackTimestamp({100, 1, 1, 0, 0, 0}))}));
  EXPECT_TRUE(d.AddRecord({Dbl(-3.5), Int64(7)}));
  // The ten refused rows are not counted.
  EXPECT_EQ(d.GetRecordCount(), 2u);
  d.Close();
  EXPECT_EQ(sink.Count(), 0u);
  EXPECT_EQ(Sql(path, "SELECT QTY, PRICE, DAY, AT, STAMP FROM LFTable;\n"),
            "2|3.0|2000-02-29|23:59:59|0100-01-01 00:00:00\n-4|7.0|||\n");
}

TEST_F(DeskMdb, CreateWithoutRecreateKeepsTheTableAndEmptiesIt) {
  std::string path = dir / "AddNew.MDB";
  {
    CDeskMDB d;
    d.AddField(FieldInfo("ITEM", kFieldText, 20, 0, 0));
    d.AddField(FieldInfo("QTY", kFieldNumeric, 9, 0, 0));
    ASSERT_TRUE(d.CreateTable(path, false));
    ASSERT_TRUE(d.AddRecord({Text("old"), Int(1)}));
    d.Close();
  }
  CDeskMDB d;
  d.AddField(FieldInfo("ITEM", kFieldText, 20, 0, 0));
  d.AddField(FieldInfo("EXTRA", kFieldNumeric, 9, 0, 0));
  // The table in the file has ITEM and QTY, while the field list has ITEM and EXTRA. Without
  // recreate the list is not compared with the table, so the call succeeds and the difference
  // shows only when a row is added.
  ASSERT_TRUE(d.CreateTable(path, false));
  EXPECT_EQ(d.GetRecordCount(), 0u);
  EXPECT_FALSE(d.AddRecord({Text("new"), Int(2)}));
  EXPECT_EQ(sink.LastText(),
            "Unable to write record into \"LFTable\"\n\nSource: SQLite\nError: table LFTable has no column named EXTRA");
  d.Close();
  // Close commits the emptying even though the only new row was refused: the old row is gone and
  // the old columns remain.
  EXPECT_EQ(Sql(path, "SELECT count(*) FROM LFTable;\n.schema\n"),
            "0\nCREATE TABLE IF NOT EXISTS \"LFTable\"(\"ITEM\" VARCHAR(20) COLLATE NOCASE, \"QTY\" INTEGER);\n");
  // Recreate rebuilds it from the field list.
  ASSERT_TRUE(d.CreateTable(path, true));
  // The field list survives Close, so the rebuilt table has the EXTRA column and accepts the row
  // that was refused before.
  EXPECT_TRUE(d.AddRecord({Text("new"), Int(2)}));
  d.Close();
  EXPECT_EQ(Sql(path, "SELECT * FROM LFTable;\n"), "new|2\n");
}

// A fill is one transaction: nothing of it is seen before Close, and a
// process that dies in the middle leaves the previous content.
TEST_F(DeskMdb, AFillCommitsAtCloseOrNotAtAll) {
  std::string path = dir / "fill.mdb";
  {
    CDeskMDB d;
    d.AddField(FieldInfo("N", kFieldNumeric, 5, 0, 0));
    ASSERT_TRUE(d.CreateTable(path, false));
    ASSERT_TRUE(d.AddRecord({Int(1)}));
    d.Close();
  }
  // The fill runs in a child process because it has to end without any cleanup. The child reports
  // through its exit code, as gtest failures recorded there would not reach the parent.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CDeskMDB d;
    d.AddField(FieldInfo("N", kFieldNumeric, 5, 0, 0));
    if (!d.CreateTable(path, false)) _exit(2);
    for (int i = 0; i < 100; ++i) d.AddRecord({Int(100 + i)});
    // _exit runs no destructors, so the driver object gets no chance to end its transaction in an
    // orderly way.
    _exit(0);  // dies without Close
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // The old row is back: the emptying done by CreateTable and the 100 added rows were in the same
  // unfinished transaction, and SQLite undoes them together.
  EXPECT_EQ(Sql(path, "SELECT * FROM LFTable;\n"), "1\n");

  CDeskMDB d;
  d.AddField(FieldInfo("N", kFieldNumeric, 5, 0, 0));
  ASSERT_TRUE(d.CreateTable(path, false));
  ASSERT_TRUE(d.AddRecord({Int(7)}));
  // The exclusive transaction shuts out readers too, so another program gets an error during a
  // fill and not a half-filled table.
  EXPECT_NE(Sql(path, "SELECT * FROM LFTable;\n").find("database is locked"), std::string::npos);
  d.Close();
  EXPECT_EQ(Sql(path, "SELECT * FROM LFTable;\n"), "7\n");
  // No journal remains after the commit, and the absence of a -wal file shows that the table is
  // complete in its one file and can be copied alone.
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}

TEST_F(DeskMdb, TableInUseByAnotherConnection) {
  std::string path = dir / "inuse.mdb";
  {
    CDeskMDB d;
    d.AddField(FieldInfo("N", kFieldNumeric, 5, 0, 0));
    ASSERT_TRUE(d.CreateTable(path, false));
    ASSERT_TRUE(d.AddRecord({Int(1)}));
    d.Close();
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // BEGIN alone takes no lock; the SELECT takes a shared one, and the open transaction keeps it
  // until COMMIT although all rows have been read.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT * FROM LFTable;", nullptr, nullptr, nullptr), SQLITE_OK);
  CDeskMDB d;
  d.AddField(FieldInfo("N", kFieldNumeric, 5, 0, 0));
  // With recreate the lock has a text of its own, which tells the user that the table is in use.
  // The 5 in brackets is SQLITE_BUSY. Without recreate, the call below fails while emptying the
  // table and shows the delete text.
  EXPECT_FALSE(d.CreateTable(path, true));
  EXPECT_EQ(sink.LastText(), "Unable to re-create table \"LFTable\" in " + path +
                                 ".\nTable is in use by some other program.\n\n[5, database is locked]");
  EXPECT_FALSE(d.CreateTable(path, false));
  EXPECT_EQ(sink.LastText(),
            "Unable to delete record from \"LFTable\" in " + path + "\n\nSource: SQLite\nError: database is locked");
  sink.Clear();
  // After a failed CreateTable there is nothing to write into, so AddRecord fails with a box that
  // has no source or error part.
  EXPECT_FALSE(d.AddRecord({Int(2)}));
  EXPECT_EQ(sink.LastText(), "Unable to write record into \"LFTable\"");
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(Sql(path, "SELECT * FROM LFTable;\n"), "1\n");
}

TEST_F(DeskMdb, OpenFailuresAndForeignFiles) {
  // A missing file: the open box, then the could-not-open box.
  std::string missing = dir / "missing.mdb";
  CDeskMDB r;
  EXPECT_FALSE(r.OpenForRead(missing));
  ASSERT_EQ(sink.Count(), 2u);
  // rfind with position 0 tests for a prefix. The rest is the engine's own wording, which the test
  // leaves open.
  EXPECT_EQ(sink.Boxes()[0].text.rfind("Unable to open table \"LFTable\" in " + missing + "\n\nSource: SQLite\nError: ", 0),
            0u);
  EXPECT_EQ(sink.Boxes()[1].text, "Error: could not open file \"" + missing + "\".");
  // A failed open must not leave an empty database behind, which SQLite would create if it were
  // allowed to.
  EXPECT_FALSE(std::filesystem::exists(missing));

  // A file that is no database (a genuine Jet file, say) is never changed.
  std::string jet = dir / "old.mdb";
  // The length 20 counts the NUL bytes: four bytes, the 15 characters of the name and a closing
  // NUL. Without it the string would end at the first byte.
  std::string bytes = std::string("\x00\x01\x00\x00Standard Jet DB\x00", 20) + std::string(2000, 'j');
  WriteFile(jet, bytes);
  sink.Clear();
  EXPECT_FALSE(r.Open(jet, true));
  EXPECT_EQ(sink.LastText(), "Unable to open table \"LFTable\" in " + jet + "\n\nSource: SQLite\nError: file is not a database");
  CDeskMDB w;
  w.AddField(FieldInfo("N", kFieldNumeric, 5, 0, 0));
  EXPECT_FALSE(w.CreateTable(jet, true));
  // The result code is printed in hexadecimal: 1a is 26, SQLITE_NOTADB. Even with recreate, such a
  // file is refused and not replaced.
  EXPECT_NE(sink.LastText().find("Unable to create table \"LFTable\" in " + jet + "\n\n[1a, "), std::string::npos)
      << sink.LastText();
  EXPECT_EQ(ReadFile(jet), bytes);

  // A database without LFTable.
  std::string other = dir / "other.mdb";
  Sql(other, "CREATE TABLE t(a);\n");
  sink.Clear();
  EXPECT_FALSE(r.Open(other, false));
  EXPECT_EQ(sink.LastText(), "Unable to open table \"LFTable\" in " + other + "\n\nSource: SQLite\nError: no such table: LFTable");

  // A folder that does not exist, and a path too long for the kit.
  sink.Clear();
  EXPECT_FALSE(w.CreateTable(dir / "no/such/x.mdb", false));
  EXPECT_EQ(sink.LastText().rfind("Unable to create table \"LFTable\" in " + (dir / "no/such/x.mdb") + "\n\n[", 0), 0u);
  std::string longPath = dir.path() + "/" + std::string(260, 'x') + ".mdb";
  EXPECT_FALSE(w.CreateTable(longPath, false));
  EXPECT_FALSE(r.Open(longPath, true));
  // The error_code overload is needed because a name this long makes the lookup itself fail, and
  // the plain overload would throw.
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(longPath, ec));
}

// A name that the engine would take as a URI names a plain file here.
TEST_F(DeskMdb, FileNamesAreNeverUris) {
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  // The name must begin with "file:" to look like a URI, so it has to be relative; the folder in
  // front of it would hide the case under test.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  {
    CDeskMDB d;
    d.AddField(FieldInfo("N", kFieldNumeric, 5, 0, 0));
    // Taken as a URI, this name would open a database in memory and leave no file, so the reader
    // below would not find the row.
    EXPECT_TRUE(d.CreateTable("file:x.mdb?mode=memory", false));
    EXPECT_TRUE(d.AddRecord({Int(9)}));
    d.Close();
    CDeskMDB r;
    ASSERT_TRUE(r.OpenForRead("file:x.mdb?mode=memory"));
    EXPECT_EQ(r.GetRecordCount(), 1u);
  }
  // The working directory belongs to the whole process, so it is put back for the tests that
  // follow.
  ASSERT_EQ(chdir(old), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "file:x.mdb?mode=memory"));
  EXPECT_EQ(sink.Count(), 0u);
}

TEST_F(DeskMdb, ShortRowsWhenTheFieldListNamesMissingColumns) {
  std::string path = dir / "short.mdb";
  Sql(path, "CREATE TABLE LFTable(a INTEGER); INSERT INTO LFTable VALUES(1);\n");
  CDeskMDB r;
  ASSERT_TRUE(r.Open(path, false));
  // The caller names the fields after opening. The list then holds these two, and a row has one
  // cell for each of them even though the table has only column a.
  r.AddField(FieldInfo("a", kFieldNumeric, 5, 0, 0));
  r.AddField(FieldInfo("gone", kFieldNumeric, 5, 0, 0));
  ASSERT_EQ(r.MoveFirst(), kMoveDone);
  const CellValueList& row = r.ReadRecord();
  ASSERT_EQ(row.size(), 2u);  // one cell per field all the same
  EXPECT_EQ(row[1].GetKind(), kCellNull);
  EXPECT_EQ(sink.LastText(), "Unable to read field data\n\nSource: SQLite\nError: no such column: gone");
  // Changing the list leaves the table open and the cursor on its row, so the next ReadRecord
  // needs no new move.
  r.ResetFields();
  // Type 9 is not one the driver can read. The cell is null and the box differs from the one for
  // bad data.
  r.AddField(FieldInfo("a", 9, 5, 0, 0));
  sink.Clear();
  const CellValueList& odd = r.ReadRecord();
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].GetKind(), kCellNull);
  EXPECT_EQ(sink.LastText(), "Lodestar Forms DLL Error: Unknown type in CDeskMDB::AddValue");
}

TEST_F(DeskMdb, TableFileNames) {
  CDeskMDB d;
  EXPECT_EQ(d.MakeTableFileName("Orders", "MDB"), "Orders.MDB");
  // A colon is replaced by an underscore and not refused.
  EXPECT_EQ(d.MakeTableFileName("Ord:ers", "MDB"), "Ord_ers.MDB");
  EXPECT_EQ(d.MakeTableFileName("Orders.mdb", "MDB"), "Orders.MDB");
  EXPECT_EQ(d.MakeTableFileName(std::string(33, 'n'), "MDB"), "");
  // The limit of 32 applies here to the name as given: 30 characters and ".mdb" make 34, so the
  // result is empty. IsValidTableFileName accepts the same name below, because it does not count
  // the extension.
  EXPECT_EQ(d.MakeTableFileName(std::string(30, 'n') + ".mdb", "MDB"), "");
  EXPECT_TRUE(d.IsValidTableFileName("orders.mdb", "MDB", true));
  EXPECT_TRUE(d.IsValidTableFileName(std::string(30, 'n') + ".mdb", "MDB", true));
  EXPECT_TRUE(d.IsValidTableFileName(std::string(32, 'n'), "MDB", true));
  EXPECT_EQ(sink.Count(), 0u);
  // An empty name is refused without a box even when showError is set; a name that is too long
  // does raise one.
  EXPECT_FALSE(d.IsValidTableFileName("", "MDB", true));
  EXPECT_EQ(sink.Count(), 0u);
  EXPECT_FALSE(d.IsValidTableFileName("a?b", "MDB", false));
  EXPECT_EQ(sink.Count(), 0u);
  EXPECT_FALSE(d.IsValidTableFileName(std::string(33, 'n'), "MDB", true));
  ASSERT_EQ(sink.Count(), 1u);
  EXPECT_EQ(sink.LastText(),
            "Error: table filenames must be at most 32 characters long and must not contain the characters '?', "
            "'\\', '/', '*', '<', '>', and '|'.\n\n");
  EXPECT_EQ(d.GetDescription(), "Access (*.mdb)");
  EXPECT_EQ(d.GetExtension(), "MDB");
  EXPECT_TRUE(d.GetDriverFlag());
}
