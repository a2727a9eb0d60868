/*
 * Reads and writes dBase tables and their .dbt memo files through file descriptors with positioned
 * I/O. To write, fields are added first, CreateTable turns them into a column layout and writes
 * the header, AddRecord encodes row after row, and Close puts the final record count on disk. To
 * read, Open parses the header into the same kind of layout, the Move calls choose a record
 * number, and ReadRecord decodes that record into cells. Memo text and binaries live in blocks of
 * the .dbt file, and the record holds their block number as digits. Layout, saved header and
 * record count serve both directions, so a table just created can be read back before it is
 * closed.
 */
#include "DeskDBF.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "kit/ByteOrder.h"
#include "kit/KitMessages.h"
#include "kit/KitNumbers.h"
#include "kit/KitPaths.h"
#include "kit/Timestamp.h"

namespace {

// Block size of the memo files written here, and the size assumed when a memo file does not state
// one.
constexpr uint32_t kMemoBlock = 512;
// 2046 fields need 32 * 2046 + 33 = 65505 header bytes; one more would need 65537, past the 65535
// a u16 can hold.
constexpr uint32_t kMaxFields = 2046;       // header length is a u16: 32n + 33
// The header stores the record length as a u16 too, and it counts the deletion flag byte along
// with the fields.
constexpr uint32_t kMaxRecordLength = 65535;
constexpr size_t kCountChunk = 64 * 1024;

const char kRuleText[] =
    "Error: table filenames must be at most 8 characters long and must only contain the characters A-Z, "
    "the digits 0-9 and underscores (\"_\").\n\nFor example:\n\n    CUSTOMER (good)\n    CUST_TBL (good)\n"
    "    CUST TBL (bad - spaces not valid)\n    CUSTOMERS (bad - 'CUSTOMERS' is too long)\n";

// Whole-buffer pread/pwrite; false with errno set on failure or short I/O.
bool WriteAt(int fd, const void* data, size_t size, uint64_t offset) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = pwrite(fd, p, size, static_cast<off_t>(offset));
    if (n < 0) {
      // An interrupted call has transferred nothing, so the same range is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A zero return sets no errno and would keep the loop running, so it becomes an I/O error
      // that callers can show.
      errno = EIO;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// Reads up to size bytes; returns the count read (short at end of file), -1 on error.
ssize_t ReadAt(int fd, void* data, size_t size, uint64_t offset) {
  char* p = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, p + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool FileSize(int fd, uint64_t& size) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  size = static_cast<uint64_t>(st.st_size);
  return true;
}

// Zero bytes count as blank.
bool IsBlank(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != ' ') return false;
  }
  return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Text of a field: up to the first NUL, carriage returns removed, trailing
// white space trimmed.
std::string CleanText(const char* p, size_t n) {
  // Line feeds inside the text stay, but at the end they are white space: "A\r\nB\r\n" followed by
  // spaces becomes "A\nB".
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n && p[i] != '\0'; ++i) {
    if (p[i] != '\r') out += p[i];
  }
  while (!out.empty() && IsSpace(out.back())) out.pop_back();
  return out;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// H[H]:MM[:SS] with an optional AM/PM; false for anything else.
bool ParseTime(std::string_view t, int32_t& out) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  // The suffix comes off before the digits are read, so both clock styles share one parser. "1:05
  // PM" leaves "1:05", and the hour turns into 13 further down.
  int half = 0;  // 1 AM, 2 PM
  if (t.size() >= 2) {
    char a = Upper(t[t.size() - 2]);
    char m = Upper(t.back());
    if ((a == 'A' || a == 'P') && m == 'M') {
      half = a == 'A' ? 1 : 2;
      t.remove_suffix(2);
      while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    }
  }
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0;
  int h = 0;
  // The hour may have one or two digits, while minutes and seconds need exactly two.
  if (i < t.size() && digit(t[i])) h = t[i++] - '0';
  else return false;
  if (i < t.size() && digit(t[i])) h = h * 10 + (t[i++] - '0');
  auto two = [&](int& v) {
    if (i + 2 > t.size() || !digit(t[i]) || !digit(t[i + 1])) return false;
    v = (t[i] - '0') * 10 + (t[i + 1] - '0');
    i += 2;
    return true;
  };
  int m = 0;
  int s = 0;
  if (i >= t.size() || t[i++] != ':' || !two(m)) return false;
  if (i < t.size()) {
    if (t[i++] != ':' || !two(s)) return false;
  }
  if (i != t.size()) return false;
  // On the 12-hour clock 12 AM is hour 0 and 12 PM stays 12. Hours 0 and 13 are refused when a
  // suffix is present.
  if (half != 0) {
    if (h < 1 || h > 12) return false;
    if (half == 1 && h == 12) h = 0;
    if (half == 2 && h != 12) h += 12;
  }
  if (!KitIsValidTime(h, m, s)) return false;
  // Times travel as the decimal number HHMMSS: 13:05:00 gives 13 * 10000 + 5 * 100 + 0 = 130500.
  out = h * 10000 + m * 100 + s;
  return true;
}

// Right-aligns text in a field of width bytes; false when it does not fit.
bool PutRight(char* out, uint32_t width, const std::string& text) {
  // The check also keeps the subtraction below from wrapping. "42" in a width of 5 becomes three
  // spaces followed by 42.
  if (text.size() > width) return false;
  std::memset(out, ' ', width);
  std::memcpy(out + (width - text.size()), text.data(), text.size());
  return true;
}

