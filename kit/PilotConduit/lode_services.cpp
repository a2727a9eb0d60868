/*
 * Decides which services Lode() returns: an override while one is set, else the default, which
 * falls back to an object that does nothing and so is never null. The pointers own nothing; a
 * registered object must outlive its use.
 */
#include "lode_services.h"

namespace lodeconduit {
namespace {

class NoServices final : public LodeServices {
 public:
  bool NextCommand(QueuedCommand&) override { return false; }
  void SetCmdType(int32_t) override {}
  void SetCmdFilename(const std::string&) override {}
  std::string CmdFilename() override { return std::string(); }
  void SetUserName(const std::string&) override {}
  void SetUserID(int32_t) override {}
  void SetCreatorId(uint32_t) override {}
  void SetHotSyncUserId(int32_t) override {}
  void BroadcastSyncNotice(int32_t, int32_t) override {}
  int32_t InstallPRC(const std::string&) override { return 0; }
  std::string HotSyncDir() override { return std::string(); }
  std::string LodeFormsDir() override { return std::string(); }
};

NoServices g_none;
// Initialized with a constant address, so a registration made by another file's static initializer
// cannot be overwritten later.
LodeServices* g_default = &g_none;
LodeServices* g_current = nullptr;

}  // namespace

LodeServices& Lode() { return g_current != nullptr ? *g_current : *g_default; }
void SetLodeServices(LodeServices* services) { g_current = services; }
void SetDefaultLodeServices(LodeServices* services) { g_default = services != nullptr ? services : &g_none; }

}  // namespace lodeconduit
