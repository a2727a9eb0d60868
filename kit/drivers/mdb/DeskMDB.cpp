/*
 * Keeps one table, "LFTable", in a SQLite file and moves its rows to and from the kit's cells. For
 * reading, Open lists the row ids, ReadSchema turns the declared column types into fields_, the
 * Move methods shift current_ along the row ids, and ReadRecord fills rows_ from the row it points
 * at. For writing, the fields are added first, CreateTable makes or empties the table, AddRecord
 * inserts row by row and Close commits. An open table stays inside one transaction, tracked by
 * inTransaction_, so nothing of a fill is final before that commit. The two cached statements are
 * built from fields_ on first use and dropped when the list or the connection changes.
 */
#include "DeskMDB.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <new>

#pragma GCC visibility push(default)
#include "db/Database.h"
#include "db/Error.h"
#include "db/Statement.h"
#pragma GCC visibility pop

#include "Cp1252.h"
#include "kit/KitMessages.h"
#include "kit/KitNumbers.h"
#include "kit/KitPaths.h"
#include "kit/Timestamp.h"

namespace {

// Named as the source in a box when a cell conversion here fails, as opposed to an error raised by
// the engine, which brings its own source text.
const char kOurSource[] = "DeskMDB";

const char kRuleText[] =
    "Error: table filenames must be at most 32 characters long and must not contain the characters "
    "'?', '\\', '/', '*', '<', '>', and '|'.\n\n";

// A box with an OK button and the application's title.
__attribute__((format(printf, 1, 2))) void Box(const char* format, ...) {
  va_list args;
  va_start(args, format);
  MessageBoxFormatV(kKitBoxOk, format, args);
  va_end(args);
}

// Makes an SQL identifier: a quote inside the name is doubled, so a"b becomes "a""b" and cannot
// end the identifier early.
std::string Quote(const std::string& utf8Name) {
  std::string out = "\"";
  for (char c : utf8Name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

// Field names are held as Windows-1252 while SQL text must be UTF-8, so the conversion comes
// before the quoting.
std::string ColumnName(const FieldInfo& f) { return Quote(Cp1252ToUtf8(f.name)); }

bool IsDateType(uint8_t t) { return t == kFieldDate || t == kFieldTime || t == kFieldTimeStamp; }

// Changes ASCII letters only, whatever the locale; bytes of a multi-byte UTF-8 character pass
// through untouched.
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Two digits with a leading zero, for values 0 to 99: 7 gives "07". Four splits its value for
// this: 2024 becomes Two(20) and Two(24). Larger values would lose their leading digits.
std::string Two(int v) { return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}; }
std::string Four(int v) { return Two(v / 100) + Two(v % 100); }

// The text of a failed engine call: its extended code and the engine's
// text for the code.
const char* CodeText(int code) { return sqlite3_errstr(code); }

bool IsBusy(const db::Error& e) { return e.busy(); }

}  // namespace

CDeskMDB::CDeskMDB() = default;

// Close has to run while the connection still exists, since it commits the rows added so far.
CDeskMDB::~CDeskMDB() {
  Close();
  ResetFields();
}

// Both SQL texts name the columns of fields_, and a prepared statement belongs to its connection,
// so this must run before either one changes. selectColumns_ goes too, because ReadRecord appends
// to it when it builds the SELECT again.
void CDeskMDB::DropStatements() {
  select_.reset();
  insert_.reset();
  selectColumns_.clear();
}

// Commits what is pending, then lets FailCreate do the teardown. inTransaction_ is cleared only
// once COMMIT has succeeded, and that flag decides whether FailCreate sends a ROLLBACK. Without an
// open table it merely resets the state, so Open and CreateTable can call it first.
void CDeskMDB::Close() {
  DropStatements();
  if (db_ && inTransaction_) {
    try {
      db_->exec("COMMIT");
      inTransaction_ = false;
    } catch (const db::Error& e) {
      // Still in the transaction: FailCreate rolls it back.
      Box("Unable to write record into \"LFTable\"\n\nSource: %s\nError: %s", e.source.c_str(),
          e.description.c_str());
    } catch (...) {
    }
  }
  FailCreate();
}

// Empties the field list but leaves the connection and the cursor alone. Call it before loading
// another table's schema, since Close keeps the old fields and ReadSchema appends.
void CDeskMDB::ResetFields() {
  DropStatements();
  fields_.clear();
  rows_.clear();
  forReading_ = false;
}

bool CDeskMDB::AddField(FieldInfo field) {
  try {
    // A statement prepared for the shorter list would no longer match fields_ by index.
    DropStatements();
    fields_.push_back(field);
  } catch (...) {
  }
  return true;
}

uint32_t CDeskMDB::GetFieldCount() { return static_cast<uint32_t>(fields_.size()); }
const FieldInfoList& CDeskMDB::GetFieldList() { return fields_; }
// Counts the row ids held in memory, so rows inserted by AddRecord are included without another
// query.
uint32_t CDeskMDB::GetRecordCount() { return db_ ? static_cast<uint32_t>(rowids_.size()) : 0; }

// Opens the file and places the cursor on the first row. Any table already open is committed and
// closed first, and a failure leaves the object closed. An empty table opens successfully, with no
// row to move to or read.
bool CDeskMDB::Open(const std::string& path, bool forReading) {
  Close();
  forReading_ = forReading;
  try {
    // Thrown with an engine code so that it takes the same path to the user as a file SQLite
    // cannot open.
    if (!KitPathFits(path)) throw db::Error("the path is too long", SQLITE_CANTOPEN);
    db_ = std::make_unique<db::Database>(db::Database::open(path));
    // The transaction stays open after this method. The SELECT below starts its read view, so the
    // collected row ids keep matching the rows while other programs work on the file.
    db_->exec("BEGIN");
    inTransaction_ = true;
    // The cursor is an index into this list, not a row id, so gaps do not matter: with ids 3, 7
    // and 12, position 1 reads row 7.
    db::Statement ids = db_->prepare("SELECT rowid FROM \"LFTable\" ORDER BY rowid");
    while (ids.step()) rowids_.push_back(sqlite3_column_int64(ids.handle(), 0));
    path_ = path;
    current_ = 0;
  } catch (const db::Error& e) {
    Box("Unable to open table \"LFTable\" in %s\n\nSource: %s\nError: %s", path.c_str(), e.source.c_str(),
        e.description.c_str());
    Close();
    return false;
  } catch (...) {
    Box("Unable to open table \"LFTable\" in %s", path.c_str());
    Close();
    return false;
  }
  if (forReading) ReadSchema();
  return true;
}

// Passes false to Open so that the schema is read once, here; with true, Open would read it as
// well and each field would be listed twice. If Open fails, its own box with the engine's text
// appears before this one.
bool CDeskMDB::OpenForRead(const std::string& path) {
  if (!Open(path, false)) {
    MessageBoxFormat("Error: could not open file \"%s\".", path.c_str());
    return false;
  }
  forReading_ = true;
  ReadSchema();
  return true;
}

// Turns a column's declared type into field type, width and decimals. Whole names are tried first,
// then parts of names, so the order matters: BIGINT must be matched as a 64-bit type before the
// search for "INT" would make it a 9-digit one. "VARCHAR(40)" gives base VARCHAR and size 40,
// hence text of width 40; "NUMERIC(10,2)" matches no name and becomes a number with 7 decimals.
void CDeskMDB::MapDeclaredType(const std::string& declared, FieldInfo& f) {
  std::string upper = Upper(declared);
  size_t paren = upper.find('(');
  std::string base = upper.substr(0, paren);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!base.empty() && base.front() == ' ') base.erase(0, 1);
  // Stays -1 when there is no readable length, which is different from a declared length of 0.
  int size = -1;
  if (paren != std::string::npos) {
    // Stopping at a comma as well as the bracket takes the 10 from "(10,2)".
    size_t end = upper.find_first_of(",)", paren + 1);
    int32_t n = 0;
    if (end != std::string::npos && KitParseInt32(std::string_view(upper).substr(paren + 1, end - paren - 1), n) &&
        n >= 0) {
      // Capped at the width used for long text, which also keeps the later cast to 16 bits from
      // wrapping: VARCHAR(70000) gets 32767.
      size = n > 32767 ? 32767 : n;
    }
  }
  auto set = [&f](uint8_t type, uint16_t width, uint8_t decimals) {
    f.type = type;
    f.width = width;
    f.decimals = decimals;
  };
  if (base == "I64TEXT" || base == "INT64" || base == "BIGINT" || base == "INT8") return set(kFieldNumeric, 19, 0);
  if (base == "INTEGER" || base == "INT") return set(kFieldNumeric, 9, 0);
  if (base == "DOUBLE" || base == "REAL" || base == "FLOAT") return set(kFieldNumeric, 19, 7);
  if (base == "BOOLEAN") return set(kFieldLogical, 1, 0);
  if (base == "DATE" || base == "DATETIME") return set(kFieldDate, 10, 0);
  if (base == "TIME") return set(kFieldTime, 11, 0);
  if (base == "TIMESTAMP") return set(kFieldTimeStamp, 19, 0);
  if (base == "LONGTEXT" || base == "TEXT" || base == "CLOB" || base == "MEMO") return set(kFieldText, 32767, 0);
  // The engine's own affinity order.
  if (Has(base, "INT")) return set(kFieldNumeric, 9, 0);
  if (Has(base, "CHAR") || Has(base, "CLOB") || Has(base, "TEXT")) {
    return set(kFieldText, size >= 0 ? static_cast<uint16_t>(size) : 32767, 0);
  }
  if (Has(base, "BLOB")) return set(kFieldBinary, 32767, 0);
  if (Has(base, "REAL") || Has(base, "FLOA") || Has(base, "DOUB")) return set(kFieldNumeric, 19, 7);
  // A name that matched nothing is read as a decimal number, like the engine's numeric affinity;
  // only a column with no type name at all reaches the text default below.
  if (!base.empty()) return set(kFieldNumeric, 19, 7);
  set(kFieldText, 255, 0);
}

