// Registered messages and the broadcast between processes of one user.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "HotSyncEnv.h"
#include "LodeTestSupport.h"
#include "kit/KitPaths.h"
#include "lode_ipc.h"
#include "lodeutil.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own environment. env_ is a member, so it is built before the constructor's
// body and EnsureInit already runs inside it.
class Bus : public ::testing::Test {
 protected:
  Bus() { lf::EnsureInit(); }
  std::string BusDir() const { return env_.runtimeDir() + "/bus"; }
  // Sorted because a directory is listed in no defined order, and tests compare or index the
  // result.
  std::vector<std::string> Sockets() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(BusDir())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  hotsync_test::HotSyncEnv env_;
};

// Record writes through ctx, so a listener made with a null ctx must never be dispatched; the
// tests that pass null depend on that.
struct Notices {
  std::vector<std::pair<int32_t, int32_t>> seen;
  static void Record(void* ctx, int32_t code, int32_t result) {
    static_cast<Notices*>(ctx)->seen.emplace_back(code, result);
  }
};

// A listener in a child: reports each notice's code on `got`, serves until
// it saw `count` notices, then exits.
pid_t ChildListener(const lodetest::Signal& ready, const lodetest::Signal& got, int count) {
  // The exit code tells the parent what happened: 1 when no listener could be made, 2 when no
  // notice came within 10 seconds, 0 after count notices.
  return lodetest::Spawn([&, count] {
    struct Ctx {
      const lodetest::Signal* got;
      int seen = 0;
    } ctx{&got};
    LF_MsgTarget* t = LF_CreateMsgTarget(
        [](void* c, int32_t code, int32_t) {
          auto* x = static_cast<Ctx*>(c);
          // One character per notice, so code 3 arrives as '3'; this works for single-digit codes
          // only.
          x->got->Send(static_cast<char>('0' + code));
          ++x->seen;
        },
        &ctx);
    if (t == nullptr) return 1;
    ready.Send();
    while (ctx.seen < count) {
      pollfd p{LF_MsgTargetFd(t), POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) return 2;
      LF_MsgTargetDispatch(t);
    }
    LF_DeleteMsgTarget(t);
    return 0;
  });
}

int64_t MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Ids count up from 0xC000 in order of registration, one for each of the table's 32 entries, so
// the last is 0xC01F.
TEST_F(Bus, MessageNamesAreSharedIgnoringCaseUntilTheTableIsFull) {
  uint32_t id = LF_GetRegisteredMsg();
  EXPECT_EQ(id, 0xC000u);  // the first name of a fresh block
  EXPECT_EQ(lf::RegisterMessage("lodeforms 3.0 ipc MESSAGE"), id);
  pid_t child = lodetest::Spawn([] { return lf::RegisterMessage("Other Message") == 0xC001 ? 0 : 1; });
  // Waiting for the child's end makes sure its name is in the table, as 0xC001, before this
  // process asks for it.
  ASSERT_EQ(lodetest::Reap(child), 0);
  EXPECT_EQ(lf::RegisterMessage("OTHER message"), 0xC001);
  EXPECT_EQ(lf::RegisterMessage(""), 0);
  // An entry has 256 bytes including the terminator, so 256 characters are refused and 255 fit.
  // The refused name takes no id: the next one still gets 0xC002.
  EXPECT_EQ(lf::RegisterMessage(std::string(256, 'n')), 0);
  EXPECT_EQ(lf::RegisterMessage(std::string(255, 'n')), 0xC002);
  // Three names are in already; these 29 bring the table to 32, so the next new name gets 0 while
  // a known one is still found.
  for (int i = 3; i < 32; ++i) EXPECT_EQ(lf::RegisterMessage("m" + std::to_string(i)), 0xC000 + i);
  EXPECT_EQ(lf::RegisterMessage("one too many"), 0);
  EXPECT_EQ(lf::RegisterMessage("m31"), 0xC000 + 31);
}

