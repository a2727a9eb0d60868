/*
 * Each wrapper fetches the current table anew on every call, so a switch of table takes effect at
 * once, and checks that the entry it needs exists before calling it. Record and resource data
 * travel through one shared block and one shared buffer. A caller therefore fills the buffer
 * before a write, and uses what a read left there before the next transfer reuses it.
 */
#include "db_wrappers.h"

#include <cstring>

#include "conduit_log.h"
#include "kit/PalmDbFile.h"
#include "record_transfer.h"
#include "sync_table.h"

namespace lodeconduit {
namespace {

constexpr uint8_t kOpenMode = SYNC_MODE_READ | SYNC_MODE_WRITE | SYNC_MODE_EXCLUSIVE;

bool WriteFromBuffer(uint8_t handle, uint32_t id, uint16_t index, size_t size) {
  const SyncApiTable& t = CurrentSyncTable();
  if (t.WriteRec == nullptr || size > kTransferBufferSize) return false;
  SyncRecordTransfer& block = SharedRecordTransfer();
  block.handle = handle;
  block.record_id = id;
  block.record_index = index;
  // The block is shared between transfers, so values from an earlier record must be overwritten
  // here or they would be written with this one.
  block.attributes = 0;
  block.category = 0;
  block.record_size = static_cast<uint32_t>(size);
  block.data = TransferBuffer();
  return t.WriteRec(&block) == 0;
}

}  // namespace

bool DbOpen(uint8_t& handle, const std::string& name) {
  const SyncApiTable& t = CurrentSyncTable();
  return t.OpenDB != nullptr && t.OpenDB(name.c_str(), 0, &handle, kOpenMode) == 0;
}

bool DbClose(uint8_t handle) {
  const SyncApiTable& t = CurrentSyncTable();
  return t.CloseDB != nullptr && t.CloseDB(handle) == 0;
}

bool DbDelete(const std::string& name) {
  const SyncApiTable& t = CurrentSyncTable();
  return t.DeleteDB != nullptr && t.DeleteDB(name.c_str(), 0) == 0;
}

bool DbCreate(uint8_t& handle, const std::string& name, uint32_t creator, uint32_t type, uint32_t flags) {
  const SyncApiTable& t = CurrentSyncTable();
  if (t.CreateDB == nullptr) return false;
  SyncCreateRequest request{};
  request.creator = creator;
  request.type = type;
  // The request starts zeroed, so the bytes after a short name stay 0 and no terminator has to be
  // copied.
  std::memcpy(request.name, name.data(), std::min(name.size(), kPalmDbMaxNameLength));
  if (flags & kDbFlagBackup) request.attributes |= kPalmDbAttrBackup;
  if (flags & kDbFlagResource) request.attributes |= kPalmDbAttrResource;
  if (t.CreateDB(&request) != 0) return false;
  handle = request.handle;
  return true;
}

// Opening serves as the test for existence, and the database is closed again before it is deleted.
// The results of both calls are ignored: only the create decides the answer. With the file backend
// the open finds nothing, so this goes straight to the create.
bool DbRecreate(uint8_t& handle, const std::string& name, uint32_t creator, uint32_t type, uint32_t flags) {
  uint8_t old = 0;
  if (DbOpen(old, name)) {
    DbClose(old);
    DbDelete(name);
  }
  if (DbCreate(handle, name, creator, type, flags)) return true;
  ShowConduitError("1030Could not create file on handheld - ", name);
  return false;
}

bool DbReadAppInfo(uint8_t handle, uint8_t* buffer, uint16_t size, uint16_t* sizeRead) {
  const SyncApiTable& t = CurrentSyncTable();
  if (t.ReadDBAppInfoBlock == nullptr) return false;
  SyncAppInfoRequest request{};
  request.requested = size;
  request.data = buffer;
  const bool ok = t.ReadDBAppInfoBlock(handle, &request) == 0;
  // The count is handed out on failure too, and is 0 if the operation set none. With size 100 and
  // 60 bytes read, the caller gets 60 and false.
  if (sizeRead != nullptr) *sizeRead = request.size_read;
  return ok && request.size_read == size;
}

bool DbWriteAppInfo(uint8_t handle, const uint8_t* buffer, uint16_t size) {
  const SyncApiTable& t = CurrentSyncTable();
  if (t.WriteDBAppInfoBlock == nullptr) return false;
  SyncAppInfoRequest request{};
  request.requested = size;
  request.data = const_cast<uint8_t*>(buffer);
  return t.WriteDBAppInfoBlock(handle, &request) == 0;
}

// An empty record also gives 0, the same answer as a failure. The bytes stay in TransferBuffer()
// for the caller.
uint32_t DbReadRecord(uint8_t handle, uint16_t index) {
  const SyncApiTable& t = CurrentSyncTable();
  if (t.ReadRecordByIndex == nullptr) return 0;
  SyncRecordTransfer& block = SharedRecordTransfer();
  block.handle = handle;
  block.record_index = index;
  block.data = TransferBuffer();
  block.buffer_size = static_cast<uint16_t>(kTransferBufferSize);
  return t.ReadRecordByIndex(&block) == 0 ? block.record_size : 0;
}

bool DbWriteRecord(uint8_t handle, uint16_t recordId, size_t size) { return WriteFromBuffer(handle, recordId, 0, size); }

// A resource uses the same block as a record: its type travels in record_id and its id in
// record_index, which is where the file backend picks them up.
bool DbWriteResource(uint8_t handle, uint32_t type, uint16_t id, size_t size) {
  return WriteFromBuffer(handle, type, id, size);
}

}  // namespace lodeconduit