// A null pointer means the row has no such cell; EncodeRow passes one when a row is shorter than
// the layout.
bool IsNullCell(const CellValue* c) { return c == nullptr || c->GetKind() == kCellNull || c->GetKind() == kCellUnset; }

}  // namespace

CDeskDBF::CDeskDBF() = default;

CDeskDBF::~CDeskDBF() {
  Close();
  rows_.clear();
  fields_.clear();
}

// Forgets the table but keeps fields_ and rows_, because CreateTable calls this after the caller
// has already added the fields. Close has to run first, since it needs the path, header and counts
// wiped here.
void CDeskDBF::ResetState() {
  layout_.clear();
  path_.clear();
  memoPath_.clear();
  memoBase_.clear();
  memoTried_ = false;
  memoErrorShown_ = false;
  readOnly_ = false;
  created_ = false;
  hasMemo_ = false;
  std::memset(header_, 0, sizeof header_);
  headerLength_ = 0;
  // A record without fields is still 1 byte long, for the deletion flag.
  recordLength_ = 1;
  recordCount_ = 0;
  memoBlockSize_ = kMemoBlock;
  nextFreeBlock_ = 0;
  current_ = 0;
  lastKnown_ = false;
  last_ = 0;
}

void CDeskDBF::ShowWriteError(int err) {
  MessageBoxFormat("Error: could not write dBase file \"%s\": %s", path_.c_str(), std::strerror(err));
}

// Lays the field list out as descriptors and record offsets; refuses what a
// dBase record cannot hold.
bool CDeskDBF::BuildLayout() {
  layout_.clear();
  hasMemo_ = false;
  // Byte 0 of a record is the deletion flag, so fields start at offset 1. Fields of 10 and 8 bytes
  // get offsets 1 and 11, and the record is 19 bytes long.
  uint32_t offset = 1;
  for (const FieldInfo& f : fields_) {
    Column c;
    c.name.assign(f.name, strnlen(f.name, 11));
    c.type = f.type;
    switch (f.type) {
      case kFieldText:
        // The descriptor has one byte for the length. Text wider than 253 goes to the memo file,
        // and the record keeps a 10-character block number in its place.
        if (f.width <= 253) {
          c.letter = 'C';
          c.length = f.width;
        } else {
          c.letter = 'M';
          c.length = 10;
          hasMemo_ = true;
        }
        break;
      case kFieldNumeric:
      case kFieldTimeStamp:
        if (f.width < 1 || f.width > 19) {
          MessageBoxFormat("Error: field \"%s\" is %u characters wide; a dBase number field holds 1 to 19.",
                           f.name, static_cast<unsigned>(f.width));
          return false;
        }
        c.letter = 'N';
        c.length = f.width;
        if (f.type == kFieldNumeric) c.decimals = f.decimals;
        break;
      case kFieldLogical:
        c.letter = 'L';
        c.length = 1;
        break;
      case kFieldDate:
        c.letter = 'D';
        c.length = 8;
        break;
      case kFieldTime:
        // A time is stored as the characters HH:MM:SS. The type byte that CreateTable adds to the
        // descriptor lets ReadHeader tell it from ordinary text.
        c.letter = 'C';
        c.length = 8;
        break;
      case kFieldBinary:
        c.letter = 'G';
        c.length = 10;
        hasMemo_ = true;
        break;
      default:
        MessageBoxFormat("Error: field \"%s\" has no dBase type.", f.name);
        return false;
    }
    c.offset = offset;
    offset += c.length;
    layout_.push_back(c);
  }
  if (fields_.size() > kMaxFields || offset > kMaxRecordLength) {
    MessageBoxFormat(
        "Error: dBase table \"%s\" is too large: %u fields in records of %u characters (at most 2046 and 65535).",
        path_.c_str(), static_cast<unsigned>(fields_.size()), static_cast<unsigned>(offset));
    return false;
  }
  recordLength_ = offset;
  // 32 bytes of table header, 32 per field and one terminator: three fields give 129.
  headerLength_ = 32 * static_cast<uint32_t>(fields_.size()) + 33;
  return true;
}

