/*
 * Loads the three libraries from one folder and publishes what they export through shared state:
 * the LogAddEntry slot and the live sync table. Load either fills both or leaves both empty, and
 * Unload empties them before the libraries go, so no pointer into unloaded code stays behind.
 */
#include "hotsync_libraries.h"

#include <sys/stat.h>

#include <cstdlib>

#include "conduit_log.h"
#include "lode_services.h"
#include "sync_table.h"

#ifndef TB_HOTSYNC_DEFAULT_DIR
#define TB_HOTSYNC_DEFAULT_DIR "/usr/lib/hotsync"
#endif

namespace lodeconduit {

std::string HotSyncFolder() {
  std::string folder = Lode().HotSyncDir();
  if (!folder.empty()) return folder;
  const char* env = std::getenv("LODESTAR_HOTSYNC_DEFAULT_DIR");
  return env != nullptr && *env != '\0' ? env : TB_HOTSYNC_DEFAULT_DIR;
}

bool DlopenHotSyncLibraries::LoadOne(KitLibrary& lib, const char* name) {
  const std::string folder = HotSyncFolder();
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) ShowConduitError("Cannot find: ", folder);
  return lib.LoadPlugin(folder, name);
}

bool DlopenHotSyncLibraries::Load() {
  bool loaded = LoadOne(log_, "HsLog20.dll");
  // The older command library is tried only when the newer one is missing. LoadOne stands left of
  // && so that a failed earlier library does not keep the later ones from being tried.
  if (!LoadOne(cmds_, "Cmds21.dll")) loaded = LoadOne(cmds_, "Cmds20.dll") && loaded;
  loaded = LoadOne(sync_, "Sync20.dll") && loaded;
  bool bound = false;
  if (loaded) {
    LogAddEntrySlot() = reinterpret_cast<LogAddEntryFn>(log_.Symbol("LogAddEntry"));
    bound = LogAddEntrySlot() != nullptr && BindSyncApi(sync_);
  }
  if (!bound) {
    LogAddEntrySlot() = nullptr;
    ClearLiveSyncTable();
    ShowConduitError("Error explicitly loading HotSync Dlls");
  }
  return bound;
}

void DlopenHotSyncLibraries::Unload() {
  LogAddEntrySlot() = nullptr;
  ClearLiveSyncTable();
  sync_.Unload();
  cmds_.Unload();
  log_.Unload();
}

}  // namespace lodeconduit
