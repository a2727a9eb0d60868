#include "setup_run.h"

#include <cstring>
#include <optional>

#include "conduit_registry.h"
#include "hotsync_restart.h"
#include "kit/KitMessages.h"
#include "lode_text.h"
#include "lodeutil.h"

namespace runtime_setup {

namespace {

constexpr const char* kCreatedText = "Handheld registry entries created successfully.";
constexpr const char* kRemovedText = "Handheld registry entries removed successfully.";
constexpr const char* kInstalledText = "Files installed successfully.";

class SetupRun {
 public:
  explicit SetupRun(SetupUi& ui) : ui_(ui) {}

  int Run(const std::vector<std::string>& args) {
    const std::string parseError = ParseCommandLine(args, o_);
    if (!parseError.empty()) return Fail(parseError);
    if (o_.help || args.empty()) {
      ui_.Usage(kUsageText);
      return exitCode_;
    }
    c_ = InitialConfig(o_);
    if (o_.scriptNeeded) {
      const std::string error = ReadScript(o_, c_);
      if (!error.empty()) return Fail(error);
    }
    // A registration without a conduit would name no library.
    if ((o_.createStandard || o_.createOem) && c_.conduitPath.empty()) {
      return Fail("[Installer] section missing required key: 'ConduitPath'");
    }
    const std::string pathError = ResolveConduitPath(c_);
    if (!pathError.empty()) return Fail(pathError);

    if (o_.removeStandard && !RemoveStandard()) return exitCode_;
    if (o_.removeOem && !RemoveOem()) return exitCode_;
    if (o_.createStandard && !CreateStandard()) return exitCode_;
    if (o_.createOem && !CreateOem()) return exitCode_;
    if (o_.restartHotSync && !Restart()) return exitCode_;
    if (o_.installPrc && !EngineDialog()) return exitCode_;
    if (o_.installApps) AppDialog();
    return exitCode_;
  }

 private:
  int Fail(const std::string& text) {
    Error(text);
    return exitCode_;
  }
  void Error(const std::string& text) {
    exitCode_ = 1;
    ui_.Error(text);
  }
  void Info(const std::string& text) {
    if (!o_.quiet) ui_.Info(text);
  }
  SetupErrorFn ErrorFn() {
    return [this](const std::string& text) { Error(text); };
  }
  ConduitValues Values() const { return {c_.conduitPath, c_.displayName}; }

  bool RemoveStandard() {
    if (!RemoveConduitsByCreator(LodeText(LF_GetPalmKey), kStandardCreator0, kStandardCreator9, ErrorFn())) {
      return false;
    }
    Info(kRemovedText);
    return true;
  }

  bool RemoveOem() {
    if (!RemoveConduitsByCreator(LodeText(LF_GetPalmKey), o_.creator, o_.creator, ErrorFn())) return false;
    Info(kRemovedText);
    return true;
  }

  bool CreateStandard() {
    const std::string palmKey = LodeText(LF_GetPalmKey);
    const uint32_t version = LF_GetHotSyncVersion();
    bool ok = RegisterConduit(palmKey, kStandardCreatorF, "ApplicationLodeFormsEE", false, Values(), version, ErrorFn());
    for (uint32_t n = 0; ok && n <= 9; ++n) {
      ok = RegisterConduit(palmKey, kStandardCreator0 + n, "ApplicationLodeFormsVXQ" + std::to_string(n), true,
                           Values(), version, ErrorFn());
    }
    if (!ok) {
      Error("Could not create Handheld registry keys.");
      return false;
    }
    Info(kCreatedText);
    return true;
  }

  bool CreateOem() {
    if (!RegisterConduit(LodeText(LF_GetPalmKey), o_.creator, "ApplicationLodeForms_OEM_" + o_.creatorText, true,
                         Values(), LF_GetHotSyncVersion(), ErrorFn())) {
      return false;
    }
    Info(kCreatedText);
    return true;
  }

  bool Restart() {
    const std::optional<bool> wasRunning = RestartHotSyncManager(LodeText(LF_GetHotSyncPath), DefaultHostRestartSetup(),
                                                                  ErrorFn(), [this] {
                                                                    if (o_.quiet) {
                                                                      SleepMs(3000);
                                                                    } else {
                                                                      ui_.Info("Restarting HotSync Manager");
                                                                    }
                                                                  });
    if (!wasRunning) return false;
    if (!*wasRunning) Info("Starting HotSync Manager");
    return true;
  }

  static std::vector<HotSyncUser> Users() {
    std::vector<HotSyncUser> users;
    LodeUserRecord rec{};
    for (int32_t found = LF_FindFirstUser(&rec, 0); found != 0; found = LF_FindNextUser(&rec, 0)) {
      users.push_back({rec.id, std::string(rec.name, strnlen(rec.name, sizeof rec.name))});
      rec = LodeUserRecord{};
    }
    return users;
  }

  bool EngineDialog() {
    return ui_.EngineDialog(c_.engineTitle, c_.engineInstructions, Users(), [this](std::optional<uint32_t> user) {
      return InstallPrcFiles(user);
    });
  }

  // The "Install ..." button: true ends the engine dialog confirmed.
  bool InstallPrcFiles(std::optional<uint32_t> user) {
    // Without a chosen user there is nobody to install for (id 0 would mean
    // the user of a running HotSync).
    if (!user) {
      Error("Could not install PRC files.");
      return false;
    }
    for (const std::string& file : c_.prcFiles) {
      if (LF_InstallPRC(*user, file.c_str()) == 0) {
        Error("Could not install PRC files.");
        return false;
      }
    }
    c_.prcFiles.clear();
    if (!o_.noPrcWait) {
      const uint32_t id = *user;
      if (!ui_.WaitForHotSync([id] { return LF_CheckInstallPending(id) != 0; })) return false;
      Info(kInstalledText);
    }
    return true;
  }

  void AppDialog() {
    ui_.AppDialog(c_.appTitle, c_.appInstructions, [this] { InstallAppsViaQueue(); });
  }

  void InstallAppsViaQueue() {
    bool ok = true;
    for (const ScriptFile& app : c_.apps) {
      ok = ok && LF_AddToCommandQueueEx(7, app.path.c_str(), CreatorValue(app.creator), c_.plugin.c_str(), 0,
                                        o_.major, o_.minor) != 0;
    }
    for (const ScriptFile& table : c_.tables) {
      ok = ok && LF_AddToCommandQueueEx(8, table.path.c_str(), CreatorValue(table.creator), c_.plugin.c_str(), 0,
                                        o_.major, o_.minor) != 0;
    }
    if (ok && LF_FlushCommandQueue("Installing application") == 0) {
      Info(kInstalledText);
    } else {
      Error("Installation failed.");
    }
  }

  SetupUi& ui_;
  SetupOptions o_;
  SetupConfig c_;
  int exitCode_ = 0;
};

}  // namespace

int RunSetupSteps(const std::vector<std::string>& args, SetupUi& ui) { return SetupRun(ui).Run(args); }

}  // namespace runtime_setup