bool CDeskDBF::CreateTable(const std::string& path, bool /*recreate*/) {
  try {
    // Finishes a table still being written while its path, header and count are intact; ResetState
    // would lose them.
    Close();
    ResetState();
    path_ = path;
    if (!KitPathFits(path)) {
      ShowWriteError(ENAMETOOLONG);
      return false;
    }
    // The layout is checked before the file is opened, because O_TRUNC empties an existing table
    // at once.
    if (!BuildLayout()) return false;
    if (hasMemo_) {
      memoPath_ = KitJoinPath(KitDirName(path), KitStemName(path) + ".dbt");
      if (memoPath_.empty()) {
        ShowWriteError(ENAMETOOLONG);
        return false;
      }
      memoBase_ = KitStemName(path).substr(0, 8);
    }

    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      ShowWriteError(errno);
      return false;
    }
    // clock_, when set, supplies the date stamped into the header instead of the system time.
    time_t now = clock_ ? clock_() : time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    std::string head(headerLength_, '\0');
    auto* h = reinterpret_cast<unsigned char*>(head.data());
    // Bit 0x08 of this byte tells the reading side that memo entries start with a length head and
    // that the memo file states its block size.
    h[0] = hasMemo_ ? 0x8B : 0x03;
    // tm_year counts from 1900 and is stored as it is, so 2025 becomes 125. tm_mon starts at 0,
    // hence the + 1 below.
    h[1] = static_cast<unsigned char>(local.tm_year);
    h[2] = static_cast<unsigned char>(local.tm_mon + 1);
    h[3] = static_cast<unsigned char>(local.tm_mday);
    // The count on disk stays 0 until Close writes the real one.
    StoreLe32(h + 4, 0);
    StoreLe16(h + 8, headerLength_);
    StoreLe16(h + 10, recordLength_);
    for (size_t i = 0; i < layout_.size(); ++i) {
      unsigned char* d = h + 32 + 32 * i;
      std::memcpy(d, layout_[i].name.data(), layout_[i].name.size());
      d[11] = static_cast<unsigned char>(layout_[i].letter);
      // The type number and the MFL marker let ReadHeader restore times and timestamps, whose
      // letters C and N are shared with text and numbers. As these numbers end up in files,
      // changing the values of the field type constants would change how existing tables are read.
      d[12] = layout_[i].type;
      d[13] = 'M';
      d[14] = 'F';
      d[15] = 'L';
      d[16] = static_cast<unsigned char>(layout_[i].length);
      d[17] = layout_[i].decimals;
    }
    h[headerLength_ - 1] = 0x0D;
    // Close rewrites these 32 bytes with the final count, and memo reads test the first byte for
    // the memo format.
    std::memcpy(header_, h, 32);
    if (!WriteAt(fd_, head.data(), head.size(), 0)) {
      int err = errno;
      ShowWriteError(err);
      close(fd_);
      fd_ = -1;
      return false;
    }
    if (hasMemo_) {
      memoFd_ = open(memoPath_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      unsigned char block[kMemoBlock] = {};
      // The base name was cut to 8 bytes, so it ends at byte 15 at the latest and stays clear of
      // the values stored from byte 18 on.
      std::memcpy(block + 8, memoBase_.data(), memoBase_.size());
      StoreLe16(block + 18, 258);
      StoreLe16(block + 20, kMemoBlock);
      if (memoFd_ < 0 || !WriteAt(memoFd_, block, sizeof block, 0)) {
        int err = errno;
        ShowWriteError(err);
        if (memoFd_ >= 0) close(memoFd_);
        memoFd_ = -1;
        close(fd_);
        fd_ = -1;
        return false;
      }
      memoTried_ = true;
      // Block 0 is the header just written, so memos start at block 1 and a block number of 0 in a
      // record can mean that there is no memo.
      nextFreeBlock_ = 1;
    }
    // Set as the last step. Before this, a Close from the handler below merely closes the
    // descriptors; from here on it also writes the count and the end mark, and AddRecord is
    // accepted.
    created_ = true;
    return true;
  } catch (...) {
    Close();
    return false;
  }
}

// Fills the saved header, the lengths, the record count and the layout from the open file. The
// layout is assigned at the end, so a refused header leaves none behind.
bool CDeskDBF::ReadHeader() {
  uint64_t size = 0;
  if (!FileSize(fd_, size) || size < 32) return false;
  if (ReadAt(fd_, header_, 32, 0) != 32) return false;
  if ((header_[0] & 0x07) == 4) return false;  // dBase 7: 48-byte descriptors
  recordCount_ = LoadLe32(header_ + 4);
  headerLength_ = LoadLe16(header_ + 8);
  recordLength_ = LoadLe16(header_ + 10);
  // The header has to lie within the file, and a record length of 0 is refused because it is used
  // as a divisor later.
  if (headerLength_ < 33 || headerLength_ > size || recordLength_ < 1) return false;
  std::string head(headerLength_, '\0');
  if (ReadAt(fd_, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size())) return false;
  const auto* h = reinterpret_cast<const unsigned char*>(head.data());
  // Descriptors end at 0x0D; anything after it (a backlink) is not a field.
  uint32_t maxFields = (headerLength_ - 33) / 32;
  uint32_t pos = 32;
  uint32_t offset = 1;
  std::vector<Column> cols;
  // maxFields keeps every descriptor and the terminator test inside the buffer: 129 header bytes
  // allow (129 - 33) / 32 = 3 fields, and pos stops at 128.
  for (uint32_t k = 0; k < maxFields && h[pos] != 0x0D; ++k, pos += 32) {
    const unsigned char* d = h + pos;
    Column c;
    c.name.assign(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), 11));
    c.letter = static_cast<char>(d[11]);
    // Byte 12 counts as a type number only next to this marker, since tables from other programs
    // may hold something else there.
    bool marked = d[13] == 'M' && d[14] == 'F' && d[15] == 'L';
    c.length = d[16];
    c.decimals = d[17];
    switch (c.letter) {
      case 'C': c.type = (marked && d[12] == kFieldTime) ? kFieldTime : kFieldText; break;
      case 'D': c.type = kFieldDate; break;
      case 'G': c.type = kFieldBinary; break;
      case 'L': c.type = kFieldLogical; break;
      case 'M': c.type = kFieldText; break;
      case 'N':
      case 'F': c.type = (marked && d[12] == kFieldTimeStamp) ? kFieldTimeStamp : kFieldNumeric; break;
      // Letters not listed above are read as text of their declared length.
      default: c.type = kFieldText; break;
    }
    c.offset = offset;
    offset += c.length;
    cols.push_back(c);
  }
  if (pos >= headerLength_ || h[pos] != 0x0D) return false;
  // DecodeField reads at these offsets in a buffer of recordLength_ bytes, so the fields must fit
  // in it. A record longer than the sum of its fields is accepted.
  if (offset > recordLength_) return false;
  layout_ = std::move(cols);
  return true;
}

