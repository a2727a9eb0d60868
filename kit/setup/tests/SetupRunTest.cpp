// RuntimeSetup's steps over a scripted UI, in a simulated HotSync
// installation: usage and parse errors, registrations, program files placed
// for a user, applications queued and flushed through a HotSync.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HotSyncEnv.h"
#include "LodeTestSupport.h"
#include "SetupTestSupport.h"
#include "lode_ipc.h"
#include "lodeutil.h"
#include "registry.h"
#include "setup_run.h"

using namespace runtime_setup;
using setuptest::ScriptedUi;

namespace {

constexpr const char* kPalm = hotsync_test::HotSyncEnv::kPalmKey;
constexpr const char* kCreated = "info: Handheld registry entries created successfully.";
constexpr const char* kInstalled = "info: Files installed successfully.";

class SetupRun : public ::testing::Test {
 protected:
  explicit SetupRun(const hotsync_test::EnvOptions& options = {}) : env_(options) {
    ::setenv("LODESTAR_SYSTEM_DIR", "/opt/lodestar/lib", 1);
    // A flush that no session ends fails the test instead of hanging it.
    ::setenv("LODESTAR_FLUSH_TIMEOUT_MS", "20000", 1);
  }
  ~SetupRun() override {
    ::unsetenv("LODESTAR_SYSTEM_DIR");
    ::unsetenv("LODESTAR_FLUSH_TIMEOUT_MS");
  }

  int Run(std::vector<std::string> args) { return RunSetupSteps(args, ui_); }

  std::string File(const std::string& name, const std::string& text = "bytes") {
    const std::string path = env_.root() + "/" + name;
    kittest::WriteFile(path, text);
    return path;
  }
  registry::Hive_File UserHive() const {
    registry::Hive_File h(registry::Hive::Current_User);
    h.Load(env_.registryDir());
    return h;
  }
  bool HasKey(const std::string& name) const { return UserHive().Key_Exists(std::string(kPalm) + "\\" + name); }
  std::string Install(const std::string& user) const { return env_.userFolder(user) + "/Install"; }

  hotsync_test::HotSyncEnv env_;
  ScriptedUi ui_;
};

}  // namespace

TEST_F(SetupRun, UsageWithoutParametersOrWithHelp) {
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(Run({"-help", "-bogus"}), 0);
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"usage", "usage"}));
}

TEST_F(SetupRun, ParseErrorEndsTheRunBeforeAnyChange) {
  const std::string before = kittest::ReadFile(env_.registryDir() + "/HKEY_CURRENT_USER.reg");
  EXPECT_EQ(Run({"-crtreg", "ABC"}), 1);
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"error: Specified creator id does not have 4 characters: \"ABC\""}));
  EXPECT_EQ(kittest::ReadFile(env_.registryDir() + "/HKEY_CURRENT_USER.reg"), before);
}

TEST_F(SetupRun, OemRegistrationWithABareConduitNameReadsNoScript) {
  EXPECT_EQ(Run({"-crtreg", "ABCD", "-condpath", "LodeConduit.so"}), 0);
  EXPECT_EQ(ui_.events, (std::vector<std::string>{kCreated}));
  const auto conduit = UserHive().Get(std::string(kPalm) + "\\ApplicationLodeForms_OEM_ABCD", "Conduit");
  ASSERT_TRUE(conduit);
  EXPECT_EQ(conduit->data, std::string("/opt/lodestar/lib/LodeConduit.so") + '\0');
}

TEST_F(SetupRun, QuietStandardRegistrationShowsNothing) {
  EXPECT_EQ(Run({"-quiet", "-crtstdreg", "-condpath", "/c/LodeConduit.so", "-name", "Stock"}), 0);
  EXPECT_TRUE(ui_.events.empty());
  for (int n = 0; n <= 9; ++n) EXPECT_TRUE(HasKey("ApplicationLodeFormsVXQ" + std::to_string(n))) << n;
  EXPECT_FALSE(HasKey("ApplicationLodeFormsEE"));  // only ever updated
  EXPECT_EQ(UserHive().Get(std::string(kPalm) + "\\ApplicationLodeFormsVXQ5", "Name")->data, std::string("Stock\0", 6));

  // Removal and the OEM pair; the standard 'QLQF' key is left alone.
  ui_.events.clear();
  EXPECT_EQ(Run({"-crtreg", "WXYZ", "-condpath", "/c.so"}), 0);
  EXPECT_EQ(Run({"-remstdreg", "-remreg", "WXYZ"}), 0);
  for (int n = 0; n <= 9; ++n) EXPECT_FALSE(HasKey("ApplicationLodeFormsVXQ" + std::to_string(n))) << n;
  EXPECT_FALSE(HasKey("ApplicationLodeForms_OEM_WXYZ"));
  EXPECT_EQ(ui_.events, (std::vector<std::string>{kCreated, "info: Handheld registry entries removed successfully.",
                                                  "info: Handheld registry entries removed successfully."}));
}