// Appends one field per column, in table order. The names come back as UTF-8 and are stored as
// Windows-1252, the reverse of what ColumnName does when it builds SQL.
bool CDeskMDB::ReadSchema() {
  try {
    if (!db_) throw db::Error("No database is open.");
    db::Statement st = db_->prepare("SELECT name, type FROM pragma_table_info('LFTable')");
    while (st.step()) {
      sqlite3_stmt* h = st.handle();
      const char* name = reinterpret_cast<const char*>(sqlite3_column_text(h, 0));
      const char* type = reinterpret_cast<const char*>(sqlite3_column_text(h, 1));
      FieldInfo f;
      f.SetName(Utf8ToCp1252(name ? name : "").c_str());
      MapDeclaredType(type ? type : "", f);
      AddField(f);
    }
    return true;
  } catch (const db::Error& e) {
    Box("Unable to read schema from \"LFTable\" in %s\n\nSource: %s\nError: %s", path_.c_str(), e.source.c_str(),
        e.description.c_str());
  } catch (...) {
    Box("Unable to read schema from \"LFTable\" in %s", path_.c_str());
  }
  return false;
}

// One cell from the current row of select_; false with a short text naming
// what is wrong when the stored value does not give the field's value.
bool CDeskMDB::ConvertCell(const FieldInfo& f, int col, CellValue& cell, std::string& problem) {
  sqlite3_stmt* h = select_->handle();
  // Must be read before any text access: sqlite3_column_text may convert the value in place, after
  // which the reported type is undefined.
  int storage = sqlite3_column_type(h, col);
  std::string name = Cp1252ToUtf8(f.name);
  if (storage == SQLITE_NULL) {
    // Each field type has its own form of "no value", so a NULL in a logical or binary column
    // still gives a cell of that kind.
    if (f.type == kFieldLogical) cell.SetNullBool();
    else if (f.type == kFieldBinary) cell.SetBinary(nullptr, 0);
    else cell.SetNull();
    return true;
  }
  auto text = [&]() {
    // The text pointer has to be fetched first, because that call does the conversion whose length
    // sqlite3_column_bytes then reports. Passing the length keeps zero bytes inside the text.
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(h, col));
    return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(h, col)));
  };
  // An empty text (as a CSV import leaves for a missing value) is no value
  // in a number or date column: a null cell, not a conversion failure.
  if (storage == SQLITE_TEXT && (f.type == kFieldNumeric || IsDateType(f.type)) &&
      text().find_first_not_of(" \t") == std::string::npos) {
    cell.SetNull();
    return true;
  }
  switch (f.type) {
    case kFieldText: {
      std::string t = Utf8ToCp1252(text());
      if (t.empty()) {
        cell.SetNull();
        return true;
      }
      // The width counts Windows-1252 bytes, so the cut comes after the conversion; in UTF-8 it
      // could split a character. It also comes before the clean-up below: with width 3, "AB\r\n"
      // is cut to "AB\r" and ends as "AB".
      if (t.size() > f.width) t.resize(f.width);
      std::string out;
      out.reserve(t.size());
      for (char c : t) {
        if (c != '\r') out += c;
      }
      while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\n' || out.back() == '\v' ||
                              out.back() == '\f')) {
        out.pop_back();
      }
      cell.SetText(out.data(), static_cast<uint32_t>(out.size()));
      return true;
    }
    case kFieldNumeric: {
      // Whole numbers of up to 9 digits fit 32 bits and use an Int32 cell; wider ones use Int64.
      // BindCell splits at the same width.
      bool small = f.decimals == 0 && f.width < 10;
      if (f.decimals > 0) {
        double d = 0;
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
          cell.SetDouble(sqlite3_column_double(h, col));
          return true;
        }
        if (storage == SQLITE_TEXT && KitParseDouble(text(), d)) {
          cell.SetDouble(d);
          return true;
        }
        problem = "field \"" + name + "\": not a number";
        cell.SetNull();
        return false;
      }
      int64_t v = 0;
      bool ok = false;
      if (storage == SQLITE_INTEGER) {
        v = sqlite3_column_int64(h, col);
        ok = true;
      } else if (storage == SQLITE_FLOAT) {
        CellValue d;
        d.SetDouble(sqlite3_column_double(h, col));
        // The wide (64-bit) fields take only integral values.
        double raw = d.GetDouble();
        // A stored 2.5 is refused for a wide field, while for a narrow one the outcome is left to
        // the cell's own conversion.
        ok = (small || std::nearbyint(raw) == raw) && d.ToInt64(v);
      } else if (storage == SQLITE_TEXT) {
        ok = KitParseInt64(text(), v);
      }
      // SQLite integers have 64 bits whatever the declared type, so a narrow field needs this
      // check before the cast to 32 bits.
      if (ok && small && (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())) {
        problem = "field \"" + name + "\": number out of range";
        cell.SetNull();
        return false;
      }
      if (!ok) {
        problem = "field \"" + name + "\": not a whole number";
        cell.SetNull();
        return false;
      }
      if (small) cell.SetInt32(static_cast<int32_t>(v));
      else cell.SetInt64(v);
      return true;
    }
    case kFieldLogical: {
      bool value = false;
      double d = 0;
      // Any number other than 0 is true. Text counts only if it parses as a number, so "1" is
      // true, while "yes" is false and raises no error.
      if (storage == SQLITE_INTEGER) value = sqlite3_column_int64(h, col) != 0;
      else if (storage == SQLITE_FLOAT) value = sqlite3_column_double(h, col) != 0;
      else if (storage == SQLITE_TEXT) value = KitParseDouble(text(), d) && d != 0;
      cell.SetBool(value);
      return true;
    }
    case kFieldDate:
    case kFieldTime:
    case kFieldTimeStamp: {
      // ReadRecord selects a strftime column right after each date column. SQLite returns NULL
      // there if it cannot read the value as a date, otherwise 14 digits: "2024-03-05 14:07:09"
      // gives "20240305140709".
      const char* digits = reinterpret_cast<const char*>(sqlite3_column_text(h, col + 1));
      KitDateTime t;
      bool ok = digits != nullptr && std::strlen(digits) == 14;
      if (ok) {
        auto num = [digits](int at, int len) {
          int v = 0;
          for (int i = 0; i < len; ++i) v = v * 10 + (digits[at + i] - '0');
          return v;
        };
        t = KitDateTime{num(0, 4), num(4, 2), num(6, 2), num(8, 2), num(10, 2), num(12, 2)};
      }
      if (!ok) {
        problem = "field \"" + name + "\": not a date or time";
        cell.SetNull();
        return false;
      }
      // Dates and times are packed as decimal digits: 5 March 2024 is 20240305 and 14:07:09 is
      // 140709. The half of the value that the field type does not cover is dropped.
      if (f.type == kFieldDate) cell.SetDate(t.year * 10000 + t.month * 100 + t.day);
      else if (f.type == kFieldTime) cell.SetTime(t.hour * 10000 + t.minute * 100 + t.second);
      else cell.SetTimestamp(PackTimestamp(t));
      return true;
    }
    case kFieldBinary: {
      // Only a byte block gives a block; text or a number stored in the
      // column is no picture and reads as an empty binary cell.
      if (storage != SQLITE_BLOB) {
        cell.SetBinary(nullptr, 0);
        return true;
      }
      const void* p = sqlite3_column_blob(h, col);
      int n = sqlite3_column_bytes(h, col);
      cell.SetBinary(n > 0 ? p : nullptr, n > 0 ? static_cast<uint32_t>(n) : 0);
      return true;
    }
    default:
      ShowKitError("Unknown type in CDeskMDB::AddValue", nullptr);
      cell.SetNull();
      return true;
  }
}