// Opens an existing table. With forReading false the field list is left as it was, and AddRecord
// still refuses rows, because it wants a table made by CreateTable.
bool CDeskDBF::Open(const std::string& path, bool forReading) {
  try {
    Close();
    ResetState();
    if (!KitPathFits(path)) return false;
    fd_ = open(path.c_str(), (forReading ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd_ < 0) return false;
    path_ = path;
    readOnly_ = forReading;
    if (!ReadHeader()) {
      Close();
      ResetState();
      return false;
    }
    if (forReading) {
      // The fields are appended to whatever the list already holds; ResetFields empties it.
      fields_.reserve(fields_.size() + layout_.size());
      for (const Column& c : layout_) {
        uint16_t width = static_cast<uint16_t>(c.length);
        // The listed width can differ from the stored length: a date takes 8 bytes but is listed
        // as 10. Memo text gets 32767, which is above 253, so CreateTable makes it a memo column
        // again from the same list.
        if (c.letter == 'D') width = 10;
        if (c.letter == 'G' || c.letter == 'M') width = 32767;
        FieldInfo f(c.name.c_str(), c.type, width, c.decimals, 0);
        AddField(f);
      }
    }
    return true;
  } catch (...) {
    Close();
    return false;
  }
}

bool CDeskDBF::OpenForRead(const std::string& path) {
  if (!Open(path, true)) {
    MessageBoxFormat("Error: could not open dBase file \"%s\".", path.c_str());
    return false;
  }
  return true;
}

// Can be called again at no cost: the descriptors and created_ are cleared at the end, so a second
// call writes and closes nothing. The destructor and both opening methods depend on that.
void CDeskDBF::Close() {
  if (fd_ >= 0 && created_ && !readOnly_) {
    StoreLe32(header_ + 4, recordCount_);
    const unsigned char end = 0x1A;
    // The end mark goes right behind the last record. With a 129-byte header and 10 records of 20
    // bytes that is 129 + 200 = 329. The cast makes the product 64 bits wide, so large tables do
    // not wrap.
    uint64_t endPos = headerLength_ + static_cast<uint64_t>(recordCount_) * recordLength_;
    if (!WriteAt(fd_, header_, 32, 0) || !WriteAt(fd_, &end, 1, endPos)) ShowWriteError(errno);
  }
  if (memoFd_ >= 0 && created_ && !readOnly_) {
    // The first four bytes of the memo file hold the next free block; CreateTable left them at 0.
    unsigned char next[4];
    StoreLe32(next, nextFreeBlock_);
    if (!WriteAt(memoFd_, next, 4, 0)) {
      int err = errno;
      MessageBoxFormat("Error: could not write dBase file \"%s\": %s", memoPath_.c_str(), std::strerror(err));
    }
  }
  if (fd_ >= 0) close(fd_);
  if (memoFd_ >= 0) close(memoFd_);
  fd_ = -1;
  memoFd_ = -1;
  created_ = false;
}

// Empties the list from which CreateTable takes its columns. An open file and its layout are not
// touched.
void CDeskDBF::ResetFields() {
  fields_.clear();
  rows_.clear();
  current_ = 0;
  lastKnown_ = false;
}

bool CDeskDBF::AddField(FieldInfo field) {
  fields_.push_back(field);
  return true;
}

uint32_t CDeskDBF::GetFieldCount() { return static_cast<uint32_t>(fields_.size()); }

const FieldInfoList& CDeskDBF::GetFieldList() { return fields_; }

// Formats every fixed field of a row into record and collects its memos;
// nothing is written. False (with the box shown) when a value does not fit.
bool CDeskDBF::EncodeRow(const CellValueList& row, std::string& record, std::vector<PendingMemo>& memos) {
  // Spaces fill the whole record: byte 0 marks it as not deleted, and fields skipped below stay
  // blank. The size is fixed from here on, so pointers into the record remain valid.
  record.assign(recordLength_, ' ');
  for (size_t i = 0; i < layout_.size(); ++i) {
    const Column& col = layout_[i];
    const CellValue* cell = i < row.size() ? &row[i] : nullptr;
    char* out = record.data() + col.offset;
    bool null = IsNullCell(cell);
    bool ok = true;
    switch (col.type) {
      case kFieldText:
        if (col.letter == 'M') {
          if (null) {
            // A null memo is stored as a single NUL byte, which DecodeField turns back into null.
            memos.push_back({i, std::string(1, '\0')});
          } else if (cell->GetKind() == kCellText) {
            if (cell->GetLength() > kMaxMemo) {
              MessageBoxFormat("Error: the memo of field \"%s\" is %u bytes long; at most 64511 fit.",
                               col.name.c_str(), static_cast<unsigned>(cell->GetLength()));
              return false;
            }
            if (cell->GetLength() > 0) memos.push_back({i, std::string(cell->GetText(), cell->GetLength())});
          } else {
            ok = false;
          }
        } else if (!null) {
          if (cell->GetKind() != kCellText) {
            ok = false;
          } else {
            // Text longer than the column is cut to its length; shorter text keeps the spaces
            // behind it.
            std::memcpy(out, cell->GetText(), std::min<uint32_t>(cell->GetLength(), col.length));
          }
        }
        break;
      case kFieldBinary:
        if (!null) {
          if (cell->GetKind() != kCellBinary) {
            ok = false;
          } else if (cell->GetLength() > kMaxMemo) {
            MessageBoxFormat("Error: the memo of field \"%s\" is %u bytes long; at most 64511 fit.",
                             col.name.c_str(), static_cast<unsigned>(cell->GetLength()));
            return false;
          } else if (cell->GetBinary() != nullptr && cell->GetLength() > 0) {
            memos.push_back({i, std::string(reinterpret_cast<const char*>(cell->GetBinary()), cell->GetLength())});
          }
        }
        break;
      case kFieldNumeric:
        if (!null) {
          std::string text;
          if (col.decimals > 0) {
            double d = 0;
            // An empty result from KitFormatFixed counts as a value that does not fit.
            ok = cell->ToDouble(d) && !(text = KitFormatFixed(d, col.decimals)).empty();
          } else if (col.length < 10) {
            // Nine characters cannot exceed an int32, but ten can. DecodeField splits at the same
            // width, so the two have to change together.
            int32_t v = 0;
            ok = cell->ToInt32(v);
            if (ok) text = KitFormatInt64(v);
          } else {
            int64_t v = 0;
            ok = cell->ToInt64(v);
            if (ok) text = KitFormatInt64(v);
          }
          ok = ok && PutRight(out, col.length, text);
        }
        break;
      case kFieldTimeStamp:
        if (!null && cell->GetLength() > 0) {
          if (cell->GetKind() == kCellTimestamp) {
            ok = PutRight(out, col.length, KitFormatUInt64(cell->GetTimestamp()));
          } else {
            int64_t v = 0;
            ok = cell->ToInt64(v) && v >= 0 && PutRight(out, col.length, KitFormatInt64(v));
          }
        }
        break;
      // The field has no null state here: null is written as F and reads back as false. A number
      // counts as true when it is not 0.
      case kFieldLogical: {
        bool value = false;
        if (!null) {
          double d = 0;
          if (cell->GetKind() == kCellBool) value = cell->GetBool();
          else if (cell->ToDouble(d)) value = d != 0;
          else ok = false;
        }
        *out = value ? 'T' : 'F';
        break;
      }
      case kFieldDate:
        if (!null && cell->GetLength() > 0) {
          int64_t v = 0;
          if (cell->GetKind() == kCellDate) v = cell->GetDate();
          else if (cell->GetKind() != kCellInt32 && cell->GetKind() != kCellInt64) ok = false;
          else cell->ToInt64(v);
          std::string digits = KitFormatInt64(v);
          // The range limits the text to 8 digits, so the copy below stays inside the field.
          // Shorter numbers get leading zeros, as 10203 becomes 00010203, because DecodeField
          // accepts a date only as eight digits.
          ok = ok && v >= 0 && v <= 99999999;
          if (ok) {
            std::memset(out, '0', 8);
            std::memcpy(out + 8 - digits.size(), digits.data(), digits.size());
          }
        }
        break;
      case kFieldTime:
        if (!null && cell->GetLength() > 0) {
          int64_t v = 0;
          if (cell->GetKind() == kCellTime) v = cell->GetTime();
          else if (cell->GetKind() != kCellInt32 && cell->GetKind() != kCellInt64) ok = false;
          else cell->ToInt64(v);
          ok = ok && v >= 0 && v <= 235959;
          // The range check comes first so that the cast to int32 loses nothing. It still lets
          // through numbers such as 126099, which the validity test then has to refuse.
          KitDateTime t = KitTimeFromNumber(static_cast<int32_t>(ok ? v : 0));
          ok = ok && KitIsValidTime(t.hour, t.minute, t.second);
          if (ok) {
            const int parts[3] = {t.hour, t.minute, t.second};
            // 93005 becomes 09:30:05, with colons at offsets 2 and 5, which fills the 8 bytes
            // exactly.
            for (int k = 0; k < 3; ++k) {
              out[3 * k] = static_cast<char>('0' + parts[k] / 10);
              out[3 * k + 1] = static_cast<char>('0' + parts[k] % 10);
              if (k < 2) out[3 * k + 2] = ':';
            }
          }
        }
        break;
      default:
        ok = false;
        break;
    }
    if (!ok) {
      MessageBoxFormat("Error: the value of field \"%s\" does not fit dBase file \"%s\".", col.name.c_str(),
                       path_.c_str());
      return false;
    }
  }
  return true;
}

// Appends one memo entry (head FF FF 08 00, length + 8, data, zero fill to
// whole blocks) in one write; block gets its number.
bool CDeskDBF::WriteMemo(const std::string& data, uint32_t& block) {
  uint64_t n = data.size() + 8;
  // Rounds up to whole blocks with the 8-byte head included: 504 data bytes make 512 and take one
  // block, 505 make 513 and take two.
  uint64_t blocks = (n + kMemoBlock - 1) / kMemoBlock;
  // Block numbers are kept in 32 bits, so the file may not grow past what they can count.
  if (static_cast<uint64_t>(nextFreeBlock_) + blocks > UINT32_MAX) {
    errno = EFBIG;
    return false;
  }
  std::string entry(blocks * kMemoBlock, '\0');
  auto* e = reinterpret_cast<unsigned char*>(entry.data());
  e[0] = 0xFF;
  e[1] = 0xFF;
  e[2] = 0x08;
  e[3] = 0x00;
  StoreLe32(e + 4, static_cast<uint32_t>(n));
  std::memcpy(e + 8, data.data(), data.size());
  if (!WriteAt(memoFd_, entry.data(), entry.size(), static_cast<uint64_t>(nextFreeBlock_) * kMemoBlock)) return false;
  // The free block moves on only after a complete write, so the next memo reuses the place of a
  // failed one.
  block = nextFreeBlock_;
  nextFreeBlock_ += static_cast<uint32_t>(blocks);
  return true;
}

bool CDeskDBF::AddRecord(const CellValueList& row) {
  try {
    if (fd_ < 0 || !created_ || readOnly_) return false;
    std::string record;
    std::vector<PendingMemo> memos;
    // All fields are checked before any write, so a value that does not fit leaves both files as
    // they were.
    if (!EncodeRow(row, record, memos)) return false;
    if (recordCount_ == UINT32_MAX) {
      ShowWriteError(EFBIG);
      return false;
    }
    // Memos go first because the record needs their block numbers. If a later write fails,
    // recordCount_ has not moved and the next row takes the same record position, while memo
    // blocks already written stay occupied.
    for (const PendingMemo& m : memos) {
      uint32_t block = 0;
      if (memoFd_ < 0 || !WriteMemo(m.data, block)) {
        ShowWriteError(memoFd_ < 0 ? EBADF : errno);
        return false;
      }
      std::string digits = KitFormatUInt64(block);
      char* out = record.data() + layout_[m.column].offset;
      // A 32-bit block number has at most 10 digits, the width of the field. Block 7 is stored as
      // 0000000007.
      std::memset(out, '0', 10);
      std::memcpy(out + 10 - digits.size(), digits.data(), digits.size());
    }
    uint64_t pos = headerLength_ + static_cast<uint64_t>(recordCount_) * recordLength_;
    if (!WriteAt(fd_, record.data(), record.size(), pos)) {
      ShowWriteError(errno);
      return false;
    }
    ++recordCount_;
    return true;
  } catch (const std::bad_alloc&) {
    ShowWriteError(ENOMEM);
    return false;
  } catch (...) {
    return false;
  }
}

uint32_t CDeskDBF::GetRecordCount() {
  if (fd_ < 0) return 0;
  // A table being written has no deleted records, so its counter is enough. For an opened one the
  // flags are read below, and deleted records are left out.
  if (created_) return recordCount_;
  try {
    uint32_t live = 0;
    // Reads whole records only, so each flag sits at a multiple of the record length. With
    // 100-byte records a chunk holds 65536 / 100 = 655 of them.
    uint32_t perChunk = std::max<uint32_t>(1, static_cast<uint32_t>(kCountChunk / recordLength_));
    std::string buffer(static_cast<size_t>(perChunk) * recordLength_, '\0');
    for (uint32_t done = 0; done < recordCount_;) {
      uint32_t want = std::min(perChunk, recordCount_ - done);
      uint64_t pos = headerLength_ + static_cast<uint64_t>(done) * recordLength_;
      ssize_t got = ReadAt(fd_, buffer.data(), static_cast<size_t>(want) * recordLength_, pos);
      if (got <= 0) break;
      uint32_t whole = static_cast<uint32_t>(static_cast<size_t>(got) / recordLength_);
      for (uint32_t k = 0; k < whole; ++k) {
        if (buffer[static_cast<size_t>(k) * recordLength_] != '*') ++live;
      }
      // The header can announce more records than the file holds; counting stops after the last
      // complete one.
      if (whole < want) break;
      done += whole;
    }
    return live;
  } catch (...) {
    return 0;
  }
}

bool CDeskDBF::OpenMemoForReading() {
  if (memoFd_ >= 0) return true;
  if (memoTried_) return false;
  // Set before the search, so a missing memo file is looked for once per table and not again for
  // each memo field.
  memoTried_ = true;
  std::string dir = KitDirName(path_);
  std::string wanted = KitStemName(path_) + ".dbt";
  std::string found;
  for (const char* ext : {".dbt", ".DBT"}) {
    std::string p = KitJoinPath(dir, KitStemName(path_) + ext);
    if (!p.empty() && access(p.c_str(), F_OK) == 0) {
      found = p;
      break;
    }
  }
  if (found.empty()) {
    // The two usual spellings did not match, so the directory is searched for the name in any mix
    // of upper and lower case.
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        if (KitEqualsNoCase(e->d_name, wanted)) {
          found = KitJoinPath(dir, e->d_name);
          break;
        }
      }
      closedir(d);
    }
  }
  if (found.empty()) return false;
  memoPath_ = found;
  memoFd_ = open(found.c_str(), O_RDONLY | O_CLOEXEC);
  if (memoFd_ < 0) return false;
  memoBlockSize_ = kMemoBlock;
  // Only this memo format states a block size, at byte 20, where CreateTable puts it as well. A
  // zero or an unreadable head leaves it at 512.
  if (header_[0] & 0x08) {
    unsigned char head[22];
    if (ReadAt(memoFd_, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head)) {
      uint16_t bs = LoadLe16(head + 20);
      if (bs != 0) memoBlockSize_ = bs;
    }
  }
  return true;
}