TEST_F(Bus, AListenerInAnotherProcessGetsEachNoticeBeforeTheBroadcastReturns) {
  lodetest::Signal ready, got;
  pid_t child = ChildListener(ready, got, 3);
  ASSERT_EQ(ready.Wait(), '!');
  uint16_t msg = static_cast<uint16_t>(LF_GetRegisteredMsg());
  for (int code : {1, 3, 2}) {
    EXPECT_EQ(lf::Broadcast(msg, code, 1), 1);
    // Wait(0) does not wait, so the character must be there by the time Broadcast returns.
    EXPECT_EQ(got.Wait(0), '0' + code);  // already delivered: the broadcast waited for the reply
  }
  EXPECT_EQ(lodetest::Reap(child), 0);
  EXPECT_TRUE(Sockets().empty());
  if (kittest::HaveTool("ss")) {
    // While no listener exists, no socket of ours is listening.
    EXPECT_EQ(kittest::Run("ss -xl | grep -c '" + BusDir() + "' || true"), "0\n");
  }
}

// A listener in the broadcasting process is called from within Broadcast, without a dispatch. A
// foreign id still counts as answered, so both broadcasts return 1, yet only the first reaches
// Record.
TEST_F(Bus, ListenersOfThisProcessAreCalledDirectlyAndOtherIdsOnlyAnswered) {
  Notices n;
  LF_MsgTarget* t = LF_CreateMsgTarget(&Notices::Record, &n);
  ASSERT_NE(t, nullptr);
  EXPECT_GE(LF_MsgTargetFd(t), 0);
  uint16_t msg = static_cast<uint16_t>(LF_GetRegisteredMsg());
  EXPECT_EQ(lf::Broadcast(msg, 3, 0), 1);
  EXPECT_EQ(lf::Broadcast(lf::RegisterMessage("Something Else"), 3, 1), 1);
  EXPECT_EQ(n.seen, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}}));
  EXPECT_EQ(LF_MsgTargetDispatch(t), 0);  // nothing came through the socket
  LF_DeleteMsgTarget(t);
  LF_DeleteMsgTarget(nullptr);
  EXPECT_EQ(LF_MsgTargetFd(nullptr), -1);
  EXPECT_EQ(lf::Broadcast(msg, 3, 0), 0);
  EXPECT_TRUE(Sockets().empty());
}

TEST_F(Bus, DeadListenersAreRemovedAndADyingOneDoesNotHoldTheBroadcast) {
  // A listener whose process ended without removing its socket.
  pid_t gone = lodetest::Spawn([] { return LF_CreateMsgTarget(&Notices::Record, nullptr) != nullptr ? 0 : 1; });
  ASSERT_EQ(lodetest::Reap(gone), 0);
  // The child ended without LF_DeleteMsgTarget, so its socket file is still in the folder.
  ASSERT_EQ(Sockets().size(), 1u);
  // A listener killed while it handles the notice.
  lodetest::Signal ready;
  pid_t dying = lodetest::Spawn([&] {
    // The kill comes from inside the callback, after the notice has arrived and before a reply can
    // go out.
    LF_MsgTarget* t = LF_CreateMsgTarget([](void*, int32_t, int32_t) { ::raise(SIGKILL); }, nullptr);
    ready.Send();
    pollfd p{LF_MsgTargetFd(t), POLLIN, 0};
    ::poll(&p, 1, 10000);
    LF_MsgTargetDispatch(t);
    // Reached only if the callback did not kill the process; the parent expects -1 from Reap,
    // which an ordinary exit would not give.
    return 3;
  });
  ASSERT_EQ(ready.Wait(), '!');
  ::setenv("LODESTAR_BUS_TIMEOUT_MS", "20000", 1);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(lf::Broadcast(static_cast<uint16_t>(LF_GetRegisteredMsg()), 1, 0), 0);
  // The time limit is set to 20 seconds, so ending in under 10 shows that the closed connection
  // ended the wait.
  EXPECT_LT(MsSince(start), 10000);  // it went on when the peer closed, not at the time limit
  EXPECT_EQ(lodetest::Reap(dying), -1);
  // The killed one is found dead on the next broadcast; both names are gone.
  EXPECT_EQ(lf::Broadcast(static_cast<uint16_t>(LF_GetRegisteredMsg()), 2, 0), 0);
  EXPECT_TRUE(Sockets().empty());
  ::unsetenv("LODESTAR_BUS_TIMEOUT_MS");
}

