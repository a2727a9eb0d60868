// bench_lodeutil: LodeUtil's cross-process paths, each beside a baseline.
//  1. commands pushed by one process and taken by another, per second;
//  2. a broadcast to three listener processes beside one round trip on a bare
//     Unix socket pair between two processes;
//  3. a 14-command session whose listener holds the wait flag 20 ms after
//     each notice: the futex wait beside plain 500 ms polling, and the floor
//     (the sum of the holds).
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "HotSyncEnv.h"
#include "lode_ipc.h"
#include "lodeutil.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

pid_t Spawn(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

void Reap(pid_t pid) {
  int status;
  ::waitpid(pid, &status, 0);
}

// A listener process serving notices until it is killed. With holdMs, each
// notice raises the wait flag in the callback and the work that follows the
// reply (holdMs long) lowers it, as a program's event loop would.
pid_t Listener(int holdMs) {
  return Spawn([holdMs] {
    int pending = holdMs > 0 ? 0 : -1;  // -1: nothing to hold
    LF_MsgTarget* t = LF_CreateMsgTarget(
        [](void* ctx, int32_t, int32_t) {
          int* p = static_cast<int*>(ctx);
          if (*p >= 0) {
            LF_IncWaitFlag();
            ++*p;
          }
        },
        &pending);
    for (;;) {
      pollfd p{LF_MsgTargetFd(t), POLLIN, 0};
      if (::poll(&p, 1, -1) > 0) LF_MsgTargetDispatch(t);
      for (; pending > 0; --pending) {
        ::usleep(static_cast<useconds_t>(holdMs) * 1000);
        LF_DecWaitFlag();
      }
    }
    return 0;
  });
}

void QueueThroughput() {
  constexpr int kCommands = 200000;
  auto start = Clock::now();
  pid_t producer = Spawn([] {
    for (int i = 0; i < kCommands;)
      if (LF_AddToCommandQueue(5, "/tmp/t.mdb") == 1) ++i;
    return 0;
  });
  int32_t type;
  char file[64];
  for (int taken = 0; taken < kCommands;)
    if (LF_GetNextCommand(&type, file, sizeof file) == 1) ++taken;
  Reap(producer);
  double s = Seconds(Clock::now() - start);
  std::printf("queue: %d commands pushed and taken across two processes in %.3f s: %.0f a second\n", kCommands, s,
              kCommands / s);
}

double SocketPairRoundTrip(int rounds) {
  int sv[2];
  ::socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
  pid_t echo = Spawn([&] {
    char req[16];
    int32_t reply = 0;
    for (int i = 0; i < rounds; ++i) {
      if (::recv(sv[1], req, sizeof req, MSG_WAITALL) != sizeof req) return 1;
      ::send(sv[1], &reply, sizeof reply, MSG_NOSIGNAL);
    }
    return 0;
  });
  char req[16] = {};
  int32_t reply;
  auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    ::send(sv[0], req, sizeof req, MSG_NOSIGNAL);
    ::recv(sv[0], &reply, sizeof reply, MSG_WAITALL);
  }
  double s = Seconds(Clock::now() - start) / rounds;
  Reap(echo);
  ::close(sv[0]);
  ::close(sv[1]);
  return s;
}

void BroadcastRoundTrip(const hotsync_test::HotSyncEnv& env) {
  constexpr int kRounds = 2000;
  std::vector<pid_t> listeners;
  for (int i = 0; i < 3; ++i) listeners.push_back(Listener(0));
  env.WaitForListeners(3);
  uint16_t msg = static_cast<uint16_t>(LF_GetRegisteredMsg());
  auto start = Clock::now();
  for (int i = 0; i < kRounds; ++i) lf::Broadcast(msg, 3, 1);
  double broadcast = Seconds(Clock::now() - start) / kRounds;
  for (pid_t pid : listeners) {
    ::kill(pid, SIGKILL);
    Reap(pid);
  }
  lf::Broadcast(msg, 0, 0);  // removes the killed listeners' names
  double pair = SocketPairRoundTrip(20000);
  std::printf("broadcast to 3 listeners: %.1f us; socket-pair round trip: %.1f us; ratio %.1f (%.1f per listener)\n",
              broadcast * 1e6, pair * 1e6, broadcast / pair, broadcast / pair / 3);
}

double Session(const hotsync_test::HotSyncEnv& env, bool futexWait) {
  pid_t listener = Listener(20);
  env.WaitForListeners(1);
  uint16_t msg = static_cast<uint16_t>(LF_GetRegisteredMsg());
  std::vector<int> codes{1};
  for (int i = 0; i < 14; ++i) codes.push_back(3);
  codes.push_back(2);
  auto start = Clock::now();
  for (int code : codes) {
    LF_SetWaitFlag(0);
    lf::Broadcast(msg, code, 1);
    if (futexWait) {
      lf::WaitWhileFlagRaised(nullptr);
    } else {
      while (LF_GetWaitFlag() != 0) ::usleep(500000);
    }
  }
  double s = Seconds(Clock::now() - start);
  ::kill(listener, SIGKILL);
  Reap(listener);
  lf::Broadcast(msg, 0, 0);
  return s;
}

}  // namespace

int main() {
  hotsync_test::HotSyncEnv env;
  ::signal(SIGCHLD, SIG_DFL);
  lf::EnsureInit();
  QueueThroughput();
  BroadcastRoundTrip(env);
  double floor = 16 * 0.020;
  double futex = Session(env, true);
  double polling = Session(env, false);
  std::printf("session of 14 commands, 16 notices held 20 ms each: futex wait %.3f s, 500 ms polling %.3f s, "
              "floor %.3f s; polling/futex %.1f\n",
              futex, polling, floor, polling / futex);
  return 0;
}