// Reads the memo at block into data: at most its first kMaxMemo bytes (a
// longer memo written by another program), and what the file holds when
// the declared length runs past its end. False when the file or the
// entry's head is not right.
bool CDeskDBF::ReadMemo(uint64_t block, std::string& data) {
  if (!OpenMemoForReading()) return false;
  uint64_t size = 0;
  if (!FileSize(memoFd_, size)) return false;
  // The block number comes from text in the record and may be huge. Comparing it with the quotient
  // first keeps the multiplication below from overflowing.
  if (block > size / memoBlockSize_) return false;
  uint64_t pos = block * memoBlockSize_;
  if (pos >= size) return false;
  if (header_[0] & 0x08) {
    unsigned char head[8];
    if (ReadAt(memoFd_, head, 8, pos) != 8) return false;
    if (head[0] != 0xFF || head[1] != 0xFF || head[2] != 0x08 || head[3] != 0x00) return false;
    uint32_t total = LoadLe32(head + 4);
    if (total < 8) return false;
    uint64_t length = std::min<uint64_t>(total - 8, kMaxMemo);
    // Limits the length to what the file holds. An entry at 512 that declares 200 bytes has 192 of
    // data, but in a 600-byte file only 600 - 520 = 80 are read.
    length = std::min<uint64_t>(length, size - std::min<uint64_t>(size, pos + 8));
    data.assign(length, '\0');
    return ReadAt(memoFd_, data.data(), length, pos + 8) == static_cast<ssize_t>(length);
  }
  // dBase III: data up to 1A 1A or the end of the file, at most kMaxMemo bytes.
  std::string buf(kMaxMemo + 1, '\0');
  ssize_t got = ReadAt(memoFd_, buf.data(), buf.size(), pos);
  if (got < 0) return false;
  buf.resize(static_cast<size_t>(got));
  size_t end = buf.size();
  // The buffer is one byte longer than the limit, so an end pair whose first byte is the last one
  // allowed is still recognised.
  for (size_t i = 0; i + 1 < buf.size(); ++i) {
    if (buf[i] == '\x1A' && buf[i + 1] == '\x1A') {
      end = i;
      break;
    }
  }
  data.assign(buf, 0, std::min<size_t>(end, kMaxMemo));
  return true;
}

