// One HotSync as the host runs it, and what it reads from the registry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/PluginLoader.h"

namespace hotsync_host {

// A conduit registration: a subkey of the Palm key whose name begins with
// "Application".
struct Registration {
  std::string key;       // the subkey's name
  std::string conduit;   // absolute path of the conduit library
  uint32_t creator = 0;
  std::string directory, file0, remote0, name;
};

struct HostConfig {
  std::string palmKey;        // HKCU key of the HotSync installation, "" when none
  std::string dataFolder;     // Core\Path
  std::string hotSyncFolder;  // folder of Core\HotSyncPath
  std::vector<Registration> registrations;
};

// Reads the registry once. Registrations without an absolute conduit path
// or a DWORD creator are left out, each with a line in skipped.
HostConfig ReadConfig(const std::string& programPath, std::vector<std::string>& skipped);

// Makes <Palm key>\HotSync Manager when it is missing.
void EnsureManagerKey(const HostConfig& config);

// The host's own lines in the HotSync log ("HotSync Manager: " + text,
// activity -1, time-stamped), to stderr while no log library is loaded.
void HostLine(const std::string& text);

class HostSync {
 public:
  explicit HostSync(const HostConfig& config) : config_(config) {}
  // Runs one HotSync of the handheld in folder dir. "" on success, else
  // the reason nothing ran.
  std::string Run(const std::string& dir);

 private:
  bool LoadLibraries(std::string& error);
  void InstallWaitingFiles(uint32_t userId, const std::string& userFolder);
  void RunConduit(const Registration& r, const std::string& userName, const std::string& userFolder);

  const HostConfig& config_;
  KitLibrary sync_, log_;
};

}  // namespace hotsync_host
