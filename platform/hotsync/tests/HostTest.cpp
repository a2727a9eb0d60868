// The host that plays HotSync Manager: one instance, its control socket, the
// install step, the creator rule and what a conduit is handed.
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "kit/PalmDbFile.h"

namespace {

using hstest::HostEnv;
using hstest::RunningManager;

// A small database file of our own making.
void MakeDb(const std::string& path, const std::string& name, uint32_t creator) {
  PalmDbFile db;
  db.header.name = name;
  db.header.type = PalmFourCC("DATA");
  db.header.creator = creator;
  db.records.push_back({0, 1, {1, 2, 3}});
  std::vector<uint8_t> bytes;
  // A fatal assertion in a helper leaves only the helper: the calling test is marked failed but
  // runs on without the file.
  ASSERT_EQ(db.Serialize(bytes), kPalmDbOk);
  kittest::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

TEST(Host, OneInstanceAControlSocketAndClose) {
  HostEnv e;
  RunningManager manager(e);
  ASSERT_TRUE(std::filesystem::exists(e.RuntimeFile(HOTSYNC_SOCKET_NAME)));
  // The mask drops the bits outside the permission set, and what remains must be exactly 0600:
  // owner read and write, nothing for group or others.
  EXPECT_EQ(std::filesystem::status(e.RuntimeFile(HOTSYNC_SOCKET_NAME)).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  int status = -1;
  // Both ways of starting a host, a single sync and the resident manager, must give way to the one
  // already running.
  e.Host("--once '" + e.handheld + "'", &status);
  EXPECT_EQ(status, HOTSYNC_EXIT_RUNNING);
  e.Host("", &status);
  EXPECT_EQ(status, HOTSYNC_EXIT_RUNNING);
  EXPECT_FALSE(e.LockFree());

  EXPECT_EQ(manager.Request("hello"), "error unknown command");
  // With a manager running, --sync hands the request over and prints its reply line; the same
  // command after the close below finds nobody and exits with HOTSYNC_EXIT_NOT_RUNNING.
  EXPECT_EQ(e.Host("--sync '" + e.handheld + "'", &status), "ok\n");
  EXPECT_EQ(status, 0);
  EXPECT_NE(e.Log().find("HotSync Manager: HotSync started for Jane"), std::string::npos) << e.Log();
  // A sync that fails must not take the manager down: it still answers the close request that
  // follows.
  EXPECT_NE(e.Host("--sync '" + e.env.root() + "/nohandheld'", &status).find("error handheld"), std::string::npos);
  EXPECT_EQ(status, HOTSYNC_EXIT_FAILED);

  EXPECT_EQ(manager.Request("close"), "ok");
  // A successful wait also reaps the child, so the destructor of manager sends no signal.
  EXPECT_EQ(manager.WaitExit(3000), 0);
  EXPECT_TRUE(e.LockFree());
  EXPECT_FALSE(std::filesystem::exists(e.RuntimeFile(HOTSYNC_SOCKET_NAME)));
  e.Host("--sync '" + e.handheld + "'", &status);
  EXPECT_EQ(status, HOTSYNC_EXIT_NOT_RUNNING);
}

TEST(Host, InstallsWaitingFilesAndClearsTheFlagWhenNoneIsLeft) {
  HostEnv e;
  const std::string install = e.env.userFolder("Jane") + "/Install";
  std::filesystem::create_directories(install + "/sub");
  MakeDb(install + "/a.pdb", "First DB", PalmFourCC("AAAA"));
  // The extension makes it a candidate but the content cannot be parsed, so it stays in the folder
  // and keeps the flag at 1.
  kittest::WriteFile(install + "/b.prc", "not a database");
  registry::Update_Hive(registry::Hive::Current_User, [&](registry::Hive_File& hive) {
    hive.Set(e.PalmKey() + "\\HotSync Manager", "Install1001", registry::Value::dword(1));
    return true;
  }, e.env.registryDir());

  int status = -1;
  e.Host("--once '" + e.handheld + "'", &status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(std::filesystem::exists(install + "/a.pdb"));
  EXPECT_TRUE(std::filesystem::exists(install + "/b.prc"));
  EXPECT_EQ(e.InstallFlag(1001), 1u);  // a file is still waiting
  // The last column is the record count; MakeDb wrote one record.
  EXPECT_EQ(HostEnv::Simhandheld("list '" + e.handheld + "'"), "First DB\tDATA\tAAAA\t0x0000\t1\n");
  const std::string log = e.Log();
  EXPECT_NE(log.find("-1\t"), std::string::npos);
  EXPECT_NE(log.find("HotSync Manager: installed First DB"), std::string::npos) << log;
  EXPECT_NE(log.find("HotSync Manager: could not install b.prc: "), std::string::npos) << log;
  EXPECT_NE(log.find("HotSync Manager: HotSync finished"), std::string::npos) << log;

  std::filesystem::remove(install + "/b.prc");
  e.Host("--once '" + e.handheld + "'", &status);
  EXPECT_EQ(status, 0);
  // The flag must be present and 0: an absent value would come back as nullopt, which does not
  // equal 0u.
  EXPECT_EQ(e.InstallFlag(1001), 0u);
}

TEST(Host, RunsOnlyConduitsWhoseCreatorIsOnTheHandheld) {
  HostEnv e;
  const std::string log = e.env.root() + "/stub.log";
  // The host runs as a child process and inherits this variable, which is how the stub conduit
  // learns where to log.
  setenv("STUB_CONDUIT_LOG", log.c_str(), 1);
  // Only this entry may run. Application1 names a creator the handheld lacks, Application2 gives a
  // relative path, and "Other" does not have the form of a registration name.
  e.Register("Application0", STUB_CONDUIT, PalmFourCC("HNZ7"), "Lode");
  e.Register("Application1", STUB_CONDUIT, PalmFourCC("NONE"));
  e.Register("Application2", "relative/conduit.so", PalmFourCC("HNZ7"));
  e.Register("Other", STUB_CONDUIT, PalmFourCC("HNZ7"));  // not a registration
  hstest::PutDatabase(e, "EHNZ70100_T", PalmFourCC("HNZ7"));

  int status = -1;
  e.Host("--once '" + e.handheld + "'", &status);
  EXPECT_EQ(status, 0);
  unsetenv("STUB_CONDUIT_LOG");
  // Comparing the whole file proves that exactly one conduit was opened. The creator is printed in
  // hex: 'H' 48, 'N' 4E, 'Z' 5A, '7' 37.
  EXPECT_EQ(kittest::ReadFile(log),
            "open creator=484E5A37 user=Jane local=" + e.env.userFolder("Jane") +
                "/Lode/ file0=file0.dat remote0=remote0 key=" + e.PalmKey() + "\\Application0\n");
  const std::string hostLog = e.Log();
  // A conduit's error code is logged, yet the host itself still exited with 0 above.
  EXPECT_NE(hostLog.find("HotSync Manager: Stub Conduit returned 0x100B"), std::string::npos) << hostLog;
  // The manager key exists once a host has started.
  registry::Hive_File hive(registry::Hive::Current_User);
  hive.Load(e.env.registryDir());
  EXPECT_TRUE(hive.Key_Exists(e.PalmKey() + "\\HotSync Manager"));
}

TEST(Host, RefusesAHandheldItCannotMatchToAUser) {
  const struct {
    const char* title;
    const char* id;
    const char* reason;
  } cases[] = {
      {"no HotSync id", "0", "no HotSync user id"},
      {"an id the user list lacks", "77", "unknown HotSync user id 77"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    HostEnv e;
    // Replaces the identity that HostEnv gave the handheld (id 1001) with one that has no match in
    // users.lst.
    HostEnv::Simhandheld(std::string("init '") + e.handheld + "' Jane " + c.id);
    const std::string install = e.env.userFolder("Jane") + "/Install";
    std::filesystem::create_directories(install);
    MakeDb(install + "/a.pdb", "First DB", PalmFourCC("AAAA"));
    int status = -1;
    EXPECT_NE(e.Host("--once '" + e.handheld + "'", &status).find(c.reason), std::string::npos);
    EXPECT_EQ(status, HOTSYNC_EXIT_FAILED);
    // The user must be settled before the install step, so a refused sync leaves the waiting file
    // where it is.
    EXPECT_TRUE(std::filesystem::exists(install + "/a.pdb"));
  }
}

}  // namespace
