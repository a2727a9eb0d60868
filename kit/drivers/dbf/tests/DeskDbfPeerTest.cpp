// dBase files exchanged with independent readers and writers: Perl's XBase
// (dbf_dump), Python's dbfread and GDAL.
#include <gtest/gtest.h>

#include <string>

#include "DeskDBF.h"
#include "kit/KitTestSupport.h"
#include "kit/RecordingSink.h"

using kittest::HaveTool;

using kittest::TempDir;
using kittest::WriteFile;

namespace {

std::string TextOf(const CellValue& c) { return c.GetText() ? std::string(c.GetText(), c.GetLength()) : "<none>"; }

// The stock-item table the tests exchange; with memo adds a long-text field.
void WriteItems(const std::string& path, bool memo) {
  // The ASSERT lines in here return from this helper alone; a test that calls it still runs on
  // after a failed write.
  CDeskDBF d;
  d.AddField(FieldInfo("ITEM", kFieldText, 12, 0, 0));
  d.AddField(FieldInfo("QTY", kFieldNumeric, 9, 0, 0));
  d.AddField(FieldInfo("PRICE", kFieldNumeric, 10, 2, 0));
  d.AddField(FieldInfo("ACTIVE", kFieldLogical, 1, 0, 0));
  d.AddField(FieldInfo("ADDED", kFieldDate, 8, 0, 0));
  d.AddField(FieldInfo("BIG", kFieldNumeric, 16, 0, 0));
  // At 500 characters the text field becomes a memo: the dbfread test below sees it as 'M' with
  // length 10. Without it the table has six fields while the rows still carry seven cells, so
  // AddRecord has to accept a row longer than the field list.
  if (memo) d.AddField(FieldInfo("NOTES", kFieldText, 500, 0, 0));
  ASSERT_TRUE(d.CreateTable(path, false));
  for (int i = 0; i < 3; ++i) {
    CellValueList row(7);
    row[0].SetText(i == 1 ? "Caf\xE9" : "A-1");
    row[1].SetInt32(i * 10 - 5);
    row[2].SetDouble(i + 0.25);
    row[3].SetBool(i % 2 == 1);
    row[4].SetDate(20040715 + i);
    // Fifteen digits and a minus sign fill the 16 characters of BIG exactly in the second row.
    row[5].SetInt64(123456789012345LL * (i == 1 ? -1 : 1));
    // The 700 bytes need more than one 512-byte memo block. The temporary string lives until the
    // end of this statement, so its pointer is valid during the call.
    row[6].SetText(i == 0 ? "first memo" : i == 1 ? std::string(700, 'z').c_str() : "line\none");
    if (i == 2) {
      row[1].SetNull();
      row[4].SetNull();
    }
    ASSERT_TRUE(d.AddRecord(row));
  }
  d.Close();
}

class DeskDbfPeers : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a missing tool is reported by
  // name and not as wrong output.
  void SetUp() override {
    for (const char* tool : {"/usr/bin/python3", "dbf_dump", "ogrinfo", "ogr2ogr", "perl"}) {
      ASSERT_TRUE(HaveTool(tool)) << tool << " is missing: run scripts/deps.sh";
    }
  }
  // Runs a Perl script with the path of the table it writes; false (with
  // the script's output as a failure) when it fails.
  bool RunPerl(const std::string& script, const std::string& table) {
    WriteFile(dir / "make.pl", script);
    int status = 0;
    // Standard error is folded into the output, so the text of a Perl die reaches the failure
    // message.
    std::string out = kittest::Run("perl " + (dir / "make.pl") + " " + table + " 2>&1", &status);
    if (status != 0) ADD_FAILURE() << out;
    return status == 0;
  }
  TempDir dir;
  // Collects the driver's error boxes; the reading tests demand that there are none.
  KitRecordingSink sink;
};

}  // namespace

TEST_F(DeskDbfPeers, PerlXBaseReadsOurTables) {
  WriteItems(dir / "items.dbf", true);
  int status = 0;
  std::string out = kittest::Run("dbf_dump --undef NULL " + (dir / "items.dbf"), &status);
  ASSERT_EQ(status, 0) << out;
  // XBase gives logicals as 1 and 0. The newline in the last memo is printed raw, so the third
  // record takes two lines.
  std::string expect = "A-1:-5:0.25:0:20040715:123456789012345:first memo\n"
                       "Caf\xE9:5:1.25:1:20040716:-123456789012345:" + std::string(700, 'z') + "\n" +
                       "A-1:NULL:2.25:0:NULL:123456789012345:line\none\n";
  EXPECT_EQ(out, expect);
}