// Reads the row at the cursor into rows_, one cell per field in the order of fields_. The returned
// reference is to that shared list, so the next call overwrites it. Without a table or a current
// row the list comes back empty; a bad cell becomes a null and does not stop the rest of the row.
const CellValueList& CDeskMDB::ReadRecord() {
  rows_.clear();
  if (!db_ || current_ >= rowids_.size()) {
    Box("Unable to read field data");
    return rows_;
  }
  std::string source;
  std::string problem;
  try {
    rows_.reserve(fields_.size());
    if (!select_) {
      std::string sql = "SELECT ";
      int col = 0;
      for (size_t i = 0; i < fields_.size(); ++i) {
        std::string name = ColumnName(fields_[i]);
        if (i > 0) sql += ", ";
        sql += name;
        // Field index and result column drift apart once a date has added its second column: for a
        // text, a date and a number the positions are 0, 1 and 3, with the date's digits at 2.
        selectColumns_.push_back(col++);
        if (IsDateType(fields_[i].type)) {
          sql += ", strftime('%Y%m%d%H%M%S', " + name + ")";
          ++col;
        }
      }
      // SQL needs at least one result column, so a constant stands in when there are no fields.
      if (fields_.empty()) sql += "1";
      sql += " FROM \"LFTable\" WHERE rowid = ?";
      select_ = std::make_unique<db::Statement>(db_->prepare(sql));
    }
    // SQLite refuses to bind to a statement that is still in the middle of a run.
    select_->reset();
    select_->bind(1, static_cast<long long>(rowids_[current_]));
    if (!select_->step()) throw db::Error("No current record.", 0);
    for (size_t i = 0; i < fields_.size(); ++i) {
      rows_.emplace_back();
      std::string why;
      // Only the first problem is kept for the box, but the loop goes on so that the remaining
      // cells get their values.
      if (!ConvertCell(fields_[i], selectColumns_[i], rows_.back(), why) && problem.empty()) problem = why;
    }
    select_->reset();
    if (!problem.empty()) source = kOurSource;
  } catch (const db::Error& e) {
    source = e.source;
    problem = e.description;
    if (select_) select_->reset();
  } catch (...) {
    source.clear();
    problem = "?";
  }
  if (!problem.empty()) {
    if (source.empty()) Box("Unable to read field data");
    else Box("Unable to read field data\n\nSource: %s\nError: %s", source.c_str(), problem.c_str());
    // One cell per field, whatever failed.
    try {
      while (rows_.size() < fields_.size()) {
        rows_.emplace_back();
        rows_.back().SetNull();
      }
    } catch (...) {
    }
  }
  return rows_;
}

