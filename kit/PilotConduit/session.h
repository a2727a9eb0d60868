// One HotSync of the conduit, and the dispatch of one queued command.
#pragma once

#include <cstdint>
#include <string>

#include "hotsync/conduit_api.h"
#include "hotsync_libraries.h"

namespace lodeconduit {

constexpr uint32_t kCreatorQLQF = 0x514C5146;  // 'QLQF', the kit's own applications
constexpr int32_t kSessionFailed = 0x100B;
constexpr const char* kConduitName = "Lodestar Forms EE";
constexpr const char* kRuntimeDbName = "LF-EE_SysHeap";
constexpr const char* kDefaultPlugin = "PdbBridge";

// The application directory read from the runtime's database at the start
// of a session (its 26-byte app-info block, big-endian).
struct AppDirectoryInfo {
  uint32_t signature = 0;  // 'LFDR'
  uint16_t version = 0;
  uint32_t userId = 0;     // taken only from version 0x0102 on
};

// Runs one command (see the command types of the queue) and answers 1 or 0.
// Publishes the command's type and file first; a file of 260 bytes or more
// is refused (0). plugin "" stands for the default plug-in.
int32_t DispatchCommand(int32_t type, const std::string& file, uint32_t creator, const std::string& plugin,
                        int32_t flags, int32_t major, int32_t minor);

// The session over its seams: the HotSync libraries, and through them the
// live operation table and the log; LodeServices for the queue, the state
// and the broadcasts.
class ConduitSession {
 public:
  explicit ConduitSession(HotSyncLibraries& libraries) : libraries_(libraries) {}

  // The whole HotSync: 0 when the session and every command succeeded,
  // else kSessionFailed. properties may be null (no user name, creator 0).
  int32_t Run(const HotSyncProperties* properties);
  const AppDirectoryInfo& Directory() const { return directory_; }

 private:
  bool ReadAppDirectory();
  HotSyncLibraries& libraries_;
  AppDirectoryInfo directory_;
};

}  // namespace lodeconduit