TEST_F(DeskDbfPeers, DbfreadReadsOurTables) {
  WriteItems(dir / "items.dbf", true);
  // dbfread hands dBase IV memos back with their 8 head bytes of padding
  // appended; the script strips trailing NULs.
  std::string script =
      "import sys, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], encoding='cp1252')\n"
      "print([(f.name, f.type, f.length, f.decimal_count) for f in t.fields])\n"
      "for r in t:\n"
      "    print([v.rstrip('\\x00') if isinstance(v, str) and len(v) > 20 else v for v in r.values()])\n";
  WriteFile(dir / "read.py", script);
  int status = 0;
  std::string out = kittest::Run("/usr/bin/python3 " + (dir / "read.py") + " " + (dir / "items.dbf") + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  // The script strips strings longer than 20 characters: the 700-byte memo loses its padding,
  // while "first memo" comes to 10 + 8 = 18 characters and keeps its eight NULs.
  std::string expect =
      "[('ITEM', 'C', 12, 0), ('QTY', 'N', 9, 0), ('PRICE', 'N', 10, 2), ('ACTIVE', 'L', 1, 0), "
      "('ADDED', 'D', 8, 0), ('BIG', 'N', 16, 0), ('NOTES', 'M', 10, 0)]\n"
      "['A-1', -5, 0.25, False, datetime.date(2004, 7, 15), 123456789012345, 'first memo\\x00\\x00\\x00\\x00\\x00"
      "\\x00\\x00\\x00']\n"
      "['Café', 5, 1.25, True, datetime.date(2004, 7, 16), -123456789012345, '" + std::string(700, 'z') + "']\n" +
      "['A-1', None, 2.25, False, None, 123456789012345, 'line\\none\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00']\n";
  EXPECT_EQ(out, expect);
}

TEST_F(DeskDbfPeers, GdalReadsOurTables) {
  WriteItems(dir / "items.dbf", false);
  int status = 0;
  // Keeps the "name = value" lines and drops their indent. A shell pipeline reports the status of
  // its last command, here sed, so a failure of ogrinfo shows in the compared text.
  std::string out = kittest::Run("ogrinfo -ro -al -q -oo ENCODING=CP1252 " + (dir / "items.dbf") +
                            " | grep ' = ' | sed 's/^ *//'",
                        &status);
  ASSERT_EQ(status, 0) << out;
  // GDAL picks the number type by width: 9 digits give Integer, 16 give Integer64. The null QTY
  // prints as (null), while the null ADDED has no line at all.
  EXPECT_EQ(out,
            "ITEM (String) = A-1\nQTY (Integer) = -5\nPRICE (Real) = 0.25\nACTIVE (String) = F\n"
            "ADDED (Date) = 2004/07/15\nBIG (Integer64) = 123456789012345\n"
            "ITEM (String) = Café\nQTY (Integer) = 5\nPRICE (Real) = 1.25\nACTIVE (String) = T\n"
            "ADDED (Date) = 2004/07/16\nBIG (Integer64) = -123456789012345\n"
            "ITEM (String) = A-1\nQTY (Integer) = (null)\nPRICE (Real) = 2.25\nACTIVE (String) = F\n"
            "BIG (Integer64) = 123456789012345\n");
}

// A dBase III table with a memo file, written by Perl's XBase, one record deleted.
TEST_F(DeskDbfPeers, ReadsTablesWrittenByXBase) {
  std::string script =
      "use XBase;\n"
      "my $t = XBase->create(name => $ARGV[0], field_names => ['ITEM','QTY','PRICE','OK','DAY','NOTE'],\n"
      "  field_types => ['C','N','N','L','D','M'], field_lengths => [10,5,8,1,8,10],\n"
      "  field_decimals => [0,0,2,0,0,0]) or die XBase->errstr;\n"
      "$t->set_record(0, \"Caf\\xe9\", 42, 3.5, 1, '20040715', 'memo one');\n"
      "$t->set_record(1, 'B', -7, -0.25, 0, '', '');\n"
      "$t->set_record(2, 'C', undef, undef, undef, undef, 'x' x 700);\n"
      "$t->delete_record(1);\n"
      "$t->close;\n";
  ASSERT_TRUE(RunPerl(script, dir / "perl.dbf"));

  CDeskDBF r;
  ASSERT_TRUE(r.OpenForRead(dir / "perl.dbf"));
  ASSERT_EQ(r.GetFieldCount(), 6u);
  const FieldInfoList& f = r.GetFieldList();
  EXPECT_EQ(f[1].type, kFieldNumeric);
  EXPECT_EQ(f[2].decimals, 2);
  EXPECT_EQ(f[4].type, kFieldDate);
  EXPECT_EQ(f[5].type, kFieldText);
  // A memo reports the width 32767, not the 10 characters its block number takes in the record.
  EXPECT_EQ(f[5].width, 32767);
  EXPECT_EQ(r.GetRecordCount(), 2u);
  ASSERT_EQ(r.MoveFirst(), kMoveDone);
  // Taken as a copy, because ReadRecord returns a reference to a list that a later read may
  // refill.
  CellValueList row = r.ReadRecord();
  ASSERT_EQ(row.size(), 6u);
  EXPECT_EQ(TextOf(row[0]), "Caf\xE9");
  EXPECT_EQ(row[1].GetInt32(), 42);
  EXPECT_DOUBLE_EQ(row[2].GetDouble(), 3.5);
  EXPECT_TRUE(row[3].GetBool());
  EXPECT_EQ(row[4].GetDate(), 20040715);
  EXPECT_EQ(TextOf(row[5]), "memo one");
  ASSERT_EQ(r.MoveNext(), kMoveDone);
  row = r.ReadRecord();  // the deleted record is skipped
  ASSERT_EQ(row.size(), 6u);
  EXPECT_EQ(TextOf(row[0]), "C");
  // An undef value in a number or date field reads as null.
  EXPECT_EQ(row[1].GetKind(), kCellNull);
  EXPECT_EQ(row[4].GetKind(), kCellNull);
  EXPECT_EQ(TextOf(row[5]), std::string(700, 'x'));
  EXPECT_EQ(sink.Count(), 0u);
}

// Perl's XBase writes memos longer than the 64511 bytes a memo may hold
// here: the cell keeps the first 64511 bytes, with no error box.
TEST_F(DeskDbfPeers, ALongMemoOfXBaseReadsAsItsFirstBytes) {
  std::string script =
      "use XBase;\n"
      "my $t = XBase->create(name => $ARGV[0], field_names => ['ITEM','NOTE'], field_types => ['C','M'],\n"
      "  field_lengths => [10,10], field_decimals => [0,0]) or die XBase->errstr;\n"
      "$t->set_record(0, 'A', join('', map { chr(97 + $_ % 26) } 0 .. 69999));\n"
      "$t->set_record(1, 'B', 'short');\n"
      "$t->close;\n";
  ASSERT_TRUE(RunPerl(script, dir / "long.dbf"));
  std::string expect;
  // Same letter cycle as in the script: the last kept byte has index 64510, and 64510 % 26 = 4
  // makes it an 'e'.
  for (uint32_t i = 0; i < CDeskDBF::kMaxMemo; ++i) expect += static_cast<char>('a' + i % 26);

  CDeskDBF r;
  ASSERT_TRUE(r.OpenForRead(dir / "long.dbf"));
  ASSERT_EQ(r.MoveFirst(), kMoveDone);
  EXPECT_EQ(TextOf(r.ReadRecord()[1]), expect);
  ASSERT_EQ(r.MoveNext(), kMoveDone);
  EXPECT_EQ(TextOf(r.ReadRecord()[1]), "short");
  EXPECT_EQ(sink.Count(), 0u) << sink.LastText();
}

TEST_F(DeskDbfPeers, ReadsTablesWrittenByGdal) {
  // The accented letter is given as UTF-8 here; the CP1252 option makes GDAL store it as the one
  // byte E9.
  WriteFile(dir / "in.csv", "ITEM,QTY,PRICE\nA-1,5,2.50\nCaf\xC3\xA9,-3,0.125\n");
  int status = 0;
  // AUTODETECT_TYPE turns the CSV columns into numbers; without it QTY would be text and the type
  // check below would fail.
  std::string out = kittest::Run("ogr2ogr -f 'ESRI Shapefile' -lco ENCODING=CP1252 -oo AUTODETECT_TYPE=YES " +
                            (dir / "ogr.dbf") + " " + (dir / "in.csv") + " 2>&1",
                        &status);
  ASSERT_EQ(status, 0) << out;
  CDeskDBF r;
  ASSERT_TRUE(r.OpenForRead(dir / "ogr.dbf"));
  ASSERT_EQ(r.GetFieldCount(), 3u);
  EXPECT_EQ(r.GetFieldList()[1].type, kFieldNumeric);
  ASSERT_EQ(r.GetRecordCount(), 2u);
  ASSERT_EQ(r.MoveFirst(), kMoveDone);
  CellValueList row = r.ReadRecord();
  ASSERT_EQ(row.size(), 3u);
  EXPECT_EQ(TextOf(row[0]), "A-1");
  EXPECT_EQ(row[1].GetInt32(), 5);
  EXPECT_DOUBLE_EQ(row[2].GetDouble(), 2.5);
  r.MoveNext();
  row = r.ReadRecord();
  EXPECT_EQ(TextOf(row[0]), "Caf\xE9");  // GDAL wrote Windows-1252; bytes come back as they are
  EXPECT_EQ(row[1].GetInt32(), -3);
  EXPECT_DOUBLE_EQ(row[2].GetDouble(), 0.125);
  EXPECT_EQ(sink.Count(), 0u);
}
