// Starting the library once per process, the folder getters, and what the
// library releases when it is unloaded.
#include <mutex>

#include "Bus.h"
#include "Discovery.h"
#include "Init.h"
#include "SharedBlock.h"
#include "TextFields.h"
#include "Users.h"
#include "kit/KitMessages.h"
#include "kit/KitNumbers.h"
#include "lodeutil.h"

namespace lf {
namespace {

Discovery& Values() {
  static Discovery d;
  return d;
}

// Loads a hive; null when it cannot be loaded (then none of its keys opens).
const registry::Hive_File* LoadHive(registry::Hive_File& file) {
  try {
    file.Load();
    return &file;
  } catch (const std::exception&) {
    return nullptr;
  }
}

void Start() {
  SharedLayout* block = Block();  // box 1070 when it cannot attach

  registry::Hive_File machine(registry::Hive::Local_Machine);
  registry::Hive_File user(registry::Hive::Current_User);
  const registry::Hive_File* machineHive = LoadHive(machine);
  const registry::Hive_File* userHive = LoadHive(user);
  Values() = DiscoverFrom(machineHive, userHive);
  if (Values().kitPointerMissing) {
    KitMessageBox(std::string("Lodestar Forms is not installed properly. Please repair this installation or run the "
                              "original Lodestar Forms installer. HKEY_LOCAL_MACHINE\\") +
                      kKitPointerKey + " is missing.",
                  kKitBoxOk);
  }

  std::string busProblem = StartBus();
  uint16_t id = RegisterMessage("LodeForms 3.0 IPC Message");
  if (block != nullptr) Atomic(block->messageId).store(id);
  if (!busProblem.empty()) {
    ShowKitError("1030Couldn't register message to communicate with conduit!", busProblem.c_str());
  } else if (id == 0) {
    ShowKitError("1030Couldn't register message to communicate with conduit!", nullptr);
  }
}

// Released at unload: the user list when it was started, the segment.
__attribute__((destructor)) void Unload() {
  StopUserManager();
  DetachBlock();
}

}  // namespace

void EnsureInit() {
  static std::once_flag once;
  std::call_once(once, Start);
}

const Discovery& Discovered() {
  EnsureInit();
  return Values();
}

int64_t EnvMilliseconds(const char* name, int64_t fallback) {
  const char* text = std::getenv(name);
  int64_t value = 0;
  if (text == nullptr || !KitParseInt64(text, value) || value < 0) return fallback;
  return value;
}

}  // namespace lf

extern "C" {

int32_t LF_GetPalmKey(char* buf, int32_t size) { return lf::CopyStringOut(buf, size, lf::Discovered().palmKey); }
int32_t LF_GetLodeFormsDir(char* buf, int32_t size) { return lf::CopyStringOut(buf, size, lf::Discovered().kitFolder); }
int32_t LF_GetBrightmillDir(char* buf, int32_t size) { return LF_GetLodeFormsDir(buf, size); }
int32_t LF_GetHotSyncDir(char* buf, int32_t size) { return lf::CopyStringOut(buf, size, lf::Discovered().hotSyncDir); }
int32_t LF_GetHotSyncDataDir(char* buf, int32_t size) {
  return lf::CopyStringOut(buf, size, lf::Discovered().hotSyncDataDir);
}
int32_t LF_GetHotSyncPath(char* buf, int32_t size) { return lf::CopyStringOut(buf, size, lf::Discovered().hotSyncPath); }
uint32_t LF_GetHotSyncVersion(void) { return lf::Discovered().hotSyncVersion; }

}  // extern "C"