// Turns the bytes of one column into a cell. A value that cannot be parsed becomes null without a
// message; only a memo that cannot be read is reported.
void CDeskDBF::DecodeField(const Column& col, const char* p, CellValue& cell) {
  size_t n = col.length;
  bool blank = n == 0 || IsBlank(p, n);
  if (col.letter == 'M' || col.letter == 'G') {
    int64_t block = 0;
    if (blank || !KitParseInt64(std::string_view(p, n), block) || block <= 0) {
      // For a binary field, a blank or zero block number means an empty binary. Anything else that
      // is not a positive number gives null, as it does for memo text.
      if (col.type == kFieldBinary && (blank || block == 0)) cell.SetBinary(nullptr, 0);
      else cell.SetNull();
      return;
    }
    std::string data;
    if (!ReadMemo(static_cast<uint64_t>(block), data)) {
      if (!memoErrorShown_) {
        // One message per table is enough, since a missing memo file would otherwise raise one for
        // every row. ResetState allows it again.
        memoErrorShown_ = true;
        MessageBoxFormat("Error: could not read the memo of field \"%s\" in dBase file \"%s\".", col.name.c_str(),
                         path_.c_str());
      }
      cell.SetNull();
      return;
    }
    if (col.type == kFieldBinary) {
      cell.SetBinary(data.data(), static_cast<uint32_t>(data.size()));
    } else if (data.empty() || data[0] == '\0') {
      cell.SetNull();
    } else {
      std::string text = CleanText(data.data(), data.size());
      cell.SetText(text.data(), static_cast<uint32_t>(text.size()));
    }
    return;
  }
  std::string_view text(p, n);
  switch (col.type) {
    case kFieldText: {
      // A leading NUL means null, whereas a field of spaces gives an empty text.
      if (n == 0 || p[0] == '\0') {
        cell.SetNull();
        break;
      }
      std::string t = CleanText(p, n);
      cell.SetText(t.data(), static_cast<uint32_t>(t.size()));
      break;
    }
    case kFieldNumeric: {
      if (blank) {
        cell.SetNull();
      } else if (col.decimals > 0) {
        double d = 0;
        if (KitParseDouble(text, d)) cell.SetDouble(d);
        else cell.SetNull();
      } else if (n < 10) {
        int32_t v = 0;
        if (KitParseInt32(text, v)) cell.SetInt32(v);
        else cell.SetNull();
      } else {
        int64_t v = 0;
        if (KitParseInt64(text, v)) cell.SetInt64(v);
        else cell.SetNull();
      }
      break;
    }
    case kFieldLogical:
      // A blank or unknown mark reads as false, not as null.
      cell.SetBool(n > 0 && (p[0] == 'T' || p[0] == 't' || p[0] == 'Y' || p[0] == 'y'));
      break;
    case kFieldDate: {
      bool digits = n == 8;
      // Blank or partly filled dates fail this test and become null. Eight digits fit an int32.
      for (size_t i = 0; digits && i < 8; ++i) digits = p[i] >= '0' && p[i] <= '9';
      int32_t v = 0;
      if (digits && KitParseInt32(text, v)) cell.SetDate(v);
      else cell.SetNull();
      break;
    }
    case kFieldTime: {
      int32_t v = 0;
      if (!blank && ParseTime(text, v)) cell.SetTime(v);
      else cell.SetNull();
      break;
    }
    case kFieldTimeStamp: {
      int64_t v = 0;
      if (!blank && KitParseInt64(text, v) && v >= 0) cell.SetTimestamp(static_cast<uint64_t>(v));
      else cell.SetNull();
      break;
    }
    case kFieldBinary:
      cell.SetBinary(p, static_cast<uint32_t>(n));
      break;
    default:
      ShowKitError("Unknown type in CDeskDBF::AddValue", nullptr);
      cell.SetNull();
      break;
  }
}