// A move needs an open table with rows; without a table it says so.
bool CDeskMDB::CanMove() {
  if (!db_) {
    Box("Unable to seek record pointer");
    return false;
  }
  // An empty table fails without a box. This also protects the size() - 1 in MoveLast and
  // MoveNext, which would wrap around at 0.
  return !rowids_.empty();
}

MoveStatus CDeskMDB::MoveFirst() {
  if (!CanMove()) return kMoveFailed;
  current_ = 0;
  return kMoveDone;
}

MoveStatus CDeskMDB::MoveLast() {
  if (!CanMove()) return kMoveFailed;
  current_ = rowids_.size() - 1;
  return kMoveDone;
}

MoveStatus CDeskMDB::MoveNext() {
  if (!CanMove()) return kMoveFailed;
  // The cursor does not go past the end: with 3 rows, a move from index 2 stays at 2 and returns
  // kMoveAtLast.
  if (current_ + 1 >= rowids_.size()) {
    current_ = rowids_.size() - 1;
    return kMoveAtLast;
  }
  ++current_;
  return kMoveDone;
}

MoveStatus CDeskMDB::MovePrevious() {
  if (!CanMove()) return kMoveFailed;
  if (current_ == 0) return kMoveAtFirst;
  --current_;
  return kMoveDone;
}

