/*
 * Reads and writes Palm database files: a fixed header, a list of record or resource entries, then
 * the data blocks. PalmDbReadLayout checks the offsets and turns them into offset-and-size blocks
 * without copying data; PalmDbFile::Parse copies those blocks into owned vectors, and Load feeds
 * it a file from disk. Serialize goes the other way, recomputing count and offsets from the
 * vectors. Block sizes are not stored in the file, so both directions depend on app info, sort
 * info and entry data lying in that order.
 */
#include "kit/PalmDbFile.h"

#include <cstring>
#include <limits>
#include <new>

#include "kit/ByteOrder.h"
#include "kit/KitFiles.h"

const char* PalmDbStatusText(PalmDbStatus status) {
  switch (status) {
    case kPalmDbOk:
      return "";
    case kPalmDbTruncated:
      return "the file is shorter than its header and entry list";
    case kPalmDbBadOffset:
      return "a data offset lies outside the file or out of order";
    case kPalmDbChainedList:
      return "the file has a chained entry list";
    case kPalmDbTooManyEntries:
      return "more than 65535 entries";
    case kPalmDbNameTooLong:
      return "the database name is longer than 32 bytes";
    case kPalmDbTooLarge:
      return "the file would be larger than 4 GiB";
    case kPalmDbCannotRead:
      return "the file cannot be read";
    case kPalmDbNoMemory:
      return "out of memory";
  }
  return "unknown status";
}

bool PalmDbDecodeHeader(std::span<const uint8_t> file, PalmDbHeader& out) {
  if (file.size() < kPalmDbHeaderSize) return false;
  const uint8_t* p = file.data();
  // A name that fills the field has no terminator, so the scan also stops at kPalmDbNameSize.
  size_t nameLen = 0;
  while (nameLen < kPalmDbNameSize && p[nameLen] != 0) ++nameLen;
  out.name.assign(reinterpret_cast<const char*>(p), nameLen);
  out.attributes = PalmLoad16(p + 32);
  out.version = PalmLoad16(p + 34);
  out.creationDate = PalmLoad32(p + 36);
  out.modificationDate = PalmLoad32(p + 40);
  out.backupDate = PalmLoad32(p + 44);
  out.modificationNumber = PalmLoad32(p + 48);
  out.appInfoOffset = PalmLoad32(p + 52);
  out.sortInfoOffset = PalmLoad32(p + 56);
  out.type = PalmLoad32(p + 60);
  out.creator = PalmLoad32(p + 64);
  out.uniqueIdSeed = PalmLoad32(p + 68);
  out.nextRecordList = PalmLoad32(p + 72);
  out.numEntries = PalmLoad16(p + 76);
  return true;
}

bool PalmDbEncodeHeader(const PalmDbHeader& h, uint8_t* out) {
  // Refused before out is touched; out must have room for kPalmDbHeaderSize bytes.
  if (h.name.size() > kPalmDbNameSize) return false;
  // Zeroes the bytes behind a short name, which gives it its terminator.
  std::memset(out, 0, kPalmDbHeaderSize);
  std::memcpy(out, h.name.data(), h.name.size());
  PalmStore16(out + 32, h.attributes);
  PalmStore16(out + 34, h.version);
  PalmStore32(out + 36, h.creationDate);
  PalmStore32(out + 40, h.modificationDate);
  PalmStore32(out + 44, h.backupDate);
  PalmStore32(out + 48, h.modificationNumber);
  PalmStore32(out + 52, h.appInfoOffset);
  PalmStore32(out + 56, h.sortInfoOffset);
  PalmStore32(out + 60, h.type);
  PalmStore32(out + 64, h.creator);
  PalmStore32(out + 68, h.uniqueIdSeed);
  PalmStore32(out + 72, h.nextRecordList);
  PalmStore16(out + 76, h.numEntries);
  return true;
}

void PalmDbEncodeRecordEntry(const PalmDbRecordEntry& e, uint8_t* out) {
  PalmStore32(out, e.offset);
  out[4] = e.attributes;
  // The id is stored in three bytes, high byte first: 0x010203 becomes 01 02 03, and bits above
  // the 24th are lost.
  out[5] = static_cast<uint8_t>(e.uniqueId >> 16);
  out[6] = static_cast<uint8_t>(e.uniqueId >> 8);
  out[7] = static_cast<uint8_t>(e.uniqueId);
}

