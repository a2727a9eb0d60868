// The Palm database container: the public .pdb (record database) and .prc
// (resource database) file format, big-endian throughout:
//
//   header (78 bytes) | entry list (8 bytes per record, 10 per resource) |
//   2 gap bytes | app info | sort info | entry data, in list order
//
// Two levels of API:
// - PalmDbReadLayout checks a file held in memory and answers where every
//   part lies, without copying (for large files and for readers with
//   rules of their own on top, such as the table .PDB reader);
//   PalmDbEncodeHeader / PalmDbEncodeRecordEntry / PalmDbEncodeResourceEntry
//   write the fixed parts for writers that stream their records.
// - PalmDbFile holds a whole database (header, app info, sort info, records
//   or resources) and parses, loads and serialises it.
//
// Every offset and length read from a file is checked against the file's
// size: a truncated or corrupt file gives a status, never a read outside the
// buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kit/KitExport.h"

constexpr size_t kPalmDbHeaderSize = 78;
constexpr size_t kPalmDbNameSize = 32;           // the name field, NUL included
constexpr size_t kPalmDbMaxNameLength = 31;      // what Palm OS accepts for a new database
constexpr size_t kPalmDbRecordEntrySize = 8;
constexpr size_t kPalmDbResourceEntrySize = 10;
constexpr size_t kPalmDbGapSize = 2;
constexpr size_t kPalmDbMaxEntries = 65535;      // the u16 entry count

// Database attributes (header offset 32).
constexpr uint16_t kPalmDbAttrResource = 0x0001;  // a resource database (.prc)
constexpr uint16_t kPalmDbAttrReadOnly = 0x0002;
constexpr uint16_t kPalmDbAttrAppInfoDirty = 0x0004;
constexpr uint16_t kPalmDbAttrBackup = 0x0008;

// Record attributes (the byte of a record entry): four flag bits and the
// category in the low four bits.
constexpr uint8_t kPalmRecDeleted = 0x80;
constexpr uint8_t kPalmRecDirty = 0x40;
constexpr uint8_t kPalmRecBusy = 0x20;
constexpr uint8_t kPalmRecSecret = 0x10;
constexpr uint8_t kPalmRecCategoryMask = 0x0F;