// The SQL type for a field, spelled so that MapDeclaredType can recognise it later. I64TEXT
// contains "TEXT", which gives the column text affinity, so the digits of a 64-bit number are
// stored as written. An unknown type yields an empty string, and CreateTable then declares the
// column by name alone.
std::string CDeskMDB::ColumnDeclaration(const FieldInfo& f) {
  switch (f.type) {
    case kFieldText:
      if (f.width <= 253) return "VARCHAR(" + std::to_string(f.width) + ") COLLATE NOCASE";
      return "LONGTEXT COLLATE NOCASE";
    case kFieldNumeric:
      if (f.decimals > 0) return "DOUBLE";
      if (f.width < 10) return "INTEGER";
      return "I64TEXT(" + std::to_string(f.width) + ")";
    case kFieldLogical: return "BOOLEAN NOT NULL DEFAULT 0";
    case kFieldDate: return "DATE";
    case kFieldTime: return "TIME";
    case kFieldTimeStamp: return "TIMESTAMP";
    case kFieldBinary: return "BLOB";
    default: return "";
  }
}

// Drops the connection, rolling back a fill that was not committed.
void CDeskMDB::FailCreate() {
  // The statements must be gone before the connection closes. Close ends here too; after a
  // successful commit the flag is already false and no ROLLBACK is sent.
  DropStatements();
  if (db_) {
    if (inTransaction_) {
      try {
        // An error here can be ignored, as SQLite discards an open transaction when its connection
        // closes.
        db_->exec("ROLLBACK");
      } catch (...) {
      }
    }
    db_->close();
    db_.reset();
  }
  inTransaction_ = false;
  rowids_.clear();
  current_ = 0;
}