// Decodes the current record, or the next one not marked as deleted. The list returned belongs to
// the object and is replaced by the next call. It is empty at the end of the table, on a read
// error and when no file is open.
const CellValueList& CDeskDBF::ReadRecord() {
  rows_.clear();
  if (fd_ < 0) return rows_;
  try {
    std::string record(recordLength_, '\0');
    for (;;) {
      uint64_t pos = headerLength_ + static_cast<uint64_t>(current_) * recordLength_;
      ssize_t got = ReadAt(fd_, record.data(), record.size(), pos);
      // A short read marks the end: behind the last record there may be just the end mark.
      if (got != static_cast<ssize_t>(record.size())) return rows_;
      if (record[0] != '*') break;
      if (current_ == UINT32_MAX) return rows_;
      ++current_;  // skip deleted records; the next MoveNext goes on behind this one
    }
    rows_.reserve(layout_.size());
    for (const Column& col : layout_) {
      rows_.emplace_back();
      DecodeField(col, record.data() + col.offset, rows_.back());
    }
  } catch (...) {
    // A half-decoded row is dropped, so callers get either all columns or none.
    rows_.clear();
  }
  return rows_;
}

// Only sets the position. If record 0 is deleted, ReadRecord moves on to the next live one.
MoveStatus CDeskDBF::MoveFirst() {
  if (fd_ < 0 || recordCount_ == 0) return kMoveFailed;
  current_ = 0;
  return kMoveDone;
}

