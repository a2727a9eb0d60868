// Sync20.so: the Sync Manager of the simulated handheld. One store per
// process; the host attaches a handheld folder, a conduit loaded into the
// host binds the 14 operations by name and works on the same store.
#include <new>

#include "SimHandheld.h"
#include "hotsync/sync_api.h"

namespace {

simhandheld::Store& TheStore() {
  static simhandheld::Store store;
  return store;
}

// Runs an operation; an exception never crosses into the C caller.
template <typename F>
int32_t Guard(F&& f) {
  try {
    return f(TheStore());
  } catch (const std::bad_alloc&) {
    return SYNC_ERR_NO_MEMORY;
  } catch (...) {
    return SYNC_ERR_BAD_ARGUMENT;
  }
}

}  // namespace

extern "C" {

int32_t SyncOpenDB(const char* name, int32_t card, uint8_t* handle, uint8_t mode) {
  return Guard([&](simhandheld::Store& s) { return s.OpenDB(name, card, handle, mode); });
}
int32_t SyncDeleteDB(const char* name, int32_t card) {
  return Guard([&](simhandheld::Store& s) { return s.DeleteDB(name, card); });
}
int32_t SyncCreateDB(SyncCreateRequest* request) {
  return Guard([&](simhandheld::Store& s) { return s.CreateDB(request); });
}
int32_t SyncCloseDB(uint8_t handle) {
  return Guard([&](simhandheld::Store& s) { return s.CloseDB(handle); });
}
int32_t SyncWriteRec(SyncRecordTransfer* transfer) {
  return Guard([&](simhandheld::Store& s) { return s.WriteRec(transfer); });
}
int32_t SyncWriteDBAppInfoBlock(uint8_t handle, SyncAppInfoRequest* request) {
  return Guard([&](simhandheld::Store& s) { return s.WriteAppInfo(handle, request); });
}
int32_t SyncReadUserID(SyncUserInfo* user) {
  return Guard([&](simhandheld::Store& s) { return s.ReadUserID(user); });
}
int32_t SyncResetSyncFlags(uint8_t handle) {
  return Guard([&](simhandheld::Store& s) { return s.ResetSyncFlags(handle); });
}
int32_t SyncGetDBRecordCount(uint8_t handle, uint16_t* count) {
  return Guard([&](simhandheld::Store& s) { return s.GetRecordCount(handle, count); });
}
int32_t SyncPurgeDeletedRecs(uint8_t handle) {
  return Guard([&](simhandheld::Store& s) { return s.PurgeDeleted(handle); });
}
int32_t SyncReadDBAppInfoBlock(uint8_t handle, SyncAppInfoRequest* request) {
  return Guard([&](simhandheld::Store& s) { return s.ReadAppInfo(handle, request); });
}
int32_t SyncReadRecordByIndex(SyncRecordTransfer* transfer) {
  return Guard([&](simhandheld::Store& s) { return s.ReadRecordByIndex(transfer); });
}
int32_t SyncYieldCycles(uint16_t milliseconds) {
  return Guard([&](simhandheld::Store& s) { return s.YieldCycles(milliseconds); });
}
int32_t SyncReadOpenDbInfo(uint8_t handle, SyncOpenDbInfo* info) {
  return Guard([&](simhandheld::Store& s) { return s.ReadOpenDbInfo(handle, info); });
}

int32_t SimSync_Attach(const char* dir) {
  return Guard([&](simhandheld::Store& s) { return dir == nullptr ? SYNC_ERR_BAD_ARGUMENT : s.Attach(dir); });
}
void SimSync_Detach(void) {
  Guard([](simhandheld::Store& s) {
    s.Detach();
    return 0;
  });
}
const char* SimSync_LastError(void) { return TheStore().LastError().c_str(); }
int32_t SimSync_InstallFile(const char* path) {
  return Guard([&](simhandheld::Store& s) { return path == nullptr ? SYNC_ERR_BAD_ARGUMENT : s.InstallFile(path); });
}
int32_t SimSync_CountCreator(uint32_t creator) {
  return Guard([&](simhandheld::Store& s) { return s.CountCreator(creator); });
}
uint32_t SimSync_YieldCount(void) { return TheStore().YieldCount(); }
void SimSync_SetClock(uint32_t palm_seconds) { TheStore().SetClock(palm_seconds); }

}  // extern "C"
