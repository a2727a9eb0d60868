// Writes and reads back 65,535 rows of a typical exchange table through
// DeskMDB and DeskDBF (loaded as plug-ins, as the bridge loads them), and
// times the same rows through GDAL's ogr2ogr (CSV <-> dBase) and the sqlite3
// tool (CSV import, SELECT). Prints each time and the ratios.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../Table_Bench.h"
#include "kit/KitNumbers.h"
#include "kit/PluginLoader.h"
#include "kit/Timestamp.h"

namespace {

using bench::kRows;
using bench::MakeRow;
using bench::Row;
using bench::Seconds;
using bench::WriteTable;

// Success means exit status 0, so a tool that is missing or fails gives false. The shell handles
// the quotes and redirections in the callers' strings, and its start is part of each time measured
// through here.
bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

bool Have(const char* tool) { return Shell(std::string("command -v ") + tool + " >/dev/null 2>&1"); }

// Opening, walking and closing the table all fall inside the measured time. Summing column 4 (QTY)
// uses a value from each row, and a total of zero fails the read even when the row count is right.
bool ReadTable(CTableDriver& d, const std::string& path) {
  d.ResetFields();
  if (!d.OpenForRead(path)) return false;
  uint32_t n = d.GetRecordCount();
  int64_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if ((i == 0 ? d.MoveFirst() : d.MoveNext()) != kMoveDone) return false;
    const CellValueList& row = d.ReadRecord();
    // Checked before row[4] is touched, so a row of another width ends the read instead of being
    // indexed out of range.
    if (row.size() != 10) return false;
    sum += row[4].GetInt32();
  }
  d.Close();
  return n == kRows && sum > 0;
}

bool WriteCsv(const std::string& path) {
  std::ofstream out(path);
  out << "ITEM,DESCR,VENDOR,LOC,QTY,PRICE,COST,LABELS,ACTIVE,ADDED\n";
  for (int i = 0; i < kRows; ++i) {
    Row r = MakeRow(i);
    // Values go out unquoted, so none may hold a comma or a line break. ADDED is split from a
    // yyyymmdd number: 20240305 / 10000 = 2024, 202403 % 100 = 3 and 20240305 % 100 = 5, the last
    // two padded with a zero, which gives 2024-03-05.
    out << r.item << ',' << r.descr.substr(0, 40) << ',' << r.vendor << ',' << r.loc << ',' << r.qty << ','
        << KitFormatFixed(r.price, 4) << ',' << KitFormatFixed(r.cost, 4) << ',' << r.labels << ','
        << (r.active ? 1 : 0) << ',' << r.added / 10000 << '-' << (r.added / 100 % 100 < 10 ? "0" : "")
        << r.added / 100 % 100 << '-' << (r.added % 100 < 10 ? "0" : "") << r.added % 100 << '\n';
  }
  return static_cast<bool>(out);
}

void Line(const char* what, double seconds, bool ok) {
  std::printf("  %-48s %8.3f s%s\n", what, seconds, ok ? "" : "  (FAILED)");
}

// A peer that was not run still has time 0 and prints no ratio. With ours 0.5 s and theirs 2.0 s
// the line reads 4.00x faster; with 2.0 s and 1.0 s it reads 0.50x slower.
void Ratio(const char* what, double ours, double theirs) {
  if (theirs > 0) std::printf("  %-48s %8.2fx %s\n", what, theirs / ours, theirs >= ours ? "faster" : "slower");
}

}  // namespace