MoveStatus CDeskDBF::MoveLast() {
  if (fd_ < 0 || recordCount_ == 0) return kMoveFailed;
  uint64_t size = 0;
  if (!FileSize(fd_, size) || size < headerLength_) {
    lastKnown_ = false;
    return kMoveFailed;
  }
  // Trusts the file size over the header. With a 129-byte header, 20-byte records and a size of
  // 179, (179 - 129) / 20 = 2 records are present, so the last is number 1 even if the header says
  // 5.
  uint64_t present = std::min<uint64_t>(recordCount_, (size - headerLength_) / recordLength_);
  if (present == 0) {
    lastKnown_ = false;
    return kMoveFailed;
  }
  last_ = static_cast<uint32_t>(present - 1);
  lastKnown_ = true;
  current_ = last_;
  return kMoveDone;
}

MoveStatus CDeskDBF::MoveNext() {
  if (fd_ < 0 || recordCount_ == 0) return kMoveFailed;
  // The last position is known only after MoveLast. Without it this method goes on past the end
  // and still reports success, and the empty list from ReadRecord shows that the table is
  // finished.
  if (lastKnown_ && current_ >= last_) {
    current_ = last_;
    return kMoveAtLast;
  }
  if (current_ < UINT32_MAX) ++current_;
  return kMoveDone;
}

MoveStatus CDeskDBF::MovePrevious() {
  if (fd_ < 0 || recordCount_ == 0) return kMoveFailed;
  if (current_ == 0) return kMoveAtFirst;
  --current_;
  return kMoveDone;
}

std::string CDeskDBF::MakeTableFileName(const std::string& name, const std::string& ext) {
  std::string out;
  // Works byte by byte on the first 8 bytes: letters become upper case, spaces and dots become
  // underscores, and other characters become 0. "my-tab.1" turns into MY0TAB_1.
  for (size_t i = 0; i < name.size() && i < 8; ++i) {
    char c = Upper(name[i]);
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) c = (c == ' ' || c == '.') ? '_' : '0';
    out += c;
  }
  return out + "." + ext;
}

bool CDeskDBF::IsValidTableFileName(const std::string& name, const std::string& ext, bool showError) {
  if (name.empty()) return false;
  std::string rest = name;
  if (KitEndsWithNoCase(rest, "." + ext)) rest.resize(rest.size() - ext.size() - 1);
  // A name is valid when MakeTableFileName would change nothing but its case. CUSTOMERS is refused
  // because it comes back as CUSTOMER, and "CUST TBL" because the space becomes an underscore.
  bool valid = KitEqualsNoCase(MakeTableFileName(rest, ext), rest + "." + ext);
  if (!valid && showError) KitMessageBox(kRuleText, kKitBoxOk);
  return valid;
}

std::string CDeskDBF::GetDescription() { return "dBase V (*.dbf)"; }
std::string CDeskDBF::GetExtension() { return "DBF"; }
bool CDeskDBF::GetDriverFlag() { return false; }