// Prepares an empty table for AddRecord. With recreate the old table is dropped and built from
// fields_; without it an existing table keeps its columns, which must then include the names in
// fields_. On success the transaction is left open, so the old rows are not finally gone until
// Close commits; each failure that returns false goes through FailCreate, which rolls back.
bool CDeskMDB::CreateTable(const std::string& path, bool recreate) {
  Close();
  path_ = path;
  const char* p = path.c_str();
  // 1. The file: created when missing.
  try {
    if (!KitPathFits(path)) throw db::Error("the path is too long", SQLITE_CANTOPEN);
    struct stat st;
    // Only a missing file is created. Other stat errors fall through to the open in step 2, which
    // reports them.
    if (stat(p, &st) != 0 && errno == ENOENT) {
      db_ = std::make_unique<db::Database>(db::Database::createNew(path));
    }
  } catch (const db::Error& e) {
    Box("Unable to create table \"LFTable\" in %s\n\n[%s]\n\nMost likely this file has moved from its original "
        "location.\nPlease do a \"Save As...\" to reset its location.",
        p, e.description.c_str());
    FailCreate();
    return false;
  } catch (...) {
    Box("Unable to create database %s", p);
    FailCreate();
    return false;
  }
  // 2. Connect and lock first, so "busy" is known before anything changes.
  try {
    if (!db_) db_ = std::make_unique<db::Database>(db::Database::open(path));
    // EXCLUSIVE takes the lock at once; a plain BEGIN would wait until the first write and could
    // find the table busy halfway through.
    db_->exec("BEGIN EXCLUSIVE");
    inTransaction_ = true;
  } catch (const db::Error& e) {
    if (IsBusy(e) && recreate) {
      Box("Unable to re-create table \"LFTable\" in %s.\nTable is in use by some other program.\n\n[%x, %s]", p,
          static_cast<unsigned>(e.code), CodeText(e.code));
    } else if (IsBusy(e)) {
      Box("Unable to delete record from \"LFTable\" in %s\n\nSource: %s\nError: %s", p, e.source.c_str(),
          e.description.c_str());
    } else {
      Box("Unable to create table \"LFTable\" in %s\n\n[%x, %s]", p, static_cast<unsigned>(e.code),
          CodeText(e.code));
    }
    FailCreate();
    return false;
  } catch (...) {
    Box("Unable to create table \"LFTable\" in %s", p);
    FailCreate();
    return false;
  }
  // 3. Recreate drops the old table; only "in use" stops it.
  if (recreate) {
    try {
      db_->exec("DROP TABLE IF EXISTS \"LFTable\"");
    } catch (const db::Error& e) {
      // Any other error is passed over, because CREATE TABLE below fails and reports it if the old
      // table is still there.
      if (IsBusy(e)) {
        Box("Unable to re-create table \"LFTable\" in %s.\nTable is in use by some other program.\n\n[%x, %s]", p,
            static_cast<unsigned>(e.code), CodeText(e.code));
        FailCreate();
        return false;
      }
    } catch (...) {
    }
  }
  // 4. Is there a table?
  bool exists = false;
  try {
    // SQLite treats table names as equal regardless of case, so the lookup has to do the same or a
    // table named "lftable" would be missed.
    db::Statement st =
        db_->prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'LFTable' COLLATE NOCASE");
    exists = st.step();
  } catch (...) {
    // A failed lookup counts as "no table", which leads to CREATE TABLE and its error box.
    exists = false;
  }
  // 5. Build it from the field list.
  if (recreate || !exists) {
    try {
      // At least one field must have been added before; an empty column list is a syntax error in
      // SQLite and ends in the box below.
      std::string sql = "CREATE TABLE \"LFTable\"(";
      for (size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += ColumnName(fields_[i]);
        std::string decl = ColumnDeclaration(fields_[i]);
        if (!decl.empty()) sql += " " + decl;
      }
      sql += ")";
      db_->exec(sql);
    } catch (const db::Error& e) {
      Box("Unable to create table \"LFTable\" in %s\n\n[%s]", p, e.description.c_str());
      FailCreate();
      return false;
    } catch (...) {
      Box("Unable to create table \"LFTable\" in %s", p);
      FailCreate();
      return false;
    }
  } else {
    // 6. An existing table keeps its columns and loses its rows.
    try {
      db_->exec("DELETE FROM \"LFTable\"");
    } catch (const db::Error& e) {
      Box("Unable to delete record from \"LFTable\" in %s\n\nSource: %s\nError: %s", p, e.source.c_str(),
          e.description.c_str());
      FailCreate();
      return false;
    } catch (...) {
      Box("Unable to delete record from \"LFTable\" in %s", p);
      FailCreate();
      return false;
    }
  }
  rowids_.clear();
  current_ = 0;
  forReading_ = false;
  return true;
}

