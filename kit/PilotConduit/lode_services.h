// What the conduit takes from the kit's utility library (LodeUtil): the
// command queue, the session state it publishes, the progress broadcast and
// the folders. The conduit library wires the real library in; tests put a
// fake in its place.
#pragma once

#include <cstdint>
#include <string>

namespace lodeconduit {

// One command taken from the queue; the plug-in name is the conduit's own copy.
struct QueuedCommand {
  int32_t type = 0;
  std::string file;
  uint32_t creator = 0;
  std::string plugin;  // "" when the command has none
  int32_t flags = 0;
  int32_t major = 0;
  int32_t minor = 0;
};

// Progress notices of a HotSync.
constexpr int32_t kSyncStarted = 1;
constexpr int32_t kSyncFinished = 2;
constexpr int32_t kCommandFinished = 3;

class LodeServices {
 public:
  virtual ~LodeServices() = default;
  // Takes the oldest queued command; false when the queue is empty.
  virtual bool NextCommand(QueuedCommand& out) = 0;

  virtual void SetCmdType(int32_t type) = 0;
  virtual void SetCmdFilename(const std::string& file) = 0;
  virtual std::string CmdFilename() = 0;
  virtual void SetUserName(const std::string& name) = 0;
  virtual void SetUserID(int32_t id) = 0;
  virtual void SetCreatorId(uint32_t creator) = 0;
  virtual void SetHotSyncUserId(int32_t id) = 0;

  // Sends the notice to every listening program and returns when each has
  // answered and the wait flag is down (or the wait gave up).
  virtual void BroadcastSyncNotice(int32_t code, int32_t result) = 0;

  // Places file in the install folder of the HotSync's user: 1 or 0.
  virtual int32_t InstallPRC(const std::string& file) = 0;
  // The HotSync and kit folders; "" when unknown or longer than a kit path.
  virtual std::string HotSyncDir() = 0;
  virtual std::string LodeFormsDir() = 0;
};

// The services in use; SetLodeServices(null) restores the library's own.
LodeServices& Lode();
void SetLodeServices(LodeServices* services);

}  // namespace lodeconduit

namespace lodeconduit {
// The library's own services (set once by the conduit module at load). Until
// then Lode() answers with services that hold nothing: an empty queue, no
// folders.
void SetDefaultLodeServices(LodeServices* services);
}  // namespace lodeconduit
