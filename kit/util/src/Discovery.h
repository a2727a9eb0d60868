// Where the kit, HotSync Manager and its data live, and the HotSync version,
// as the registry stand-in tells them. Found once per process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "registry.h"

namespace lf {

struct Discovery {
  std::string kitFolder;       // "" when the kit keys are missing
  std::string palmKey;         // current-user Palm key path, "" when none opens
  std::string palmMachineKey;  // the machine key paired with it
  std::string hotSyncPath;
  std::string hotSyncDir;
  std::string hotSyncDataDir;
  uint32_t hotSyncVersion = 0; // major * 65536 + minor of the largest version subkey
  bool kitPointerMissing = false;
};

extern const char* const kKitPointerKey;

// Discovery over two loaded hives; null stands for a hive that could not be
// loaded (none of its keys opens). Shows nothing.
Discovery DiscoverFrom(const registry::Hive_File* machine, const registry::Hive_File* user);

// Reads "<int>.<int>" as sscanf's "%d.%d" accepts it (blanks before each
// number, optional sign, at least one digit, the point right after the first
// number, anything after the second ignored; out-of-range numbers saturate).
bool ParseVersionName(std::string_view name, int32_t& major, int32_t& minor);

// The folder part of a HotSync program path: up to its last '/', trailing
// '/' removed except a lone root ("/srv/hs/hotsync" -> "/srv/hs", "/hotsync"
// -> "/"); "" for a path without '/'.
std::string HotSyncFolderOf(std::string_view path);

// This process's discovery (after EnsureInit).
const Discovery& Discovered();

}  // namespace lf