// Binds one cell as the value of its field's column; false with a short
// text when the cell cannot give that value.
bool CDeskMDB::BindCell(const FieldInfo& f, int param, const CellValue* cell, std::string& problem) {
  sqlite3_stmt* h = insert_->handle();
  // A missing cell, a null and an unset one are treated alike; what gets stored for them depends
  // on the field type.
  bool null = cell == nullptr || cell->GetKind() == kCellNull || cell->GetKind() == kCellUnset;
  std::string name = Cp1252ToUtf8(f.name);
  auto fail = [&](const char* what) {
    problem = "field \"" + name + "\": " + what;
    return false;
  };
  auto bindText = [&](const std::string& utf8) {
    insert_->bind(param, std::string_view(utf8));
    return true;
  };
  switch (f.type) {
    case kFieldText:
      if (null) {
        insert_->bind(param, nullptr);
        return true;
      }
      if (cell->GetKind() != kCellText) return fail("not text");
      return bindText(Cp1252ToUtf8(std::string_view(cell->GetText(), cell->GetLength())));
    case kFieldNumeric: {
      if (null) {
        insert_->bind(param, nullptr);
        return true;
      }
      if (f.decimals > 0) {
        double d = 0;
        // Infinity and NaN are turned away here, since SQLite would store NaN as NULL without an
        // error.
        if (!cell->ToDouble(d) || !std::isfinite(d)) return fail("not a number");
        insert_->bind(param, d);
        return true;
      }
      if (f.width < 10) {
        int32_t v = 0;
        if (!cell->ToInt32(v)) return fail("not a 32-bit whole number");
        insert_->bind(param, static_cast<int>(v));
        return true;
      }
      int64_t v = 0;
      if (!cell->ToInt64(v)) return fail("not a 64-bit whole number");
      // Bound as text to suit the I64TEXT column, where it keeps all 19 digits.
      return bindText(KitFormatInt64(v));
    }
    case kFieldLogical: {
      bool value = false;
      double d = 0;
      if (!null) {
        if (cell->GetKind() == kCellBool) value = cell->GetBool();
        else if (cell->ToDouble(d)) value = d != 0;
        else return fail("not a logical value");
      }
      // A null becomes 0, because the column is declared NOT NULL.
      insert_->bind(param, value ? 1 : 0);
      return true;
    }
    case kFieldDate:
    case kFieldTime:
    case kFieldTimeStamp: {
      if (null || cell->GetLength() == 0) {
        insert_->bind(param, nullptr);
        return true;
      }
      int64_t number = 0;
      KitDateTime t;
      if (f.type == kFieldTimeStamp) {
        // A time stamp may also arrive as a 64-bit integer in the same packed form, provided it is
        // not negative.
        if (cell->GetKind() == kCellTimestamp) t = UnpackTimestamp(cell->GetTimestamp());
        else if ((cell->GetKind() == kCellInt64) && cell->ToInt64(number) && number >= 0)
          t = UnpackTimestamp(static_cast<uint64_t>(number));
        else return fail("not a time stamp");
        if (!KitIsValidDateTime(t)) return fail("not a valid time stamp");
        return bindText(Four(t.year) + "-" + Two(t.month) + "-" + Two(t.day) + " " + Two(t.hour) + ":" +
                        Two(t.minute) + ":" + Two(t.second));
      }
      uint8_t kind = f.type == kFieldDate ? kCellDate : kCellTime;
      // A plain integer is accepted if it is packed like the cell's own value, such as 20240305
      // for a date or 140709 for a time.
      if (cell->GetKind() == kind) number = kind == kCellDate ? cell->GetDate() : cell->GetTime();
      else if (cell->GetKind() == kCellInt32 || cell->GetKind() == kCellInt64) cell->ToInt64(number);
      else return fail(f.type == kFieldDate ? "not a date" : "not a time");
      // Has to come before the casts to 32 bits below, which could turn an oversized number into a
      // plausible date.
      if (number < 0 || number > std::numeric_limits<int32_t>::max()) return fail("not a valid date or time");
      if (f.type == kFieldDate) {
        t = KitDateFromNumber(static_cast<int32_t>(number));
        if (!KitIsValidDate(t.year, t.month, t.day)) return fail("not a valid date");
        return bindText(Four(t.year) + "-" + Two(t.month) + "-" + Two(t.day));
      }
      t = KitTimeFromNumber(static_cast<int32_t>(number));
      if (number > 235959 || !KitIsValidTime(t.hour, t.minute, t.second)) return fail("not a valid time");
      return bindText(Two(t.hour) + ":" + Two(t.minute) + ":" + Two(t.second));
    }
    case kFieldBinary: {
      int rc;
      if (!null && cell->GetKind() != kCellBinary) return fail("not a byte block");
      if (!null && cell->GetBinary() != nullptr && cell->GetLength() > 0) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the cell may change or go away after
        // the call.
        rc = sqlite3_bind_blob64(h, param, cell->GetBinary(), cell->GetLength(), SQLITE_TRANSIENT);
      } else {
        // An empty picture is stored as a blob of length 0, not as NULL; ConvertCell gives an
        // empty binary cell for either.
        rc = sqlite3_bind_zeroblob(h, param, 0);
      }
      // Goes to the handler in AddRecord, which shows it like any other engine error.
      if (rc != SQLITE_OK) throw db::Error(sqlite3_errstr(rc), rc);
      return true;
    }
    default:
      insert_->bind(param, nullptr);
      return true;
  }
}

