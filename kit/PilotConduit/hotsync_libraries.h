// The HotSync libraries a session binds: the log library (LogAddEntry into
// its slot), the command library (loaded, never called) and the Sync
// Manager (LiveSyncTable), from the HotSync folder.
#pragma once

#include <string>

#include "kit/PluginLoader.h"

namespace lodeconduit {

// The folder the libraries load from: LodeServices::HotSyncDir, or when that
// is empty $LODESTAR_HOTSYNC_DEFAULT_DIR, else the folder the stand-ins
// install into.
std::string HotSyncFolder();

class HotSyncLibraries {
 public:
  virtual ~HotSyncLibraries() = default;
  // Loads and binds all three; false (after the error dialog) when one is
  // missing or lacks a name. What did load stays loaded until Unload.
  virtual bool Load() = 0;
  // Empties the LogAddEntry slot and LiveSyncTable, then unloads.
  virtual void Unload() = 0;
};

// The real libraries, loaded with dlopen.
class DlopenHotSyncLibraries final : public HotSyncLibraries {
 public:
  bool Load() override;
  void Unload() override;

 private:
  // "Cannot find: " + folder when it is no folder; the load is tried anyway.
  bool LoadOne(KitLibrary& lib, const char* name);
  KitLibrary log_, cmds_, sync_;
};

}  // namespace lodeconduit
