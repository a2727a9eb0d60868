// The conduit's services from LodeUtil: queue, shared state, broadcast and
// wait flag, folders.
#include <cstring>

#include "conduit_log.h"
#include "lode_ipc.h"
#include "lode_services.h"
#include "lodeutil.h"
#include "sync_table.h"

namespace lodeconduit {
namespace {

constexpr int32_t kCommandFileBuffer = 1040;
constexpr int32_t kPathBuffer = 260;

// A text getter's value when it fits buf; "" when it is longer (never cut).
template <typename Getter>
std::string Fitting(Getter get, int32_t size) {
  std::string buf(static_cast<size_t>(size), '\0');
  const int32_t n = get(buf.data(), size);
  // A length equal to size is refused too: with size 260, a text of 259 bytes passes and one of
  // 260 yields "".
  if (n < 0 || n >= size) return std::string();
  buf.resize(static_cast<size_t>(n));
  return buf;
}

class RealLodeServices final : public LodeServices {
 public:
  bool NextCommand(QueuedCommand& out) override {
    int32_t type = 0;
    char file[kCommandFileBuffer] = {};
    uint32_t creator = 0;
    const char* plugin = nullptr;
    int32_t flags = 0, major = 0, minor = 0;
    // The values go into locals first, so out keeps its old contents when the queue is empty.
    if (!LF_GetNextCommandEx(&type, file, kCommandFileBuffer, &creator, &plugin, &flags, &major, &minor)) return false;
    out.type = type;
    out.file.assign(file, strnlen(file, sizeof file));
    out.creator = creator;
    // Our own copy at once: the queue's text is valid only until its next take.
    out.plugin = plugin != nullptr ? std::string(plugin, strnlen(plugin, kPathBuffer - 1)) : std::string();
    out.flags = flags;
    out.major = major;
    out.minor = minor;
    return true;
  }
  void SetCmdType(int32_t type) override { LF_SetCmdType(type); }
  void SetCmdFilename(const std::string& file) override { LF_SetCmdFilename(file.c_str()); }
  // One byte more than the folder getters use, so a name of exactly 260 bytes still comes back.
  std::string CmdFilename() override { return Fitting(LF_GetCmdFilename, kPathBuffer + 1); }
  void SetUserName(const std::string& name) override { LF_SetUserName(name.c_str()); }
  void SetUserID(int32_t id) override { LF_SetUserID(id); }
  void SetCreatorId(uint32_t creator) override { LF_SetCreatorId(creator); }
  void SetHotSyncUserId(int32_t id) override { LF_SetHotSyncUserId(id); }

  void BroadcastSyncNotice(int32_t code, int32_t result) override {
    // The flag goes down before the notice is sent: a flag left raised earlier would hold up the
    // wait, and lowering it afterwards would wipe out one that a listener had just raised.
    LF_SetWaitFlag(0);
    lf::Broadcast(static_cast<uint16_t>(LF_GetRegisteredMsg()), code, result);
    const lf::WaitEnd end = lf::WaitWhileFlagRaised([] {
      // The table is looked up whenever the callback runs, and one without a YieldCycles entry is
      // waited on without yielding.
      if (auto yield = CurrentSyncTable().YieldCycles) yield(10);
    });
    // Reaching the limit is logged but not reported to the caller, who goes on as after a normal
    // answer.
    if (end == lf::WaitEnd::Limit) {
      LogLine("Lode. Forms: Desktop did not release the HotSync within 10 minutes; continuing.", kLogText, 0);
    }
  }

  int32_t InstallPRC(const std::string& file) override { return LF_InstallPRC(0, file.c_str()); }
  std::string HotSyncDir() override { return Fitting(LF_GetHotSyncDir, kPathBuffer); }
  std::string LodeFormsDir() override { return Fitting(LF_GetLodeFormsDir, kPathBuffer); }
};

RealLodeServices g_real;
// The initializer does the registering when the module loads; the constant exists only to make it
// run. g_real is defined above it and is therefore constructed first.
const bool g_registered = (SetDefaultLodeServices(&g_real), true);

}  // namespace
}  // namespace lodeconduit
