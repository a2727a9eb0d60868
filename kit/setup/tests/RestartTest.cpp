// Restarting the HotSync host: finding the program, closing a running host
// through its socket, starting the new one detached, and the failures.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "hotsync_restart.h"
#include "kit/KitTestSupport.h"

using namespace runtime_setup;

namespace {

class Restart : public ::testing::Test {
 protected:
  Restart() {
    setup_.defaultFolder = dir_ / "palm";
    setup_.builtHost = "";
    setup_.socketPath = dir_ / "hotsync.sock";
    setup_.lockPath = dir_ / "hotsync.lock";
    setup_.closeWaitMs = 3000;
    ::setenv("FAKE_HOST_REPORT", report_.c_str(), 1);
    ::setenv("FAKE_HOST_SOCKET", setup_.socketPath.c_str(), 1);
    ::setenv("FAKE_HOST_LOCK", setup_.lockPath.c_str(), 1);
  }
  ~Restart() override {
    for (pid_t pid : Pids()) ::kill(pid, SIGKILL);
    for (const char* v : {"FAKE_HOST_REPORT", "FAKE_HOST_SOCKET", "FAKE_HOST_LOCK", "FAKE_HOST_STUBBORN"}) ::unsetenv(v);
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(kittest::ReadFile(report_));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Pids of every fake host started in this test.
  std::vector<pid_t> Pids() const {
    std::vector<pid_t> pids;
    for (const std::string& l : Lines()) {
      const size_t at = l.find(" pid=");
      if (at != std::string::npos) pids.push_back(static_cast<pid_t>(std::atoi(l.c_str() + at + 5)));
    }
    return pids;
  }
  // Waits until the report has n lines equal to what.
  bool WaitFor(const std::string& what, size_t n = 1) const {
    for (int i = 0; i < 500; ++i) {
      size_t seen = 0;
      for (const std::string& l : Lines()) seen += l == what;
      if (seen >= n) return true;
      SleepMs(10);
    }
    return false;
  }
  static bool Alive(pid_t pid) { return ::kill(pid, 0) == 0; }
  bool WaitGone(pid_t pid) const {
    for (int i = 0; i < 300 && Alive(pid); ++i) SleepMs(10);
    return !Alive(pid);
  }

  kittest::TempDir dir_;
  std::string report_ = dir_ / "report.txt";
  HostRestartSetup setup_;
  std::vector<std::string> errors_;
  SetupErrorFn error_ = [this](const std::string& t) { errors_.push_back(t); };
};

}  // namespace

TEST_F(Restart, ProgramComesFromTheRegistryTheDefaultFolderOrTheBuild) {
  const std::string host = FAKE_HOST;
  const std::string plain = dir_ / "plain";
  kittest::WriteFile(plain, "not executable");
  EXPECT_EQ(FindHostProgram(host, setup_), host);
  EXPECT_EQ(FindHostProgram("", setup_), "");
  EXPECT_EQ(FindHostProgram(std::string(256, 'h'), setup_), "");
  setup_.builtHost = host;
  EXPECT_EQ(FindHostProgram(plain, setup_), host);
  EXPECT_EQ(FindHostProgram(dir_.path(), setup_), host);
  EXPECT_EQ(FindHostProgram(std::string(256, 'h'), setup_), "");
  ASSERT_EQ(::mkdir(setup_.defaultFolder.c_str(), 0700), 0);
  ASSERT_EQ(::symlink(host.c_str(), (setup_.defaultFolder + "/hotsync").c_str()), 0);
  setup_.builtHost = "";
  EXPECT_EQ(FindHostProgram("", setup_), setup_.defaultFolder + "/hotsync");
}

TEST_F(Restart, StartedHostIsDetachedNamedHotsyncAndLeavesNoChild) {
  ::unsetenv("FAKE_HOST_SOCKET");
  int e = 0;
  ASSERT_TRUE(StartHost(FAKE_HOST, &e));
  for (int i = 0; i < 300 && Lines().empty(); ++i) SleepMs(10);
  ASSERT_EQ(Lines().size(), 1u);
  const std::string line = Lines()[0];
  EXPECT_EQ(line.rfind("argv0=hotsync pid=", 0), 0u) << line;
  // A session of its own, away from the test's terminal and stdin.
  EXPECT_EQ(line.find(" sid=" + std::to_string(::getsid(0)) + " "), std::string::npos) << line;
  EXPECT_NE(line.find(" stdin=/dev/null"), std::string::npos) << line;
  // The intermediate child was reaped; the host is nobody's child here.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  EXPECT_FALSE(StartHost(dir_ / "missing", &e));
  EXPECT_EQ(e, ENOENT);
}

TEST_F(Restart, RunningHostIsClosedAndStartedAgain) {
  int e = 0;
  ASSERT_TRUE(StartHost(FAKE_HOST, &e));
  ASSERT_TRUE(WaitFor("ready"));
  const pid_t old = Pids().at(0);
  bool paused = false;
  setup_.builtHost = FAKE_HOST;
  const std::optional<bool> running = RestartHotSyncManager("", setup_, error_, [&] { paused = true; });
  ASSERT_TRUE(running.has_value());
  EXPECT_TRUE(*running);
  EXPECT_TRUE(paused);
  EXPECT_TRUE(errors_.empty());
  EXPECT_TRUE(WaitGone(old));
  ASSERT_TRUE(WaitFor("ready", 2));
  const pid_t now = Pids().at(1);
  EXPECT_NE(now, old);
  EXPECT_TRUE(Alive(now));
  // The new host got the lock: the old one's was released, not held here.
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "lock held"), 0);
}

TEST_F(Restart, NoHostRunningStartsOne) {
  setup_.builtHost = FAKE_HOST;
  bool paused = false;
  const std::optional<bool> running = RestartHotSyncManager("", setup_, error_, [&] { paused = true; });
  ASSERT_TRUE(running.has_value());
  EXPECT_FALSE(*running);
  EXPECT_FALSE(paused);
  EXPECT_TRUE(WaitFor("ready"));
  EXPECT_EQ(CloseRunningHost(setup_), HostClose::kClosed);
  EXPECT_EQ(CloseRunningHost(setup_), HostClose::kNotRunning);
}

TEST_F(Restart, HostThatStaysIsAnErrorAndNothingStarts) {
  ::setenv("FAKE_HOST_STUBBORN", "1", 1);
  int e = 0;
  ASSERT_TRUE(StartHost(FAKE_HOST, &e));
  ASSERT_TRUE(WaitFor("ready"));
  setup_.builtHost = FAKE_HOST;
  setup_.closeWaitMs = 200;
  EXPECT_FALSE(RestartHotSyncManager("", setup_, error_, {}).has_value());
  EXPECT_EQ(errors_, (std::vector<std::string>{"Could not close HotSync Manager"}));
  SleepMs(100);
  EXPECT_EQ(Pids().size(), 1u);

  errors_.clear();
  setup_.builtHost = "";
  EXPECT_FALSE(RestartHotSyncManager(dir_ / "nothing", setup_, error_, {}).has_value());
  EXPECT_EQ(errors_, (std::vector<std::string>{"Cannot find HOTSYNC.EXE"}));
}
