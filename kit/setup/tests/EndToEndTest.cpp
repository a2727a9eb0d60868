// RuntimeSetup as an installation runs it: a script registers the conduit,
// the running HotSync host is restarted so that it loads the registration,
// the application is queued, and the next HotSync installs it on the
// simulated handheld.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "HostTestSupport.h"
#include "LodeTestSupport.h"
#include "SetupTestSupport.h"
#include "hotsync_restart.h"
#include "kit/PalmDbFile.h"
#include "pda_fixture.h"
#include "pda_samples.h"

namespace {

using hstest::HostEnv;

// Closes whatever host runs in this test's runtime folder at the end.
struct HostCloser {
  ~HostCloser() { runtime_setup::CloseRunningHost(runtime_setup::DefaultHostRestartSetup()); }
};

}  // namespace

TEST(SetupEndToEnd, ScriptRegistersRestartsTheHostAndTheNextHotSyncInstalls) {
  HostEnv e;
  HostCloser closer;
  const std::string plugins = hotsync_test::PluginDir();
  // The handheld: the runtime's directory and a database of the
  // application's creator (the host runs a conduit only for creators there).
  hstest::PutDatabase(e, "LF-EE_SysHeap", PalmFourCC("LFEE"), &hstest::kDirectoryBlock);
  hstest::PutDatabase(e, "EHNZ70100_ITEMS", PalmFourCC("HNZ7"));
  const std::string app = e.env.root() + "/App.pda";
  kittest::WriteFile(app, pdafixture::PdaWriter(278).File(pdafixture::SampleApplication(278)).text());
  const std::string script = e.env.root() + "/setup.ini";
  kittest::WriteFile(script, "[Installer]\nName=Stock Count\n[App1]\nCreator=HNZ7\nAppFile=" + app + "\n");

  hstest::RunningManager old(e);
  const std::string conduit = plugins + "/LodeConduit.so";
  const pid_t setup = lodetest::Spawn([&] {
    ::setenv("LODESTAR_SETUP_UI", "auto", 1);
    ::setenv("LODESTAR_FLUSH_TIMEOUT_MS", "15000", 1);
    ::execl(RUNTIME_SETUP, "RuntimeSetup", script.c_str(), "-crtreg", "HNZ7", "-condpath", conduit.c_str(),
            "-restarths", "-instapp", "-major", "1", "-minor", "0", static_cast<char*>(nullptr));
    return 127;
  });
  // The old host is asked to close and leaves.
  EXPECT_EQ(old.WaitExit(10000), 0);
  // The flush listens once the application is queued.
  ASSERT_TRUE(e.env.WaitForListeners(1, 30000));
  // One HotSync through the new host, once it listens.
  int status = -1;
  std::string reply;
  for (int i = 0; i < 200; ++i) {
    reply = e.Host("--sync '" + e.handheld + "'", &status);
    if (status != HOTSYNC_EXIT_NOT_RUNNING) break;
    runtime_setup::SleepMs(50);
  }
  EXPECT_EQ(status, 0) << reply;
  EXPECT_EQ(lodetest::Reap(setup), 0);

  // The registration the new host loaded.
  registry::Hive_File hive(registry::Hive::Current_User);
  hive.Load(e.env.registryDir());
  const std::string key = e.PalmKey() + "\\ApplicationLodeForms_OEM_HNZ7";
  EXPECT_EQ(hive.Get(key, "Conduit")->data, conduit + '\0');
  EXPECT_EQ(hive.Get(key, "Creator")->as_dword(), PalmFourCC("HNZ7"));
  EXPECT_EQ(hive.Get(key, "Name")->data, std::string("Stock Count") + '\0');
  // The application on the handheld.
  const std::string list = HostEnv::Simhandheld("list '" + e.handheld + "'");
  EXPECT_NE(list.find("EHNZ70100$APP\tFORM\tHNZ7\t0x0000\t3\n"), std::string::npos) << list;
  EXPECT_NE(list.find("EHNZ70100#APP\trsrc\tHNZ7\t0x0001\t"), std::string::npos) << list;
  const std::string log = e.Log();
  EXPECT_NE(log.find("\t  -- App " + app + " downloaded to handheld.\n"), std::string::npos) << log;
}
