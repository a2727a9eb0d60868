// The unattended face of RuntimeSetup (LODESTAR_SETUP_UI=auto): every box is
// one "title: text" line through the kit's message sink, every dialog takes
// its default button, the HotSync wait polls once a second until it is over.
#pragma once

#include "setup_ui.h"

namespace runtime_setup {

class AutoSetupUi : public SetupUi {
 public:
  void Error(const std::string& text) override;
  void Info(const std::string& text) override;
  void Usage(const std::string& text) override;
  // "Install ..." with the first user.
  bool EngineDialog(const std::string& title, const std::string& instructions, const std::vector<HotSyncUser>& users,
                    const std::function<bool(std::optional<uint32_t>)>& install) override;
  // "Install".
  void AppDialog(const std::string& title, const std::string& instructions,
                 const std::function<void()>& install) override;
  // Waits, without a bound, until pending() answers false.
  bool WaitForHotSync(const std::function<bool()>& pending) override;
};

// The box texts every face shows through the kit's sink.
void ShowInstallerError(const std::string& text);
void ShowUsage(const std::string& text);

}  // namespace runtime_setup
