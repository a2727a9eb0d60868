// A SetupUi for RuntimeSetup's tests: records what it was asked and answers
// as told.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "setup_ui.h"

namespace setuptest {

class ScriptedUi : public runtime_setup::SetupUi {
 public:
  std::vector<std::string> events;  // "error: ...", "info: ...", "usage", "engine: <title>", "app: <title>", "wait"
  std::vector<runtime_setup::HotSyncUser> users;  // as the engine dialog got them
  bool cancelEngine = false;
  bool cancelApp = false;
  bool cancelWait = false;
  std::function<void()> whileWaiting;  // runs before the wait looks

  void Error(const std::string& text) override { events.push_back("error: " + text); }
  void Info(const std::string& text) override { events.push_back("info: " + text); }
  void Usage(const std::string&) override { events.push_back("usage"); }
  bool EngineDialog(const std::string& title, const std::string&, const std::vector<runtime_setup::HotSyncUser>& u,
                    const std::function<bool(std::optional<uint32_t>)>& install) override {
    events.push_back("engine: " + title);
    users = u;
    if (cancelEngine) return false;
    return install(u.empty() ? std::nullopt : std::optional<uint32_t>(u.front().id));
  }
  void AppDialog(const std::string& title, const std::string&, const std::function<void()>& install) override {
    events.push_back("app: " + title);
    if (!cancelApp) install();
  }
  bool WaitForHotSync(const std::function<bool()>& pending) override {
    events.push_back("wait");
    if (cancelWait) return false;
    if (whileWaiting) whileWaiting();
    return !pending();
  }
};

}  // namespace setuptest