TEST_F(SetupRun, RegistrationNeedsAConduitPath) {
  const std::string script = File("s.ini", "[PRC_Files]\nPrcFile0=a.prc\n");
  EXPECT_EQ(Run({"-crtstdreg", script}), 1);
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"error: [Installer] section missing required key: 'ConduitPath'"}));
  EXPECT_FALSE(HasKey("ApplicationLodeFormsVXQ0"));
}

TEST_F(SetupRun, FailedValueWriteStopsWithBothBoxes) {
  const std::string tmp = env_.registryDir() + "/HKEY_CURRENT_USER.reg.tmp" + std::to_string(::getpid());
  lf::EnsureInit();  // discovery reads the hive before it is blocked
  ASSERT_EQ(::mkdir(tmp.c_str(), 0700), 0);
  EXPECT_EQ(Run({"-crtstdreg", "-condpath", "/c.so", "-restarths"}), 1);
  ::rmdir(tmp.c_str());
  // 'QLQF' has no key to update; the first new key cannot be made.
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"error: Could not create new key = \"ApplicationLodeFormsVXQ0\"",
                                                  "error: Could not create Handheld registry keys."}));
}

TEST_F(SetupRun, InstallsNeedTheirScript) {
  EXPECT_EQ(Run({"-instapp"}), 1);
  const std::string script = File("s.ini", "[App1]\nCreator=HNZ7\nTableFile0=t.mdb\n");
  EXPECT_EQ(Run({"-instapp", script}), 1);
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"error: Name of script file not specified.",
                                                  "error: [App1] section missing required key: 'AppFile'"}));
  int32_t type = 0;
  EXPECT_EQ(LF_GetNextCommandEx(&type, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(SetupRun, ProgramFilesArePlacedForTheFirstUserWithoutWaiting) {
  const std::string a = File("a.prc", "AAA");
  const std::string b = File("b.prc", "BBB");
  const std::string script = File("s.ini", "[Installer]\nEngWinTitle=Engine\n[PRC_Files]\nPrcFile0=" + a +
                                               "\nPrcFile1=" + b + "\n");
  EXPECT_EQ(Run({script, "-instprc", "-noprcwait"}), 0);
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"engine: Engine"}));
  ASSERT_EQ(ui_.users.size(), 1u);
  EXPECT_EQ(ui_.users[0].id, 1001u);
  EXPECT_EQ(ui_.users[0].name, "Jane");
  EXPECT_EQ(kittest::ReadFile(Install("Jane") + "/a.prc"), "AAA");
  EXPECT_EQ(kittest::ReadFile(Install("Jane") + "/b.prc"), "BBB");
  EXPECT_EQ(UserHive().Get(std::string(kPalm) + "\\HotSync Manager", "Install1001")->as_dword(), 1u);
}

TEST_F(SetupRun, WaitEndsWhenTheHotSyncTookTheFiles) {
  const std::string script = File("s.ini", "[PRC_Files]\nPrcFile0=" + File("a.prc") + "\n");
  ui_.whileWaiting = [this] { std::filesystem::remove(Install("Jane") + "/a.prc"); };
  EXPECT_EQ(Run({script, "-instprc"}), 0);
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"engine: Lodestar Forms Engine Install", "wait", kInstalled}));

  // A cancelled wait cancels the engine dialog: no application dialog follows.
  ui_ = ScriptedUi();
  ui_.cancelWait = true;
  EXPECT_EQ(Run({script, "-instprc", "-instapp"}), 0);
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"engine: Lodestar Forms Engine Install", "wait"}));
}

class SetupRunNoUsers : public SetupRun {
 protected:
  static hotsync_test::EnvOptions NoUsers() {
    hotsync_test::EnvOptions o;
    o.users = {};
    return o;
  }
  SetupRunNoUsers() : SetupRun(NoUsers()) {}
};

