/*
 * Gathers the calls that would build a handheld database and turns them into one file on close.
 * CreateDB starts an empty collection, the write operations add copies of the caller's bytes, and
 * CloseDB chooses between records and resources, serializes and writes. All operations share one
 * static state without a lock, so calls must come one at a time. Callers reach them through the
 * table, where a guard turns an allocation failure into a result code.
 */
#include "file_backend.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "conduit_log.h"
#include "file_output.h"
#include "kit/KitPaths.h"
#include "kit/PalmDate.h"
#include "kit/PalmDbFile.h"
#include "lode_services.h"

namespace lodeconduit {
namespace {

struct Entry {
  std::vector<uint8_t> data;
  uint32_t type = 0;  // the record id of the write, kept as the resource type
  uint16_t id = 0;    // the record index, kept as the resource id
};

// The first three members belong to the database being collected and are cleared together. The map
// outlives them, so that DeleteDB can still find a file after its database was closed.
struct BackendState {
  PalmDbHeader header;
  std::vector<Entry> entries;
  std::vector<uint8_t> appInfo;
  std::map<std::string, std::string> written;  // database name -> file
};

BackendState& State() {
  static BackendState state;
  return state;
}

// explicit_bzero is used because a compiler may drop an ordinary clearing of memory that is about
// to be freed. The swap then releases the storage, which clear() would keep. An empty vector may
// have a null data pointer, hence the test.
void Wipe(std::vector<uint8_t>& bytes) {
  if (!bytes.empty()) explicit_bzero(bytes.data(), bytes.size());
  std::vector<uint8_t>().swap(bytes);
}

void ClearCollected() {
  BackendState& s = State();
  // The bytes must be wiped before the entries are cleared, since clearing frees them as they are.
  for (Entry& e : s.entries) Wipe(e.data);
  s.entries.clear();
  Wipe(s.appInfo);
  s.header = PalmDbHeader();
}

int32_t NotImplemented(const char* operation) {
  LogLine(std::string("PDB FILE: ") + operation + " - function not implemented", kLogText, 0);
  return SYNC_ERR_NOT_SUPPORTED;
}

// No database can be reopened here. DbRecreate therefore skips its delete, and an older file of
// the same name stays until CloseDB replaces it.
int32_t OpenDB(const char*, int32_t, uint8_t*, uint8_t) { return SYNC_ERR_NOT_FOUND; }

// Removes a file this backend wrote under that name (an installer that
// gives up on a database it just made must not leave it behind).
int32_t DeleteDB(const char* name, int32_t) {
  if (name == nullptr) return SYNC_ERR_NOT_FOUND;
  auto& written = State().written;
  auto it = written.find(std::string(name, strnlen(name, kPalmDbNameSize)));
  if (it == written.end()) return SYNC_ERR_NOT_FOUND;
  ::unlink(it->second.c_str());
  // The entry goes whatever unlink answered, so a second delete of the same name gives
  // SYNC_ERR_NOT_FOUND.
  written.erase(it);
  return 0;
}

int32_t CreateDB(SyncCreateRequest* request) {
  if (request == nullptr) return SYNC_ERR_BAD_ARGUMENT;
  // This also drops a database that was never closed, or one that was kept because its close
  // failed.
  ClearCollected();
  PalmDbHeader& h = State().header;
  // The length is bounded by the array, so a name that fills it without a terminator is not read
  // past its end.
  h.name.assign(request->name, strnlen(request->name, sizeof request->name));
  h.attributes = static_cast<uint16_t>(request->attributes & 0xFFFF);
  h.version = request->version;
  h.creationDate = h.modificationDate = h.backupDate = PalmDateNow();
  h.type = request->type;
  h.creator = request->creator;
  request->handle = kPdbFileBackendHandle;
  return 0;
}

// A failure leaves the collected data in place, so the close can be tried again. Only a written
// file is entered in the map and ends the collection.
int32_t CloseDB(uint8_t handle) {
  if (handle != kPdbFileBackendHandle) return SYNC_ERR_NOT_OPEN;
  BackendState& s = State();
  const bool resource = (s.header.attributes & kPalmDbAttrResource) != 0;
  // The name becomes a file name: one that could leave the folder is refused.
  if (s.header.name.empty() || s.header.name.find('/') != std::string::npos || s.header.name == "." ||
      s.header.name == "..") {
    return SYNC_ERR_NOT_OPEN;
  }
  const std::string path =
      KitJoinPath(KitDirName(Lode().CmdFilename()), s.header.name + (resource ? ".PRC" : ".PDB"));
  if (path.empty()) return SYNC_ERR_NOT_OPEN;

  PalmDbFile file;
  file.header = s.header;
  if (resource) {
    file.header.version = 1;
    for (const Entry& e : s.entries) file.resources.push_back({e.type, e.id, e.data});
  } else {
    file.appInfo = s.appInfo;
    uint32_t uniqueId = 0;
    // Records are numbered from 1 in the order they were written, so the third gets id 3. The id
    // and index given to WriteRec count only for resources.
    for (const Entry& e : s.entries) file.records.push_back({0, ++uniqueId, e.data});
    file.gap[0] = file.gap[1] = 0xFF;
  }
  std::vector<uint8_t> bytes;
  if (file.Serialize(bytes) != kPalmDbOk) return SYNC_ERR_NOT_OPEN;
  const int error = WriteFileReplacing(path, bytes);
  // These copies are wiped before the error is looked at, so they are cleared on a failed write as
  // well. The collected originals in the state remain.
  Wipe(bytes);
  for (PalmDbRecord& r : file.records) Wipe(r.data);
  for (PalmDbResource& r : file.resources) Wipe(r.data);
  Wipe(file.appInfo);
  if (error != 0) return SYNC_ERR_NOT_OPEN;
  // The name must be read before ClearCollected resets the header that holds it.
  s.written[s.header.name] = path;
  ClearCollected();
  return 0;
}

// The bytes are copied because callers reuse their transfer buffer for the next record. Null data
// is accepted with size 0 and gives an empty entry. The handle in the block is not checked.
int32_t WriteRec(SyncRecordTransfer* t) {
  if (t == nullptr || (t->data == nullptr && t->record_size != 0)) return SYNC_ERR_BAD_ARGUMENT;
  Entry entry;
  entry.data.assign(t->data, t->data + t->record_size);
  entry.type = t->record_id;
  entry.id = t->record_index;
  State().entries.push_back(std::move(entry));
  return 0;
}

int32_t WriteDBAppInfoBlock(uint8_t, SyncAppInfoRequest* request) {
  if (request == nullptr || (request->data == nullptr && request->requested != 0)) return SYNC_ERR_BAD_ARGUMENT;
  // The copy comes first: if memory runs out here, the earlier app info is still intact.
  std::vector<uint8_t> copy(request->data, request->data + request->requested);
  Wipe(State().appInfo);
  State().appInfo = std::move(copy);
  return 0;
}

int32_t ReadUserID(SyncUserInfo*) { return NotImplemented("ReadUserID"); }
int32_t ResetSyncFlags(uint8_t) { return 0; }
int32_t GetDBRecordCount(uint8_t, uint16_t*) { return NotImplemented("GetDBRecordCount"); }
int32_t PurgeDeletedRecs(uint8_t) { return NotImplemented("PurgeDeletedRecs"); }
int32_t ReadDBAppInfoBlock(uint8_t, SyncAppInfoRequest*) { return NotImplemented("ReadDBAppInfoBlock"); }
int32_t ReadRecordByIndex(SyncRecordTransfer*) { return NotImplemented("ReadRecordByIndex"); }
int32_t YieldCycles(uint16_t) { return NotImplemented("YieldCycles"); }
// Answers success like ResetSyncFlags, but leaves the caller's structure unfilled.
int32_t ReadOpenDbInfo(uint8_t, SyncOpenDbInfo*) { return 0; }

// Memory running out inside an operation answers 0x400D.
template <auto Fn, typename... Args>
int32_t Guarded(Args... args) {
  // Other exceptions pass through. WriteRec builds its entry before appending it, so after a
  // failed allocation the collected list is unchanged.
  try {
    return Fn(args...);
  } catch (const std::bad_alloc&) {
    return SYNC_ERR_NO_MEMORY;
  }
}

// The entries are matched to the table by position. ResetSyncFlags and PurgeDeletedRecs have the
// same signature, so swapping them would compile and call the wrong operation.
const SyncApiTable kBackend = {
    Guarded<OpenDB, const char*, int32_t, uint8_t*, uint8_t>,
    Guarded<DeleteDB, const char*, int32_t>,
    Guarded<CreateDB, SyncCreateRequest*>,
    Guarded<CloseDB, uint8_t>,
    Guarded<WriteRec, SyncRecordTransfer*>,
    Guarded<WriteDBAppInfoBlock, uint8_t, SyncAppInfoRequest*>,
    Guarded<ReadUserID, SyncUserInfo*>,
    Guarded<ResetSyncFlags, uint8_t>,
    Guarded<GetDBRecordCount, uint8_t, uint16_t*>,
    Guarded<PurgeDeletedRecs, uint8_t>,
    Guarded<ReadDBAppInfoBlock, uint8_t, SyncAppInfoRequest*>,
    Guarded<ReadRecordByIndex, SyncRecordTransfer*>,
    Guarded<YieldCycles, uint16_t>,
    Guarded<ReadOpenDbInfo, uint8_t, SyncOpenDbInfo*>,
};

}  // namespace

const SyncApiTable& PdbFileBackendTable() { return kBackend; }

// Files already on disk stay, but DeleteDB no longer knows them.
void ResetPdbFileBackend() {
  ClearCollected();
  State().written.clear();
}

std::string PdbFileBackendWrittenPath(const std::string& name) {
  auto it = State().written.find(name);
  return it == State().written.end() ? std::string() : it->second;
}

}  // namespace lodeconduit