void PalmDbEncodeResourceEntry(const PalmDbResourceEntry& e, uint8_t* out) {
  PalmStore32(out, e.type);
  PalmStore16(out + 4, e.id);
  // The offset sits at byte 6, behind the 2-byte id, so an entry is 10 bytes long.
  PalmStore32(out + 6, e.offset);
}

// Validates the list and its offsets and fills out; on failure out may hold the parts read so far,
// so use it only after kPalmDbOk.
PalmDbStatus PalmDbReadLayout(std::span<const uint8_t> file, PalmDbLayout& out, PalmDbListKind kind) {
  out = PalmDbLayout{};
  if (!PalmDbDecodeHeader(file, out.header)) return kPalmDbTruncated;
  // Offsets are 32-bit: a larger buffer is measured as if it ended at 4 GiB.
  const uint64_t size = file.size();
  if (out.header.nextRecordList != 0) return kPalmDbChainedList;
  out.resourceList = kind == PalmDbListKind::kResources ||
                     (kind == PalmDbListKind::kByHeader && (out.header.attributes & kPalmDbAttrResource) != 0);
  const uint64_t entrySize = out.resourceList ? kPalmDbResourceEntrySize : kPalmDbRecordEntrySize;
  const uint64_t n = out.header.numEntries;
  // Checked against the file size before any entry is read; the 64-bit arithmetic cannot overflow,
  // as the count has 16 bits.
  const uint64_t listEnd = kPalmDbHeaderSize + entrySize * n;
  if (listEnd > size) return kPalmDbTruncated;
  out.listEnd = static_cast<uint32_t>(listEnd);

  const uint8_t* p = file.data();
  uint64_t floor = listEnd;
  auto place = [&](uint32_t offset) {
    // Offsets may repeat but not go back, and may equal the file size: that is how an empty block
    // looks. Each accepted offset becomes the lower bound for the next.
    if (offset < floor || offset > size) return false;
    floor = offset;
    return true;
  };
  // Zero means the block is absent. The order of these calls is the order the blocks must have in
  // the file.
  if (out.header.appInfoOffset != 0 && !place(out.header.appInfoOffset)) return kPalmDbBadOffset;
  if (out.header.sortInfoOffset != 0 && !place(out.header.sortInfoOffset)) return kPalmDbBadOffset;

  std::vector<uint32_t> starts;
  starts.reserve(static_cast<size_t>(n));
  if (out.resourceList) out.resources.reserve(static_cast<size_t>(n));
  else out.records.reserve(static_cast<size_t>(n));
  for (uint64_t i = 0; i < n; ++i) {
    const uint8_t* e = p + kPalmDbHeaderSize + entrySize * i;
    uint32_t offset;
    if (out.resourceList) {
      PalmDbResourceEntry r;
      r.type = PalmLoad32(e);
      r.id = PalmLoad16(e + 4);
      r.offset = offset = PalmLoad32(e + 6);
      out.resources.push_back(r);
    } else {
      PalmDbRecordEntry r;
      r.offset = offset = PalmLoad32(e);
      r.attributes = e[4];
      r.uniqueId = (static_cast<uint32_t>(e[5]) << 16) | (static_cast<uint32_t>(e[6]) << 8) | e[7];
      out.records.push_back(r);
    }
    if (!place(offset)) return kPalmDbBadOffset;
    starts.push_back(offset);
  }

  // Each block ends where the next present one starts.
  const uint32_t end = static_cast<uint32_t>(size > std::numeric_limits<uint32_t>::max()
                                                  ? std::numeric_limits<uint32_t>::max()
                                                  : size);
  const uint32_t firstData = starts.empty() ? end : starts.front();
  if (out.header.appInfoOffset != 0) {
    // With app info at 104 and sort info at 112, app info gets 8 bytes; without sort info it runs
    // up to the first entry's data.
    uint32_t next = out.header.sortInfoOffset != 0 ? out.header.sortInfoOffset : firstData;
    out.appInfo = {out.header.appInfoOffset, next - out.header.appInfoOffset};
  }
  if (out.header.sortInfoOffset != 0) out.sortInfo = {out.header.sortInfoOffset, firstData - out.header.sortInfoOffset};
  out.data.reserve(starts.size());
  for (size_t i = 0; i < starts.size(); ++i) {
    uint32_t next = i + 1 < starts.size() ? starts[i + 1] : end;
    out.data.push_back({starts[i], next - starts[i]});
  }
  return kPalmDbOk;
}