int main() {
  // mkdtemp replaces the six X characters in place, so from the next line on dir holds the name of
  // the folder it created.
  std::string dir = std::filesystem::temp_directory_path() / "bench_drivers_XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) return 1;
  std::string plugins = BENCH_PLUGIN_DIR;
  KitTableDriverHandle mdb, dbf;
  if (mdb.LoadForTable(plugins, "x.mdb") != kDriverLoaded || dbf.LoadForTable(plugins, "x.dbf") != kDriverLoaded) {
    std::fprintf(stderr, "cannot load the drivers from %s: %s %s\n", plugins.c_str(), mdb.Error().c_str(),
                 dbf.Error().c_str());
    return 1;
  }
  std::printf("%d rows x 10 fields (4 text, 4 numbers, logical, date)\n", kRows);
  // Collects the results of the two drivers only. The peers' results reach their printed lines but
  // not ok, so a failing outside tool does not change the exit status.
  bool ok = true;
  bool good = false;
  double mdbWrite = Seconds([&] { return WriteTable(*mdb.get(), dir + "/items.mdb"); }, &good);
  ok &= good;
  Line("DeskMDB write (CreateTable, AddRecord, Close)", mdbWrite, good);
  double mdbRead = Seconds([&] { return ReadTable(*mdb.get(), dir + "/items.mdb"); }, &good);
  ok &= good;
  Line("DeskMDB read (OpenForRead, moves, ReadRecord)", mdbRead, good);
  double dbfWrite = Seconds([&] { return WriteTable(*dbf.get(), dir + "/items.dbf"); }, &good);
  ok &= good;
  Line("DeskDBF write", dbfWrite, good);
  double dbfRead = Seconds([&] { return ReadTable(*dbf.get(), dir + "/items.dbf"); }, &good);
  ok &= good;
  Line("DeskDBF read", dbfRead, good);

  // Written outside any timing; both the ogr2ogr and the sqlite3 import read this file.
  WriteCsv(dir + "/items.csv");
  double ogrToDbf = 0, ogrToCsv = 0, sqlImport = 0, sqlSelect = 0, dump = 0, cat = 0;
  if (Have("ogr2ogr")) {
    ogrToDbf = Seconds([&] {
      return Shell("ogr2ogr -f 'ESRI Shapefile' -oo AUTODETECT_TYPE=YES " + dir + "/ogr.dbf " + dir +
                   "/items.csv");
    }, &good);
    Line("ogr2ogr CSV -> dBase", ogrToDbf, good);
    // Reads the table DeskDBF wrote above, so it has to come after that write.
    ogrToCsv = Seconds([&] { return Shell("ogr2ogr -f CSV " + dir + "/ogr.csv " + dir + "/items.dbf"); }, &good);
    Line("ogr2ogr dBase -> CSV (our table)", ogrToCsv, good);
  } else {
    std::printf("  ogr2ogr not installed: skipped\n");
  }
  if (Have("sqlite3")) {
    sqlImport = Seconds([&] {
      return Shell("sqlite3 " + dir + "/import.db \".import --csv " + dir + "/items.csv LFTable\"");
    }, &good);
    Line("sqlite3 .import --csv", sqlImport, good);
    sqlSelect = Seconds([&] { return Shell("sqlite3 " + dir + "/items.mdb 'SELECT * FROM LFTable' >/dev/null"); },
                        &good);
    Line("sqlite3 SELECT * (our table)", sqlSelect, good);
  }
  if (Have("dbf_dump")) {
    dump = Seconds([&] { return Shell("dbf_dump " + dir + "/items.dbf >/dev/null"); }, &good);
    Line("dbf_dump (our table)", dump, good);
  }
  cat = Seconds([&] { return Shell("cat " + dir + "/items.dbf >/dev/null"); }, &good);
  Line("cat of the dBase file (I/O floor)", cat, good);

  // 1,000 rows of 50 KB pictures in a dBase memo field.
  double memoWrite = Seconds([&] {
    CTableDriver& d = *dbf.get();
    // The same driver object has just handled items.dbf, so its field list is reset before the two
    // new fields are added.
    d.ResetFields();
    d.AddField(FieldInfo("ITEM", kFieldText, 20, 0, 0));
    d.AddField(FieldInfo("PIC", kFieldBinary, 32767, 0, 0));
    if (!d.CreateTable(dir + "/pics.dbf", false)) return false;
    std::string picture(50 * 1024, '\x5A');
    CellValueList cells(2);
    for (int i = 0; i < 1000; ++i) {
      cells[0].SetText(("P" + KitFormatInt64(i)).c_str());
      // Changes one more byte per row, and earlier changes stay: row 2 has bytes 0, 1 and 2 set.
      // The cast keeps the low eight bits, so row 300 stores 44.
      picture[i % picture.size()] = static_cast<char>(i);
      cells[1].SetBinary(picture.data(), static_cast<uint32_t>(picture.size()));
      if (!d.AddRecord(cells)) return false;
    }
    d.Close();
    return true;
  }, &good);
  ok &= good;
  Line("DeskDBF write 1,000 x 50 KB memos", memoWrite, good);
  double memoRead = Seconds([&] {
    CTableDriver& d = *dbf.get();
    d.ResetFields();
    if (!d.OpenForRead(dir + "/pics.dbf")) return false;
    uint32_t n = d.GetRecordCount();
    for (uint32_t i = 0; i < n; ++i) {
      if ((i == 0 ? d.MoveFirst() : d.MoveNext()) != kMoveDone) return false;
      // Compares the length with 51,200 bytes, not the content of the picture.
      if (d.ReadRecord().at(1).GetLength() != 50 * 1024) return false;
    }
    d.Close();
    return n == 1000;
  }, &good);
  ok &= good;
  Line("DeskDBF read 1,000 x 50 KB memos", memoRead, good);

  std::printf("ratios (how many times faster than the peer):\n");
  Ratio("DeskDBF write vs ogr2ogr CSV -> dBase", dbfWrite, ogrToDbf);
  Ratio("DeskDBF read vs ogr2ogr dBase -> CSV", dbfRead, ogrToCsv);
  Ratio("DeskMDB write vs ogr2ogr CSV -> dBase", mdbWrite, ogrToDbf);
  Ratio("DeskMDB write vs sqlite3 .import", mdbWrite, sqlImport);
  Ratio("DeskMDB read vs sqlite3 SELECT *", mdbRead, sqlSelect);
  Ratio("DeskDBF read vs dbf_dump", dbfRead, dump);

  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