// Two processes broadcast without pause while this one makes and deletes 2000 listeners. A
// broadcaster that met a socket not yet ready and took it for dead would remove its file, and the
// check right after creation would count it as lost.
TEST_F(Bus, ListenersMadeWhileBroadcastsRunAreNeverTakenForDead) {
  lodetest::Signal stop;
  std::vector<pid_t> broadcasters;
  for (int k = 0; k < 2; ++k) {
    broadcasters.push_back(lodetest::Spawn([&] {
      uint16_t msg = static_cast<uint16_t>(LF_GetRegisteredMsg());
      while (stop.Wait(0) == 0) lf::Broadcast(msg, 3, 1);
      return 0;
    }));
  }
  int lost = 0;
  Notices n;
  for (int i = 0; i < 2000; ++i) {
    LF_MsgTarget* t = LF_CreateMsgTarget(&Notices::Record, &n);
    if (t == nullptr || Sockets().empty()) ++lost;
    // Serves a broadcaster that has connected in the meantime and may be waiting for this
    // listener's reply.
    LF_MsgTargetDispatch(t);
    LF_DeleteMsgTarget(t);
  }
  // One signal for each broadcaster, as each needs its own to leave its loop.
  for (size_t k = 0; k < broadcasters.size(); ++k) stop.Send();
  for (pid_t pid : broadcasters) EXPECT_EQ(lodetest::Reap(pid), 0);
  EXPECT_EQ(lost, 0);
}

TEST_F(Bus, ASilentListenerIsSkippedAfterTheTimeLimitAndTheNextOneStillHears) {
  lodetest::Signal ready, got, done;
  pid_t child = lodetest::Spawn([&] {
    LF_MsgTarget* silent = LF_CreateMsgTarget(&Notices::Record, nullptr);  // never served
    LF_MsgTarget* heard = LF_CreateMsgTarget([](void* c, int32_t code, int32_t) {
      static_cast<const lodetest::Signal*>(c)->Send(static_cast<char>('0' + code));
    }, const_cast<lodetest::Signal*>(&got));
    if (silent == nullptr || heard == nullptr) return 1;
    ready.Send();
    pollfd p{LF_MsgTargetFd(heard), POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) return 2;
    LF_MsgTargetDispatch(heard);
    // Keeps the silent socket open until the parent has its result. If the process ended earlier,
    // the closed connection could end the wait instead of the time limit.
    done.Wait();
    return 0;
  });
  ASSERT_EQ(ready.Wait(), '!');
  ASSERT_EQ(Sockets().size(), 2u);  // "<pid>-1.sock" (silent) comes first
  ::setenv("LODESTAR_BUS_TIMEOUT_MS", "200", 1);
  // Only the served listener counts: the silent one uses up its 200 ms and adds nothing to the
  // result.
  EXPECT_EQ(lf::Broadcast(static_cast<uint16_t>(LF_GetRegisteredMsg()), 3, 1), 1);
  ::unsetenv("LODESTAR_BUS_TIMEOUT_MS");
  EXPECT_EQ(got.Wait(0), '3');
  done.Send();
  EXPECT_EQ(lodetest::Reap(child), 0);
}

TEST_F(Bus, ProcessesOfAnotherUserAreRefusedBothWays) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  // A listener that runs as another user (it made its socket before changing).
  lodetest::Signal ready, heard;
  std::string path = BusDir() + "/999999-1.sock";
  pid_t stranger = lodetest::Spawn([&] {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 1;
    // The order matters: after setuid the process no longer has the right to change its groups.
    // The bind comes before all three because the private folder is closed to the other user.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
    if (::listen(fd, 4) != 0) return 3;  // its credentials are taken here
    ready.Send();
    int conn = ::accept(fd, nullptr, nullptr);
    char byte;
    pollfd p{conn, POLLIN, 0};
    // A connection closed without data also wakes poll, but recv then returns 0, so heard is sent
    // only for a real byte.
    if (::poll(&p, 1, 2000) > 0 && ::recv(conn, &byte, 1, 0) == 1) heard.Send();
    return 0;
  });
  ASSERT_EQ(ready.Wait(), '!');
  EXPECT_EQ(lf::Broadcast(static_cast<uint16_t>(LF_GetRegisteredMsg()), 1, 0), 0);
  EXPECT_EQ(lodetest::Reap(stranger), 0);
  EXPECT_EQ(heard.Wait(0), 0);  // not a byte was sent to it
  ::unlink(path.c_str());

  // A process of another user cannot reach our listener at all.
  Notices n;
  LF_MsgTarget* t = LF_CreateMsgTarget(&Notices::Record, &n);
  ASSERT_NE(t, nullptr);
  // The stranger's socket file was unlinked above, so the only name left is this listener's.
  std::string mine = BusDir() + "/" + Sockets()[0];
  pid_t intruder = lodetest::Spawn([&] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, mine.c_str());
    // Only EACCES passes: a refused connection or a missing file would also make connect fail, but
    // would not show that the permissions stopped it.
    return ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno == EACCES ? 0 : 1;
  });
  EXPECT_EQ(lodetest::Reap(intruder), 0);
  EXPECT_EQ(LF_MsgTargetDispatch(t), 0);
  EXPECT_TRUE(n.seen.empty());
  LF_DeleteMsgTarget(t);
}