// A four-character code, the first character in the high byte: PalmFourCC("TABL").
constexpr uint32_t PalmFourCC(const char (&c)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(c[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(c[3]));
}

struct PalmDbHeader {
  // The name's bytes up to the first NUL of the 32-byte field (a name of 32
  // bytes has no terminator). Written NUL-padded.
  std::string name;
  uint16_t attributes = 0;
  uint16_t version = 0;
  uint32_t creationDate = 0;      // Palm dates (kit/PalmDate.h)
  uint32_t modificationDate = 0;
  uint32_t backupDate = 0;
  uint32_t modificationNumber = 0;
  uint32_t appInfoOffset = 0;     // 0: none
  uint32_t sortInfoOffset = 0;    // 0: none
  uint32_t type = 0;
  uint32_t creator = 0;
  uint32_t uniqueIdSeed = 0;
  uint32_t nextRecordList = 0;    // always 0 in a file
  uint16_t numEntries = 0;
};

struct PalmDbRecordEntry {
  uint32_t offset = 0;
  uint8_t attributes = 0;  // kPalmRec* bits and category
  uint32_t uniqueId = 0;   // 24 bits
};

struct PalmDbResourceEntry {
  uint32_t type = 0;
  uint16_t id = 0;
  uint32_t offset = 0;
};

// Where a part of the file lies; size 0 (and offset 0) when absent.
struct PalmDbBlock {
  uint32_t offset = 0;
  uint32_t size = 0;
};

enum PalmDbStatus : uint8_t {
  kPalmDbOk = 0,
  kPalmDbTruncated,      // shorter than the header and entry list need
  kPalmDbBadOffset,      // a block outside the file or out of order
  kPalmDbChainedList,    // a next-list pointer (files hold one list)
  kPalmDbTooManyEntries, // more than 65535 entries to write
  kPalmDbNameTooLong,    // a name of more than 32 bytes to write
  kPalmDbTooLarge,       // the file would pass 4 GiB (32-bit offsets)
  kPalmDbCannotRead,     // the file does not open, is not regular, or a read failed
  kPalmDbNoMemory,
};

// A short English text for a status ("" for kPalmDbOk); a static string.
KIT_EXPORT const char* PalmDbStatusText(PalmDbStatus status);

// How the entry list is read: by the header's resource attribute, or as
// one kind whatever the attributes say.
enum class PalmDbListKind : uint8_t { kByHeader, kRecords, kResources };

// The checked layout of a file in memory.
struct PalmDbLayout {
  PalmDbHeader header;
  bool resourceList = false;   // the entries are resource entries
  uint32_t listEnd = 0;        // first byte after the entry list
  PalmDbBlock appInfo;
  PalmDbBlock sortInfo;
  std::vector<PalmDbRecordEntry> records;      // when !resourceList
  std::vector<PalmDbResourceEntry> resources;  // when resourceList
  std::vector<PalmDbBlock> data;               // extent of entry i, either kind
};

// Checks file and fills out. Rules: the header and the whole entry list lie
// inside the file; no chained list; app info, sort info and the entries'
// data start at or after the list's end, no later than the file's end, in
// that order (entries in list order, equal offsets allowed: empty records).
// Each block runs to the start of the next present block, the last to the
// end of the file. Answers kPalmDbOk, kPalmDbTruncated, kPalmDbChainedList
// or kPalmDbBadOffset; on failure out holds what was read so far.
KIT_EXPORT PalmDbStatus PalmDbReadLayout(std::span<const uint8_t> file, PalmDbLayout& out,
                                         PalmDbListKind kind = PalmDbListKind::kByHeader);

// Decodes the header in the first 78 bytes; false (out untouched) when file
// is shorter.
KIT_EXPORT bool PalmDbDecodeHeader(std::span<const uint8_t> file, PalmDbHeader& out);
// Writes the 78-byte header at out, every field as given. False (nothing
// written) when the name is longer than 32 bytes.
KIT_EXPORT bool PalmDbEncodeHeader(const PalmDbHeader& header, uint8_t* out);
// Write one 8- or 10-byte list entry at out.
KIT_EXPORT void PalmDbEncodeRecordEntry(const PalmDbRecordEntry& entry, uint8_t* out);
KIT_EXPORT void PalmDbEncodeResourceEntry(const PalmDbResourceEntry& entry, uint8_t* out);

struct PalmDbRecord {
  uint8_t attributes = 0;
  uint32_t uniqueId = 0;  // 24 bits
  std::vector<uint8_t> data;
};

struct PalmDbResource {
  uint32_t type = 0;
  uint16_t id = 0;
  std::vector<uint8_t> data;
};

// A whole database in memory. A resource database (kPalmDbAttrResource in
// header.attributes) keeps its entries in `resources`, any other in
// `records`.
class KIT_EXPORT PalmDbFile {
 public:
  PalmDbHeader header;
  std::vector<uint8_t> appInfo;
  std::vector<uint8_t> sortInfo;
  std::vector<PalmDbRecord> records;
  std::vector<PalmDbResource> resources;
  uint8_t gap[kPalmDbGapSize] = {0, 0};  // the two bytes after the list

  bool IsResourceDb() const { return (header.attributes & kPalmDbAttrResource) != 0; }

  // Replaces the contents with the database in file (PalmDbReadLayout's
  // rules, list kind by the header). On failure the contents are empty.
  PalmDbStatus Parse(std::span<const uint8_t> file);
  // Parse of the regular file at path (kit/KitFiles.h rules: a FIFO or a
  // folder never blocks, it is kPalmDbCannotRead).
  PalmDbStatus Load(const std::string& path);
  // The file's bytes in the canonical order, into out (replaced). The
  // header's numEntries, appInfoOffset, sortInfoOffset and nextRecordList
  // are computed (an empty app or sort info gets offset 0); every other
  // field is written as held. Fails with kPalmDbTooManyEntries,
  // kPalmDbNameTooLong, kPalmDbTooLarge or kPalmDbNoMemory (out empty).
  PalmDbStatus Serialize(std::vector<uint8_t>& out) const;
};