// Inserts one row inside the open transaction, so it needs a successful Open or CreateTable first.
// Cells match fields by position: a short row is filled up with nulls and surplus cells are
// ignored. A row that fails is not inserted, but the transaction and the earlier rows remain.
bool CDeskMDB::AddRecord(const CellValueList& row) {
  if (!db_ || !inTransaction_) {
    Box("Unable to write record into \"LFTable\"");
    return false;
  }
  try {
    if (!insert_) {
      std::string sql = "INSERT INTO \"LFTable\"(";
      std::string values;
      for (size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0) {
          sql += ", ";
          values += ", ";
        }
        sql += ColumnName(fields_[i]);
        values += "?";
      }
      if (fields_.empty()) sql += ") DEFAULT VALUES";
      else sql += ") VALUES(" + values + ")";
      insert_ = std::make_unique<db::Statement>(db_->prepare(sql));
    }
    // Reset keeps the bindings of the previous row, so BindCell must bind a value for each field,
    // nulls included, or old data would show up in the new row.
    insert_->reset();
    std::string problem;
    for (size_t i = 0; i < fields_.size(); ++i) {
      const CellValue* cell = i < row.size() ? &row[i] : nullptr;
      if (!BindCell(fields_[i], static_cast<int>(i) + 1, cell, problem)) {
        insert_->clearBindings();
        Box("Unable to write record into \"LFTable\"\n\nSource: %s\nError: %s", kOurSource, problem.c_str());
        return false;
      }
    }
    insert_->run();
    // Keeps the list in step with the table, so the Move methods and ReadRecord reach the new row
    // too.
    rowids_.push_back(db_->lastInsertRowId());
    return true;
  } catch (const db::Error& e) {
    if (insert_) insert_->reset();
    Box("Unable to write record into \"LFTable\"\n\nSource: %s\nError: %s", e.source.c_str(), e.description.c_str());
  } catch (...) {
    Box("Unable to write record into \"LFTable\"");
  }
  return false;
}

// Builds a file name with exactly one extension and replaces forbidden characters: "a:b.mdb" with
// "mdb" gives "a_b.mdb". A name of more than 32 characters gives an empty string, which callers
// must check for.
std::string CDeskMDB::MakeTableFileName(const std::string& name, const std::string& ext) {
  std::string base = name;
  if (KitEndsWithNoCase(base, "." + ext)) base.resize(base.size() - ext.size() - 1);
  if (name.size() > 32) return std::string();
  for (char& c : base) {
    // strchr also matches the terminating zero of its list, so a zero byte in the name has to be
    // excluded by hand.
    if (std::strchr("\\/:*?<>|", c) != nullptr && c != '\0') c = '_';
  }
  return base + "." + ext;
}

bool CDeskMDB::IsValidTableFileName(const std::string& name, const std::string& ext, bool showError) {
  if (name.empty()) return false;
  std::string base = name;
  if (KitEndsWithNoCase(base, "." + ext)) base.resize(base.size() - ext.size() - 1);
  // A name is valid if MakeTableFileName would leave it as it is, apart from case. "report?.mdb"
  // fails because it comes back as "report_.mdb", and an overlong one because it comes back empty.
  // The base is passed without its extension, so the limit of 32 applies to the base alone.
  bool valid = KitEqualsNoCase(base + "." + ext, MakeTableFileName(base, ext));
  if (!valid && showError) KitMessageBox(kRuleText, kKitBoxOk);
  return valid;
}

std::string CDeskMDB::GetDescription() { return "Access (*.mdb)"; }
std::string CDeskMDB::GetExtension() { return "MDB"; }
bool CDeskMDB::GetDriverFlag() { return true; }
