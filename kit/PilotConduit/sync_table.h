// The conduit's handheld database operations: one table of 14 functions in
// the Sync Manager's slot order. LiveSyncTable holds the Sync Manager's own
// functions, bound by name during a HotSync; PdbFileBackendTable collects
// what would go to the handheld and writes it as .PDB/.PRC files.
#pragma once

#include "hotsync/sync_api.h"
#include "kit/PluginLoader.h"

namespace lodeconduit {

struct SyncApiTable {
  decltype(&SyncOpenDB) OpenDB = nullptr;                                // 0
  decltype(&SyncDeleteDB) DeleteDB = nullptr;                            // 1
  decltype(&SyncCreateDB) CreateDB = nullptr;                            // 2
  decltype(&SyncCloseDB) CloseDB = nullptr;                              // 3
  decltype(&SyncWriteRec) WriteRec = nullptr;                            // 4
  decltype(&SyncWriteDBAppInfoBlock) WriteDBAppInfoBlock = nullptr;      // 5
  decltype(&SyncReadUserID) ReadUserID = nullptr;                        // 6
  decltype(&SyncResetSyncFlags) ResetSyncFlags = nullptr;                // 7
  decltype(&SyncGetDBRecordCount) GetDBRecordCount = nullptr;            // 8
  decltype(&SyncPurgeDeletedRecs) PurgeDeletedRecs = nullptr;            // 9
  decltype(&SyncReadDBAppInfoBlock) ReadDBAppInfoBlock = nullptr;        // 10
  decltype(&SyncReadRecordByIndex) ReadRecordByIndex = nullptr;          // 11
  decltype(&SyncYieldCycles) YieldCycles = nullptr;                      // 12
  decltype(&SyncReadOpenDbInfo) ReadOpenDbInfo = nullptr;                // 13
};

// The table bound from the Sync Manager library; empty at load.
SyncApiTable& LiveSyncTable();
// The file backend's table (file_backend.h).
const SyncApiTable& PdbFileBackendTable();

// The table every wrapper uses: LiveSyncTable at load.
const SyncApiTable& CurrentSyncTable();
void SetCurrentSyncTable(const SyncApiTable& table);

// Binds all 14 functions by their Sync Manager names from lib into
// LiveSyncTable. False, with LiveSyncTable emptied, when any is missing.
bool BindSyncApi(const KitLibrary& lib);
// Empties LiveSyncTable (before its library is unloaded).
void ClearLiveSyncTable();

}  // namespace lodeconduit