TEST(RuntimeFolder, OnlyAPrivateFolderOfThisUserIsAccepted) {
  kittest::TempDir dir;
  fs::create_directory(dir / "open");
  fs::permissions(dir / "open", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  kittest::WriteFile(dir / "file", "");
  fs::create_directory(dir / "real", dir.path());
  fs::permissions(dir / "real", fs::perms::owner_all);
  // The target is itself an accepted folder, so a refusal can only come from the link.
  fs::create_directory_symlink(dir / "real", dir / "link");
  struct Case {
    std::string path;
    bool ok;
    const char* reason;
  } cases[] = {
      {dir / "new", true, ""},
      {dir / "real", true, ""},
      {dir / "open", false, "mode 0750 is open to others"},
      {dir / "file", false, "not a directory"},
      {dir / "link", false, "a symbolic link"},
      {dir / "missing/deeper", false, "No such file or directory"},
      {"", false, "no folder"},
  };
  // "new" does not exist yet and is created, while "missing/deeper" fails because the missing
  // parent is not created along with it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string reason;
    EXPECT_EQ(KitPrepareRuntimeDir(c.path, &reason), c.ok);
    EXPECT_EQ(reason, c.reason);
  }
  EXPECT_EQ(fs::status(dir / "new").permissions() & fs::perms::all, fs::perms::owner_all);

  ::setenv("LODESTAR_RUNTIME_DIR", "/r", 1);
  // Taken as it is, whereas XDG_RUNTIME_DIR gets "/lodeforms" added and TMPDIR gets "/lodeforms-"
  // with the user id.
  EXPECT_EQ(KitRuntimeDir(), "/r");
  ::unsetenv("LODESTAR_RUNTIME_DIR");
  ::setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
  EXPECT_EQ(KitRuntimeDir(), "/run/user/7/lodeforms");
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", "/t", 1);
  EXPECT_EQ(KitRuntimeDir(), "/t/lodeforms-" + std::to_string(::geteuid()));
}

// Does not use the Bus fixture, whose constructor would run EnsureInit before the folder's mode
// could be changed.
TEST(RuntimeFolder, ARefusedFolderSwitchesTheBusOffWithBox1030) {
  hotsync_test::HotSyncEnv env;
  // 0700 for the owner plus 0001 for others gives the 0701 in the message; a single extra bit is
  // enough for a refusal.
  fs::permissions(env.runtimeDir(), fs::perms::owner_all | fs::perms::others_exec);
  // Has to exist before EnsureInit, which is what shows the box.
  KitRecordingSink sink;
  lf::EnsureInit();
  ASSERT_EQ(sink.Count(), 1u);
  EXPECT_EQ(sink.LastText(), "Lodestar Forms DLL Error 1030: Couldn't register message to communicate with conduit!\n"
                             "runtime folder " + env.runtimeDir() + ": mode 0701 is open to others");
  EXPECT_EQ(LF_CreateMsgTarget(&Notices::Record, nullptr), nullptr);
  EXPECT_EQ(lf::Broadcast(static_cast<uint16_t>(LF_GetRegisteredMsg()), 1, 0), 0);
  EXPECT_NE(LF_GetRegisteredMsg(), 0u);  // the queue and the id still work
}
