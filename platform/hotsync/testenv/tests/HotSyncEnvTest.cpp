// The simulated installation as the fixture and the shell script lay it out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "HotSyncEnv.h"
#include "registry.h"

namespace fs = std::filesystem;
using hotsync_test::HotSyncEnv;

TEST(HotSyncEnv, LaysOutAnInstallationAndCleansUp) {
  // Declared outside the inner scope so that the path outlives the environment and can be checked
  // after the destructor has run.
  std::string root;
  {
    HotSyncEnv env;
    root = env.root();
    EXPECT_LT(root.size(), 40u);  // leaves room for socket names
    EXPECT_EQ(std::getenv("LODESTAR_REGISTRY_DIR"), env.registryDir());
    EXPECT_EQ(std::getenv("LODESTAR_SHM_NAME"), env.shmName());
    auto path = registry::Read_Value(registry::Hive::Current_User, std::string(HotSyncEnv::kPalmKey) + "\\Core", "Path");
    ASSERT_TRUE(path);
    // A string value's data includes its terminating NUL, so the expected text needs one as well.
    EXPECT_EQ(path->data, env.dataFolder() + '\0');
    registry::Hive_File user(registry::Hive::Current_User);
    user.Load();
    EXPECT_TRUE(user.Key_Exists(std::string(HotSyncEnv::kPalmKey) + "\\HotSync Manager"));
    EXPECT_TRUE(fs::is_directory(env.userFolder("Jane")));
    EXPECT_EQ(kittest::ReadFile(env.dataFolder() + "/users.lst"), "1001\t0\tJane\tJane\n");
    // fs::exists follows links, so this needs TB_PLUGIN_DIR to name a folder that really holds
    // USEREDIT.so; a dangling link would fail here.
    EXPECT_TRUE(fs::exists(env.hotSyncFolder() + "/USEREDIT.so"));
    EXPECT_TRUE(fs::exists(env.kitFolder() + "/Bin/LFDDB"));
  }
  EXPECT_FALSE(fs::exists(root));
  // The destructor restores rather than clears, so this holds only when the variable was unset
  // before the test began.
  EXPECT_EQ(std::getenv("LODESTAR_SHM_NAME"), nullptr);
}

TEST(HotSyncEnv, ShellScriptLaysOutTheSameKeys) {
  kittest::TempDir dir;
  int status = 0;
  // USERS takes id:name pairs. Each name also serves as the folder name, so "7:Ann" ends up as
  // "7\t0\tAnn\tAnn" in users.lst.
  std::string out = kittest::Run("LODESTAR_REG='" LODESTAR_REG_TOOL "' USERS='7:Ann 8:Bob' bash '" HOTSYNC_ENV_SCRIPT
                                 "' '" + dir.path() + "/hs'",
                                 &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("export LODESTAR_REGISTRY_DIR="), std::string::npos);
  EXPECT_NE(out.find("export LODESTAR_SHM_NAME=/lodeforms-env-hs"), std::string::npos);
  std::string reg = dir.path() + "/hs/reg";
  registry::Hive_File user(registry::Hive::Current_User);
  user.Load(reg);
  EXPECT_EQ(user.Get(std::string(HotSyncEnv::kPalmKey) + "\\Core", "HotSyncPath")->data, dir.path() + "/hs/palm/hotsync" + '\0');
  EXPECT_TRUE(user.Key_Exists(std::string(HotSyncEnv::kPalmKey) + "\\HotSync Manager"));
  registry::Hive_File machine(registry::Hive::Local_Machine);
  machine.Load(reg);
  // Compares the whole list, so a second version subkey would fail as much as a missing one.
  EXPECT_EQ(machine.Subkeys(HotSyncEnv::kPalmMachineKey), std::vector<std::string>{"4.1"});
  EXPECT_EQ(machine.Get(HotSyncEnv::kKitKey, "Path")->data, dir.path() + "/hs/kit" + '\0');
  EXPECT_EQ(kittest::ReadFile(dir.path() + "/hs/data/users.lst"), "7\t0\tAnn\tAnn\n8\t0\tBob\tBob\n");
}