// Replaces the whole content; any status but kPalmDbOk leaves the object empty.
PalmDbStatus PalmDbFile::Parse(std::span<const uint8_t> file) {
  *this = PalmDbFile{};
  PalmDbLayout layout;
  PalmDbStatus status = PalmDbReadLayout(file, layout);
  if (status != kPalmDbOk) return status;
  auto copy = [&file](const PalmDbBlock& b) {
    return std::vector<uint8_t>(file.begin() + b.offset, file.begin() + b.offset + b.size);
  };
  try {
    header = layout.header;
    // A file may end right behind its list; the gap then keeps its default bytes.
    if (layout.listEnd + kPalmDbGapSize <= file.size()) {
      gap[0] = file[layout.listEnd];
      gap[1] = file[layout.listEnd + 1];
    }
    appInfo = copy(layout.appInfo);
    sortInfo = copy(layout.sortInfo);
    for (size_t i = 0; i < layout.data.size(); ++i) {
      if (layout.resourceList) {
        resources.push_back({layout.resources[i].type, layout.resources[i].id, copy(layout.data[i])});
      } else {
        records.push_back({layout.records[i].attributes, layout.records[i].uniqueId, copy(layout.data[i])});
      }
    }
  } catch (const std::bad_alloc&) {
    *this = PalmDbFile{};
    return kPalmDbNoMemory;
  }
  return kPalmDbOk;
}

PalmDbStatus PalmDbFile::Load(const std::string& path) {
  *this = PalmDbFile{};
  std::vector<uint8_t> bytes;
  switch (KitReadRegularFile(path, bytes)) {
    case kReadOk:
      return Parse(bytes);
    case kReadNoMemory:
      return kPalmDbNoMemory;
    default:
      return kPalmDbCannotRead;
  }
}

PalmDbStatus PalmDbFile::Serialize(std::vector<uint8_t>& out) const {
  out.clear();
  const bool resource = IsResourceDb();
  const uint64_t n = resource ? resources.size() : records.size();
  // The count is stored in 16 bits, so this check must come before the cast below.
  if (n > kPalmDbMaxEntries) return kPalmDbTooManyEntries;
  if (header.name.size() > kPalmDbNameSize) return kPalmDbNameTooLong;
  const uint64_t entrySize = resource ? kPalmDbResourceEntrySize : kPalmDbRecordEntrySize;
  const uint64_t listEnd = kPalmDbHeaderSize + entrySize * n;
  uint64_t total = listEnd + kPalmDbGapSize + appInfo.size() + sortInfo.size();
  // Only the list that will be written counts; the other one is ignored.
  for (const auto& r : records) total += resource ? 0 : r.data.size();
  for (const auto& r : resources) total += resource ? r.data.size() : 0;
  if (total > std::numeric_limits<uint32_t>::max()) return kPalmDbTooLarge;

  try {
    out.assign(static_cast<size_t>(total), 0);
  } catch (const std::bad_alloc&) {
    return kPalmDbNoMemory;
  }
  // A copy, so the object's own header keeps its old count and offsets.
  PalmDbHeader h = header;
  h.numEntries = static_cast<uint16_t>(n);
  h.nextRecordList = 0;
  uint32_t at = static_cast<uint32_t>(listEnd + kPalmDbGapSize);
  // Appends a block and returns its start. An empty one does not move at, so it shares its offset
  // with the next block.
  auto put = [&out, &at](const std::vector<uint8_t>& bytes) {
    uint32_t start = at;
    if (!bytes.empty()) std::memcpy(out.data() + at, bytes.data(), bytes.size());
    at += static_cast<uint32_t>(bytes.size());
    return start;
  };
  out[listEnd] = gap[0];
  out[listEnd + 1] = gap[1];
  // App info goes first, then sort info, then the entries, the order PalmDbReadLayout demands; an
  // empty block gets offset 0, which reads back as absent.
  h.appInfoOffset = appInfo.empty() ? 0 : put(appInfo);
  h.sortInfoOffset = sortInfo.empty() ? 0 : put(sortInfo);
  uint8_t* entry = out.data() + kPalmDbHeaderSize;
  if (resource) {
    for (const auto& r : resources) {
      PalmDbEncodeResourceEntry({r.type, r.id, put(r.data)}, entry);
      entry += kPalmDbResourceEntrySize;
    }
  } else {
    for (const auto& r : records) {
      PalmDbEncodeRecordEntry({put(r.data), r.attributes, r.uniqueId & 0xFFFFFFu}, entry);
      entry += kPalmDbRecordEntrySize;
    }
  }
  // Written last because h gets its offsets only while the blocks are placed.
  PalmDbEncodeHeader(h, out.data());
  return kPalmDbOk;
}
