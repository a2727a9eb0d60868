// HotSyncEnv: one test's own simulated HotSync installation.
//
// Under a short temporary root (Unix socket paths hold 107 bytes):
//   reg/   registry hives (LODESTAR_REGISTRY_DIR)
//   run/   runtime folder (LODESTAR_RUNTIME_DIR), made 0700
//   kit/   kit folder: Bin/LFDDB and Bin/LDDI link to $TB_PLUGIN_DIR,
//          Bin/LodeDither.so to the plug-in there (when built)
//   palm/  HotSync folder: USEREDIT.so linked from $TB_PLUGIN_DIR
//   data/  HotSync data folder: users.lst and one folder per user
// and a shared-block name of its own (LODESTAR_SHM_NAME). The registry
// holds the kit keys (HKLM), the second-choice Palm keys with the version
// subkey, HKCU <Palm key>\Core ("HotSyncPath" = palm/hotsync, "Path" =
// data) and the empty key <Palm key>\HotSync Manager. The destructor
// restores the three variables, unlinks the segment and removes the tree.
// Set the environment before the library under test starts in the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/KitTestSupport.h"

namespace hotsync_test {

struct EnvUser {
  uint32_t id;
  std::string name;
  std::string folder;  // below the data folder; created
};

struct EnvOptions {
  bool kitKeys = true;       // the kit's pointer key and installation key
  bool palmKeys = true;      // HKCU/HKLM Palm keys, Core and HotSync Manager
  bool managerKey = true;    // HKCU <Palm key>\HotSync Manager
  std::string version = "4.1";  // version subkey of the machine key ("" none)
  bool userList = true;      // USEREDIT.so in the HotSync folder
  std::vector<EnvUser> users = {{1001, "Jane", "Jane"}};
};

class HotSyncEnv {
 public:
  static constexpr const char* kPalmKey = "Software\\Palm Computing\\Pilot Desktop";
  static constexpr const char* kPalmMachineKey = "SOFTWARE\\Palm Computing\\Pilot Desktop";
  static constexpr const char* kKitPointerKey =
      "SOFTWARE\\Corvane Technology\\Lodestar Forms Enterprise\\CurrentVersion";
  static constexpr const char* kKitKey = "SOFTWARE\\Corvane Technology\\Lodestar Forms Enterprise\\3.0";

  explicit HotSyncEnv(const EnvOptions& options = EnvOptions());
  ~HotSyncEnv();
  HotSyncEnv(const HotSyncEnv&) = delete;
  HotSyncEnv& operator=(const HotSyncEnv&) = delete;

  const std::string& root() const { return root_->path(); }
  std::string registryDir() const { return root() + "/reg"; }
  std::string runtimeDir() const { return root() + "/run"; }
  std::string kitFolder() const { return root() + "/kit"; }
  std::string hotSyncFolder() const { return root() + "/palm"; }
  std::string hotSyncPath() const { return hotSyncFolder() + "/hotsync"; }
  std::string dataFolder() const { return root() + "/data"; }
  std::string userFolder(const std::string& folder) const { return dataFolder() + "/" + folder; }
  const std::string& shmName() const { return shmName_; }

  // Waits (polling every 2 ms, at most ms) until at least n listeners
  // ("*.sock" in <runtime folder>/bus) exist; false when they did not come.
  bool WaitForListeners(size_t n, int ms = 5000) const;

 private:
  struct Saved {
    std::string name;
    bool had;
    std::string value;
  };
  std::unique_ptr<kittest::TempDir> root_;
  std::string shmName_;
  std::vector<Saved> saved_;
};

// The build's plug-in folder ($TB_PLUGIN_DIR), "" when unset.
std::string PluginDir();

}  // namespace hotsync_test
