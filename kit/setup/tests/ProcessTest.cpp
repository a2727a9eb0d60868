// RuntimeSetup run as a user would: unattended (LODESTAR_SETUP_UI=auto) and
// as the Qt program, in a simulated installation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HotSyncEnv.h"
#include "kit/KitTestSupport.h"
#include "registry.h"

namespace {

constexpr const char* kPalm = hotsync_test::HotSyncEnv::kPalmKey;

class Program : public ::testing::Test {
 protected:
  // Runs the program with args (already quoted for the shell); returns its
  // exit code, stderr in err_.
  int Run(const std::string& args, bool automatic = true) {
    const std::string errFile = env_.root() + "/stderr.txt";
    int status = -1;
    kittest::Run(std::string(automatic ? "LODESTAR_SETUP_UI=auto " : "") + "LODESTAR_SYSTEM_DIR=/opt/lodestar/lib '" +
                     RUNTIME_SETUP + "' " + args + " 2>'" + errFile + "' </dev/null",
                 &status);
    err_ = kittest::ReadFile(errFile);
    return status;
  }
  std::optional<registry::Value> Get(const std::string& key, const std::string& name) const {
    registry::Hive_File h(registry::Hive::Current_User);
    h.Load(env_.registryDir());
    return h.Get(std::string(kPalm) + "\\" + key, name);
  }

  hotsync_test::HotSyncEnv env_;
  std::string err_;
};

}  // namespace

TEST_F(Program, UsageAndParseErrorsGiveTheirExitCodes) {
  EXPECT_EQ(Run(""), 0);
  EXPECT_NE(err_.find("RuntimeSetup Usage: RuntimeSetup <scriptname> [options]"), std::string::npos) << err_;
  EXPECT_EQ(Run("-crtreg ABC"), 1);
  EXPECT_NE(err_.find("Installer Error: Specified creator id does not have 4 characters: \"ABC\""), std::string::npos)
      << err_;
}

TEST_F(Program, ScriptRegistersAndPlacesTheRuntime) {
  kittest::WriteFile(env_.root() + "/Runtime.prc", "PRC");
  kittest::WriteFile(env_.root() + "/setup.ini",
                     "[Installer]\nConduitPath=LodeConduit.so\nName=Stock Count\n"
                     "[PRC_Files]\nPrcFile0=" + env_.root() + "/Runtime.prc\n");
  EXPECT_EQ(Run("'" + env_.root() + "/setup.ini' -crtstdreg -instprc -noprcwait"), 0) << err_;
  EXPECT_NE(err_.find("Setup: Handheld registry entries created successfully."), std::string::npos) << err_;
  EXPECT_EQ(Get("ApplicationLodeFormsVXQ7", "Conduit")->data, std::string("/opt/lodestar/lib/LodeConduit.so") + '\0');
  EXPECT_EQ(Get("ApplicationLodeFormsVXQ7", "Name")->data, std::string("Stock Count") + '\0');
  EXPECT_EQ(kittest::ReadFile(env_.userFolder("Jane") + "/Install/Runtime.prc"), "PRC");
  EXPECT_EQ(Get("HotSync Manager", "Install1001")->as_dword(), 1u);
}

TEST_F(Program, QtProgramKeepsSwitchesQtWouldTake) {
  // -name is one of Qt's own options: the program must see it.
  EXPECT_EQ(Run("-crtreg ABCD -condpath /c/LodeConduit.so -name 'My App' -quiet", false), 0) << err_;
  EXPECT_EQ(Get("ApplicationLodeForms_OEM_ABCD", "Name")->data, std::string("My App") + '\0');
}
