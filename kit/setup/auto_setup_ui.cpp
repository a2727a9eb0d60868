#include "auto_setup_ui.h"

#include "hotsync_restart.h"
#include "kit/KitMessages.h"

namespace runtime_setup {

void ShowInstallerError(const std::string& text) {
  KitMessageBoxTitled(text, "Installer Error", kKitBoxOk | kKitBoxIconStop);
}

void ShowUsage(const std::string& text) {
  KitMessageBoxTitled(text, "RuntimeSetup Usage", kKitBoxOk | kKitBoxIconInformation);
}

void AutoSetupUi::Error(const std::string& text) { ShowInstallerError(text); }

void AutoSetupUi::Info(const std::string& text) {
  KitMessageBoxTitled(text, "Setup", kKitBoxOk | kKitBoxIconInformation);
}

void AutoSetupUi::Usage(const std::string& text) { ShowUsage(text); }

bool AutoSetupUi::EngineDialog(const std::string&, const std::string&, const std::vector<HotSyncUser>& users,
                               const std::function<bool(std::optional<uint32_t>)>& install) {
  return install(users.empty() ? std::nullopt : std::optional<uint32_t>(users.front().id));
}

void AutoSetupUi::AppDialog(const std::string&, const std::string&, const std::function<void()>& install) { install(); }

bool AutoSetupUi::WaitForHotSync(const std::function<bool()>& pending) {
  do {
    SleepMs(1000);
  } while (pending());
  return true;
}

}  // namespace runtime_setup