TEST_F(SetupRunNoUsers, NoUserToInstallForIsAnError) {
  const std::string script = File("s.ini", "[PRC_Files]\nPrcFile0=" + File("a.prc") + "\n[App1]\nCreator=HNZ7\n"
                                           "AppFile=x.pda\n");
  EXPECT_EQ(Run({script, "-instprc", "-instapp"}), 1);
  EXPECT_EQ(ui_.events,
            (std::vector<std::string>{"engine: Lodestar Forms Engine Install", "error: Could not install PRC files."}));
}

namespace {

// A conduit's session in another process: takes every queued command,
// writes it as a line to report, then sends the notices with result.
pid_t Session(const hotsync_test::HotSyncEnv& env, const std::string& report, int result) {
  return lodetest::Spawn([&env, report, result] {
    if (!env.WaitForListeners(1, 20000)) return 2;
    std::ofstream out(report);
    const uint16_t msg = static_cast<uint16_t>(LF_GetRegisteredMsg());
    lf::Broadcast(msg, 1, 0);
    int32_t type = 0, flags = 0, major = 0, minor = 0;
    uint32_t creator = 0;
    const char* plugin = nullptr;
    char file[1040];
    while (LF_GetNextCommandEx(&type, file, sizeof file, &creator, &plugin, &flags, &major, &minor) != 0) {
      out << type << ' ' << file << ' ' << std::hex << creator << std::dec << ' ' << (plugin ? plugin : "-") << ' '
          << flags << ' ' << major << ' ' << minor << '\n';
      lf::Broadcast(msg, 3, result);
    }
    out.close();
    lf::Broadcast(msg, 2, result);
    return 0;
  });
}

}  // namespace

TEST_F(SetupRun, ApplicationsAndTablesAreQueuedAndFlushed) {
  const std::string script = File("s.ini",
                                  "[Installer]\nAppWinTitle=Apps\nLDDI=Bridge.dll\n"
                                  "[App1]\nCreator=HNZ7\nAppFile=" + File("Stock.pda") +
                                      "\nTableFile0=" + File("Items.mdb") + "\nTableFile1=" + File("Counts.mdb") +
                                      "\n[Application2]\nCreator=ABCD\nAppFile=" + File("Two.pda") + "\n");
  const std::string report = env_.root() + "/taken.txt";
  const pid_t session = Session(env_, report, 1);
  EXPECT_EQ(Run({script, "-instapp", "-major", "3", "-minor", "12"}), 0);
  EXPECT_EQ(lodetest::Reap(session), 0);
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"app: Apps", kInstalled}));
  const std::string r = env_.root();
  // Applications first, then tables; the plug-in name travels with tables only.
  EXPECT_EQ(kittest::ReadFile(report), "7 " + r + "/Stock.pda 484e5a37 - 0 3 12\n"
                                       "7 " + r + "/Two.pda 41424344 - 0 3 12\n"
                                       "8 " + r + "/Items.mdb 484e5a37 Bridge.dll 0 3 12\n"
                                       "8 " + r + "/Counts.mdb 484e5a37 Bridge.dll 0 3 12\n");
}

TEST_F(SetupRun, FailedHotSyncIsAnInstallationFailure) {
  const std::string script = File("s.ini", "[App1]\nCreator=HNZ7\nAppFile=" + File("Stock.pda") + "\n");
  const pid_t session = Session(env_, env_.root() + "/taken.txt", 0);
  EXPECT_EQ(Run({script, "-instapp", "-quiet"}), 1);
  EXPECT_EQ(lodetest::Reap(session), 0);
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"app: Lodestar Forms App Install", "error: Installation failed."}));

  // A refused command fails at once, before any flush (a plug-in name that
  // leaves its folder); what was queued before it stays queued.
  ui_ = ScriptedUi();
  const std::string refused = File("r.ini", "[Installer]\nLDDI=../Bridge.dll\n[App1]\nCreator=HNZ7\nAppFile=" +
                                                File("Stock.pda") + "\nTableFile0=" + File("Items.mdb") + "\n");
  EXPECT_EQ(Run({refused, "-instapp", "-quiet"}), 1);
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"app: Lodestar Forms App Install", "error: Installation failed."}));
  int32_t type = 0;
  char file[1040];
  ASSERT_EQ(LF_GetNextCommandEx(&type, file, sizeof file, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(type, 7);
  EXPECT_EQ(std::string(file), env_.root() + "/Stock.pda");
  EXPECT_EQ(LF_GetNextCommandEx(&type, file, sizeof file, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}
