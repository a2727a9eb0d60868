// The windows of RuntimeSetup as its steps see them. The Qt program shows
// real dialogs (qt_setup_ui.h); unattended runs and tests answer them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace runtime_setup {

struct HotSyncUser {
  uint32_t id = 0;
  std::string name;
};

class SetupUi {
 public:
  virtual ~SetupUi() = default;
  // The error box "Installer Error" (stop icon, OK), owned by the dialog
  // that is open, if any.
  virtual void Error(const std::string& text) = 0;
  // InfoDialog "Setup": one line, closes itself after 3 seconds.
  virtual void Info(const std::string& text) = 0;
  // The box "RuntimeSetup Usage" (information icon, OK).
  virtual void Usage(const std::string& text) = 0;
  // EngineInstallDialog: title, instructions and the users (the first
  // selected). "Install ..." calls install with the selected user's id
  // (nullopt when the list is empty) and ends the dialog confirmed when it
  // answers true, cancelled otherwise; "Cancel" ends it cancelled. True when
  // it ended confirmed.
  virtual bool EngineDialog(const std::string& title, const std::string& instructions,
                            const std::vector<HotSyncUser>& users,
                            const std::function<bool(std::optional<uint32_t>)>& install) = 0;
  // AppInstallDialog: "Install" calls install; either button ends it.
  virtual void AppDialog(const std::string& title, const std::string& instructions,
                         const std::function<void()>& install) = 0;
  // WaitHotSyncDialog: asks pending() once a second (first after one
  // second) and ends confirmed when it answers false; "Cancel" ends it
  // cancelled. True when confirmed.
  virtual bool WaitForHotSync(const std::function<bool()>& pending) = 0;
};

}  // namespace runtime_setup
