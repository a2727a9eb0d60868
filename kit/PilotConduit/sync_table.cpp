/*
 * Keeps the table of the Sync Manager's functions and the choice of the table in use. BindSyncApi
 * fills the live table from a loaded library, completely or not at all. SetCurrentSyncTable
 * switches the wrappers to another table without touching the live one.
 */
#include "sync_table.h"

namespace lodeconduit {
namespace {

// Null stands for the live table. Only the address is kept, so a table set here must outlive its
// use.
const SyncApiTable* g_current = nullptr;

template <typename Fn>
bool BindOne(const KitLibrary& lib, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(lib.Symbol(name));
  return slot != nullptr;
}

}  // namespace

SyncApiTable& LiveSyncTable() {
  static SyncApiTable table;
  return table;
}

const SyncApiTable& CurrentSyncTable() { return g_current != nullptr ? *g_current : LiveSyncTable(); }

void SetCurrentSyncTable(const SyncApiTable& table) { g_current = &table; }

bool BindSyncApi(const KitLibrary& lib) {
  SyncApiTable& t = LiveSyncTable();
  bool ok = BindOne(lib, "SyncOpenDB", t.OpenDB);
  // BindOne stands left of && so that each name is looked up even after an earlier one was
  // missing.
  ok = BindOne(lib, "SyncDeleteDB", t.DeleteDB) && ok;
  ok = BindOne(lib, "SyncCreateDB", t.CreateDB) && ok;
  ok = BindOne(lib, "SyncCloseDB", t.CloseDB) && ok;
  ok = BindOne(lib, "SyncWriteRec", t.WriteRec) && ok;
  ok = BindOne(lib, "SyncWriteDBAppInfoBlock", t.WriteDBAppInfoBlock) && ok;
  ok = BindOne(lib, "SyncReadUserID", t.ReadUserID) && ok;
  ok = BindOne(lib, "SyncResetSyncFlags", t.ResetSyncFlags) && ok;
  ok = BindOne(lib, "SyncGetDBRecordCount", t.GetDBRecordCount) && ok;
  ok = BindOne(lib, "SyncPurgeDeletedRecs", t.PurgeDeletedRecs) && ok;
  ok = BindOne(lib, "SyncReadDBAppInfoBlock", t.ReadDBAppInfoBlock) && ok;
  ok = BindOne(lib, "SyncReadRecordByIndex", t.ReadRecordByIndex) && ok;
  ok = BindOne(lib, "SyncYieldCycles", t.YieldCycles) && ok;
  ok = BindOne(lib, "SyncReadOpenDbInfo", t.ReadOpenDbInfo) && ok;
  if (!ok) ClearLiveSyncTable();
  return ok;
}

void ClearLiveSyncTable() { LiveSyncTable() = SyncApiTable(); }

}  // namespace lodeconduit
