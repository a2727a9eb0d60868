/*
 * Exports a desktop table to a .PDB: a header area, TABLE_INFO, then one record per row. Record
 * offsets are known only as rows are written, so TableWriter::Run first appends the header area
 * with blank entries to reserve its space, fills the entries in memory as it goes, and finally
 * writes the area again at offset 0. PendingOutput buffers all this into a temporary file that
 * replaces the target only on Commit, so a failure on the way leaves the target as it was. Binary
 * cells may name files, whose content is read or converted into the record.
 */
#include "PdbTableWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "BridgeMessages.h"
#include "TableLayout.h"
#include "db/Error.h"
#include "db/PendingFile.h"
#include "kit/ByteOrder.h"
#include "kit/KitFiles.h"
#include "kit/KitMessages.h"
#include "kit/KitPaths.h"
#include "kit/PalmDate.h"

namespace pdbbridge {
namespace {

// The new .PDB: a temporary file beside the target, written through a
// buffer, every write checked, renamed into place by Commit. Without a
// Commit the destructor removes it.
class PendingOutput {
 public:
  ~PendingOutput() {
    // Runs before the members are destroyed, so the descriptor is closed before file_ goes away.
    if (fd_ >= 0) close(fd_);
  }

  // PendingFile picks the temporary path and this opens it for writing; its exceptions become
  // false, as for the other failures here.
  bool Create(const std::string& target) {
    try {
      file_.emplace(target);
    } catch (const db::Error&) {
      return false;
    }
    fd_ = open(file_->path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return fd_ >= 0;
  }

  // The file offset the next appended byte will get, counting bytes still in the buffer.
  uint64_t Position() const { return written_ + buffer_.size(); }

  // Data goes to the file once 1 MiB (1,048,576 bytes) has gathered: 1,048,000 buffered bytes plus
  // 1,000 new ones cause a write. False means that write failed.
  bool Append(const uint8_t* data, size_t len) {
    buffer_.insert(buffer_.end(), data, data + len);
    return buffer_.size() < kFlushAt || Flush();
  }

  // The flush must come first: were the first header area still buffered, a later flush would
  // write its blank entries over the new ones. Position() is not moved by the bytes written here.
  bool WriteAt(uint64_t offset, const uint8_t* data, size_t len) { return Flush() && WriteAll(offset, data, len); }

  bool Commit() {
    if (!Flush()) return false;
    const int fd = fd_;
    // Cleared before the close, so the destructor does not close the descriptor again even if
    // close fails.
    fd_ = -1;
    // A close can report a late write error, so it is checked before the rename.
    if (close(fd) != 0) return false;
    try {
      file_->commitReplace();
    } catch (const db::Error&) {
      return false;
    }
    return true;
  }

 private:
  static constexpr size_t kFlushAt = 1 << 20;

  bool Flush() {
    if (buffer_.empty()) return true;
    if (!WriteAll(written_, buffer_.data(), buffer_.size())) return false;
    written_ += buffer_.size();
    buffer_.clear();
    return true;
  }

  bool WriteAll(uint64_t offset, const uint8_t* data, size_t len) {
    while (len > 0) {
      ssize_t n = pwrite(fd_, data, len, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      // Writing 0 bytes counts as failure, as retrying could loop forever; a short write just
      // continues with the rest.
      if (n <= 0) return false;
      data += n;
      len -= static_cast<size_t>(n);
      offset += static_cast<uint64_t>(n);
    }
    return true;
  }

  // Optional because the target is known only in Create.
  std::optional<db::PendingFile> file_;
  int fd_ = -1;
  std::vector<uint8_t> buffer_;
  // Bytes already flushed, which is also the offset of the next flush.
  uint64_t written_ = 0;
};

constexpr char kNoMemoryHeader[] = "Out of memory. Unable to create space for PDB header.";
constexpr char kNoMemoryTableInfo[] = "Out of memory. Unable to create space for TABLE_INFO.";
constexpr char kNoMemoryRecord[] = "Out of memory. Unable to create space for a record.";

// Serves one export: Run drives it and EncodeRecord rebuilds record_ for each row. It keeps a
// reference to the request, which must outlive it.
class TableWriter {
 public:
  TableWriter(const PutTableRequest& request, BitmapConverter convert) : req_(request), convert_(convert) {}

  bool Run(CTableDriver& driver);

 private:
  bool Fail(const std::string& text) {
    ShowPdbBridgeError(text, req_.tablePath);
    return false;
  }
  void Log(const std::string& text) const { LogText(req_.log, text); }
  void EncodeRecord(const CellValueList& row, int recordNo, bool withBinaries);
  void AppendBinary(const CellValue& cell, int recordNo);

  const PutTableRequest& req_;
  BitmapConverter convert_;
  // One type letter per field, filled by EncodeTableInfo; 0 marks an unknown type.
  std::vector<uint8_t> letters_;
  std::vector<uint8_t> record_;
};

bool TableWriter::Run(CTableDriver& driver) {
  // Names the step under way for the bad_alloc handler. While it is null, the exception is passed
  // on to the caller.
  const char* noMemory = nullptr;
  try {
    if (!driver.Open(req_.tablePath, true)) return Fail("Unable to open the desktop file.");
    const uint32_t n = driver.GetRecordCount();
    // The record count is a u16: more rows would wrap it.
    if (n > kMaxTableRecords) return Fail("The desktop table has more than 65535 records.");
    noMemory = kNoMemoryHeader;
    std::vector<uint8_t> headerArea(kTableHeaderAreaBase + kPalmDbRecordEntrySize * n, 0);
    if (req_.dbName.size() > kPalmDbMaxNameLength) {
      return Fail("The handheld database name is longer than 31 characters.");
    }
    PalmDbHeader header;
    header.name = req_.dbName;
    header.attributes = (req_.flags & 1) ? kPalmDbAttrBackup : 0;
    header.creationDate = header.modificationDate = PalmDateNow();
    // TABLE_INFO directly follows the header area, so this offset holds only while the two are
    // appended in that order.
    header.appInfoOffset = static_cast<uint32_t>(headerArea.size());
    header.type = kTableDbType;
    header.creator = req_.creator;
    header.numEntries = static_cast<uint16_t>(n);
    PalmDbEncodeHeader(header, headerArea.data());

    noMemory = kNoMemoryTableInfo;
    const uint32_t m = driver.GetFieldCount();
    const FieldInfoList& fields = driver.GetFieldList();
    std::vector<uint8_t> tableInfo = EncodeTableInfo(fields, m, req_.flags, letters_);
    for (size_t i = 0; i < letters_.size() && i < fields.size(); ++i) {
      // Only a warning: the export continues with the unknown field.
      if (letters_[i] == 0) ShowPdbBridgeError("Unknown field type", req_.tablePath);
    }

    PendingOutput out;
    if (!out.Create(req_.pdbPath)) return Fail("Unable to create/open a new PDB file.");
    if (!out.Append(headerArea.data(), headerArea.size()) || !out.Append(tableInfo.data(), tableInfo.size())) {
      return Fail("Unable to write the PDB file.");
    }

    noMemory = kNoMemoryRecord;
    for (uint32_t i = 0; i < n; ++i) {
      const int recordNo = static_cast<int>(i) + 1;
      const MoveStatus moved = i == 0 ? driver.MoveFirst() : driver.MoveNext();
      // Reaching the end here means the driver has fewer rows than it counted, and the header
      // already promises n records.
      if (moved == kMoveFailed || moved == kMoveAtLast) return Fail("Unable to read the desktop file.");
      const CellValueList& row = driver.ReadRecord();
      if (m > 0 && row.empty()) return Fail("Unable to read the desktop file.");
      EncodeRecord(row, recordNo, true);
      if (record_.size() > kMaxRecordSize) {
        Log(KitFormat("A record size is more than maximum size (64KB), so skipped all BINARY TYPE fields. (Record#%d)",
                   recordNo));
        // The record is built again from the start, with binary cells empty; if it is still too
        // large, the whole export fails.
        EncodeRecord(row, recordNo, false);
        if (record_.size() > kMaxRecordSize) {
          return Fail(KitFormat("A record size is more than maximum size (64KB). (Record#%d)", recordNo));
        }
      }
      // Position() must be read before the record is appended, as it then gives the record's first
      // byte.
      PalmDbEncodeRecordEntry({static_cast<uint32_t>(out.Position()), 0, 0},
                              headerArea.data() + kPalmDbHeaderSize + kPalmDbRecordEntrySize * i);
      if (!out.Append(record_.data(), record_.size())) return Fail("Unable to write the PDB file.");
    }
    // Only now are all offsets known. The rewrite has the same length as the reserved area, so
    // TABLE_INFO and the records stay untouched.
    if (!out.WriteAt(0, headerArea.data(), headerArea.size()) || !out.Commit()) {
      return Fail("Unable to write the PDB file.");
    }
    driver.Close();
    return true;
  } catch (const std::bad_alloc&) {
    if (noMemory == nullptr) throw;
    return Fail(noMemory);
  }
}

// Writes one field for each letter, whatever the row holds, because a reader finds fields only by
// walking them in order. Without binaries, each binary cell becomes a long-form field of length 0.
void TableWriter::EncodeRecord(const CellValueList& row, int recordNo, bool withBinaries) {
  record_.clear();
  for (size_t f = 0; f < letters_.size(); ++f) {
    // A row shorter than the field list: the missing cells are empty.
    if (f >= row.size()) {
      AppendEmptyField(record_);
      continue;
    }
    const CellValue& cell = row[f];
    if (cell.GetKind() == kCellBinary) {
      if (withBinaries) {
        AppendBinary(cell, recordNo);
      } else {
        AppendFieldHead(record_, 0, true);
      }
      continue;
    }
    // The second pass after dropping the binaries repeats no box.
    if (!AppendCell(record_, cell, letters_[f]) && withBinaries) {
      ShowPdbBridgeError("Unknown field type", req_.tablePath);
    }
  }
}

// Starts with an empty field and fills it only when the content is at hand, so a missing file,
// failed conversion or oversize value costs a log line and leaves the following fields in place.
void TableWriter::AppendBinary(const CellValue& cell, int recordNo) {
  const unsigned char* value = cell.GetBinary();
  const size_t len = value ? cell.GetLength() : 0;
  // FF 00 00: a long-form field of length 0 until it is filled.
  const size_t head = record_.size();
  AppendFieldHead(record_, 0, true);
  // Adds a 0 byte, the prefix and the content, then stores their length in the head. A 100-byte
  // family with "Tbmp" gives 1 + 4 + 100 = 105, so the head reads FF 00 69.
  auto fill = [&](const void* prefix, size_t prefixLen, const uint8_t* content, size_t contentLen) {
    try {
      record_.push_back(0);
      if (prefixLen) record_.insert(record_.end(), static_cast<const uint8_t*>(prefix),
                                    static_cast<const uint8_t*>(prefix) + prefixLen);
      if (contentLen) record_.insert(record_.end(), content, content + contentLen);
      PalmStore16(record_.data() + head + 1, static_cast<uint16_t>(1 + prefixLen + contentLen));
      return true;
    } catch (const std::bad_alloc&) {
      // Cuts the field back to its 3-byte head, whose length is still 0; shrinking needs no
      // memory.
      record_.resize(head + 3);
      return false;
    }
  };

  // A marker with nothing after it is stored as plain data.
  const bool bitmap = len > 4 && std::memcmp(value, "HSBM", 4) == 0;
  const bool rawFile = len > 4 && std::memcmp(value, "HSRW", 4) == 0;
  if (!bitmap && !rawFile) {
    if (record_.size() + len + 4 > kMaxRecordSize) {
      Log(KitFormat("Binary data in BINARY TYPE field is too big. (Record#%d)", recordNo));
    } else {
      fill(nullptr, 0, value, len);
    }
    return;
  }
  // The path: the bytes after the marker up to the first NUL.
  const char* p = reinterpret_cast<const char*>(value) + 4;
  // The length bound matters because the value need not end in NUL.
  const std::string path(p, strnlen(p, len - 4));
  if (!KitPathFits(path)) {
    Log(KitFormat("Specified file path is too long. (Record#%d, Path=%s)", recordNo, path.c_str()));
    return;
  }
  if (bitmap) {
    unsigned char* family = nullptr;
    uint32_t size = 0;
    if (convert_) convert_(path, &family, &size, req_.log);
    // Takes ownership before any check, so the family is freed on each way out. The converter's
    // result is not used: family and size decide.
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(family, &std::free);
    if (family == nullptr || size == 0) {
      Log(KitFormat("Cannot convert %s to PalmBitmap. (Record#%d)", path.c_str(), recordNo));
    } else if (record_.size() + size + 4 > kMaxRecordSize) {
      Log(KitFormat("Bitmap data is too big. (Record#%d, Path=%s)", recordNo, path.c_str()));
    } else if (!fill("Tbmp", 4, family, size)) {
      Log(KitFormat("Cannot allocate temporary buffer. (Record#%d, Path=%s)", recordNo, path.c_str()));
    }
    return;
  }
  std::vector<uint8_t> bytes;
  // The size is checked on the open file, before anything is read.
  const uint64_t room = record_.size() + 4 > kMaxRecordSize ? 0 : kMaxRecordSize - record_.size() - 4;
  const KitReadResult read = KitReadRegularFile(path, bytes, room);
  // The total is tested again because a room of 0 stands both for an exact fit, where an empty
  // file still goes in, and for fewer than 4 bytes left.
  if (read == kReadTooBig || (read == kReadOk && record_.size() + bytes.size() + 4 > kMaxRecordSize)) {
    Log(KitFormat("Specified binary data is too big. (Record#%d, Path=%s)", recordNo, path.c_str()));
  } else if (read == kReadNoMemory || (read == kReadOk && !fill(nullptr, 0, bytes.data(), bytes.size()))) {
    Log(KitFormat("Cannot allocate temporary buffer. (Record#%d, Path=%s)", recordNo, path.c_str()));
  } else if (read != kReadOk) {
    Log(KitFormat("Specified file is not found. (Record#%d, Path=%s)", recordNo, path.c_str()));
  }
}

}  // namespace

bool PutTableToPdb(const PutTableRequest& request, const DriverFactory& makeDriver, BitmapConverter convert) {
  // Made outside Run, so whatever the factory throws goes straight to the caller, and the driver
  // outlives the writer's work.
  std::unique_ptr<CTableDriver> driver = makeDriver();
  TableWriter writer(request, convert);
  return writer.Run(*driver);
}

}  // namespace pdbbridge
