/*
 * Builds a throwaway HotSync installation under a temporary root and points the process at it
 * through three environment variables. The constructor saves the old values before it overwrites
 * them, then makes folders and links, stores both registry hives and writes the user list. The
 * destructor puts the variables back. The environment belongs to the whole process, so of two
 * instances alive together the later one decides what the process sees.
 */
#include "HotSyncEnv.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "registry.h"

namespace fs = std::filesystem;

namespace hotsync_test {

std::string PluginDir() {
  const char* dir = std::getenv("TB_PLUGIN_DIR");
  return dir != nullptr ? dir : "";
}

HotSyncEnv::HotSyncEnv(const EnvOptions& options) : root_(std::make_unique<kittest::TempDir>()) {
  // The process id keeps parallel test processes apart, and the counter keeps instances in one
  // process apart: the first name in process 4242 is "/lodeforms-test-4242-1".
  static std::atomic<int> serial{0};
  shmName_ = "/lodeforms-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
  for (const char* name : {"LODESTAR_REGISTRY_DIR", "LODESTAR_RUNTIME_DIR", "LODESTAR_SHM_NAME"}) {
    const char* value = std::getenv(name);
    // The flag tells an unset variable from one set to "", which the destructor must treat
    // differently.
    saved_.push_back(Saved{name, value != nullptr, value != nullptr ? value : ""});
  }
  ::setenv("LODESTAR_REGISTRY_DIR", registryDir().c_str(), 1);
  ::setenv("LODESTAR_RUNTIME_DIR", runtimeDir().c_str(), 1);
  ::setenv("LODESTAR_SHM_NAME", shmName_.c_str(), 1);
  ::mkdir(runtimeDir().c_str(), 0700);

  std::string plugins = PluginDir();
  fs::create_directories(kitFolder() + "/Bin");
  fs::create_directories(hotSyncFolder());
  fs::create_directories(dataFolder());
  // Without a plug-in folder the tree and the keys are still made, only the links are left out.
  if (!plugins.empty()) {
    fs::create_directory_symlink(plugins, kitFolder() + "/Bin/LFDDB");
    fs::create_directory_symlink(plugins, kitFolder() + "/Bin/LDDI");
    if (fs::exists(plugins + "/LodeDither.so")) fs::create_symlink(plugins + "/LodeDither.so", kitFolder() + "/Bin/LodeDither.so");
    if (options.userList && fs::exists(plugins + "/USEREDIT.so"))
      fs::create_symlink(plugins + "/USEREDIT.so", hotSyncFolder() + "/USEREDIT.so");
  }

  registry::Hive_File machine(registry::Hive::Local_Machine);
  registry::Hive_File user(registry::Hive::Current_User);
  if (options.kitKeys) {
    machine.Set(kKitPointerKey, "Keyname", registry::Value::sz("3.0"));
    machine.Set(kKitKey, "Path", registry::Value::sz(kitFolder()));
  }
  if (options.palmKeys) {
    if (options.version.empty()) {
      machine.Create_Key(kPalmMachineKey);
    } else {
      machine.Create_Key(std::string(kPalmMachineKey) + "\\" + options.version);
    }
    user.Set(std::string(kPalmKey) + "\\Core", "HotSyncPath", registry::Value::sz(hotSyncPath()));
    user.Set(std::string(kPalmKey) + "\\Core", "Path", registry::Value::sz(dataFolder()));
    if (options.managerKey) user.Create_Key(std::string(kPalmKey) + "\\HotSync Manager");
  }
  machine.Save(registryDir());
  user.Save(registryDir());

  std::string list;
  for (const EnvUser& u : options.users) {
    fs::create_directories(userFolder(u.folder));
    // The fields are id, 0, folder and name, so the default user becomes "1001\t0\tJane\tJane".
    list += std::to_string(u.id) + "\t0\t" + u.folder + "\t" + u.name + "\n";
  }
  kittest::WriteFile(dataFolder() + "/users.lst", list);
}

bool HotSyncEnv::WaitForListeners(size_t n, int ms) const {
  for (int waited = 0;; waited += 2) {
    size_t found = 0;
    std::error_code ec;
    // The error code overload turns a bus folder that does not exist yet into a count of zero
    // instead of an exception.
    for (auto it = fs::directory_iterator(runtimeDir() + "/bus", ec); !ec && it != fs::directory_iterator(); ++it)
      if (it->path().extension() == ".sock") ++found;
    if (found >= n) return true;
    // The check comes after a count, so ms = 0 still looks once.
    if (waited >= ms) return false;
    ::usleep(2000);
  }
}

// The body runs before the members are destroyed, so the temporary tree is still there while the
// variables are restored.
HotSyncEnv::~HotSyncEnv() {
  ::shm_unlink(shmName_.c_str());
  for (const Saved& s : saved_) {
    if (s.had) {
      ::setenv(s.name.c_str(), s.value.c_str(), 1);
    } else {
      ::unsetenv(s.name.c_str());
    }
  }
}

}  // namespace hotsync_test
