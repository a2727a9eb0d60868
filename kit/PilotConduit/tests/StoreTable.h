// The live operation table over a simulated handheld store, as Sync20.so
// offers it, for tests that run conduit code in their own process.
#pragma once

#include "SimHandheld.h"
#include "sync_table.h"

namespace lodeconduit {

inline simhandheld::Store* g_store = nullptr;

// The live table over a simulated handheld store, as Sync20.so offers it.
inline SyncApiTable StoreTable() {
  SyncApiTable t;
  t.OpenDB = [](const char* n, int32_t c, uint8_t* h, uint8_t m) { return g_store->OpenDB(n, c, h, m); };
  t.DeleteDB = [](const char* n, int32_t c) { return g_store->DeleteDB(n, c); };
  t.CreateDB = [](SyncCreateRequest* r) { return g_store->CreateDB(r); };
  t.CloseDB = [](uint8_t h) { return g_store->CloseDB(h); };
  t.WriteRec = [](SyncRecordTransfer* r) { return g_store->WriteRec(r); };
  t.WriteDBAppInfoBlock = [](uint8_t h, SyncAppInfoRequest* r) { return g_store->WriteAppInfo(h, r); };
  t.ReadUserID = [](SyncUserInfo* u) { return g_store->ReadUserID(u); };
  t.ResetSyncFlags = [](uint8_t h) { return g_store->ResetSyncFlags(h); };
  t.GetDBRecordCount = [](uint8_t h, uint16_t* n) { return g_store->GetRecordCount(h, n); };
  t.PurgeDeletedRecs = [](uint8_t h) { return g_store->PurgeDeleted(h); };
  t.ReadDBAppInfoBlock = [](uint8_t h, SyncAppInfoRequest* r) { return g_store->ReadAppInfo(h, r); };
  t.ReadRecordByIndex = [](SyncRecordTransfer* r) { return g_store->ReadRecordByIndex(r); };
  t.YieldCycles = [](uint16_t ms) { return g_store->YieldCycles(ms); };
  t.ReadOpenDbInfo = [](uint8_t h, SyncOpenDbInfo* i) { return g_store->ReadOpenDbInfo(h, i); };
  return t;
}

}  // namespace lodeconduit
