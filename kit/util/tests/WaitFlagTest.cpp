// The wait flag: raised by listeners, waited on by the conduit, never
// holding it for ever.
#include <gtest/gtest.h>

#include <chrono>

#include "HotSyncEnv.h"
#include "LodeTestSupport.h"
#include "SharedBlock.h"
#include "lode_ipc.h"
#include "lodeutil.h"

namespace {

// Checks the wait flag, a count kept in a shared block next to a record of how much each process
// has raised it, and lf::WaitWhileFlagRaised, which blocks while the count is above zero. Child
// processes from lodetest::Spawn play the other holders. The wait can end because the flag was
// lowered, because a dead holder's share was taken off, or because the time limit ran out.
class WaitFlag : public ::testing::Test {
 protected:
  // env_ is built before this body runs, so EnsureInit already finds the environment in place.
  WaitFlag() { lf::EnsureInit(); }
  // Keeps the short limit set by one test from reaching later tests in the same process.
  ~WaitFlag() override { ::unsetenv("LODESTAR_WAIT_LIMIT_MS"); }
  hotsync_test::HotSyncEnv env_;
};

int HoldersOf(pid_t pid) {
  lf::SharedLayout* b = lf::Block();
  int count = 0;
  for (const lf::WaitHolder& h : b->holders)
    if (h.pid == pid) count += h.count;
  return count;
}

}  // namespace

TEST_F(WaitFlag, RaiseAndLowerCountPerProcessAndSetForgetsTheHolders) {
  EXPECT_EQ(LF_IncWaitFlag(), 1);
  EXPECT_EQ(LF_IncWaitFlag(), 2);
  EXPECT_EQ(HoldersOf(::getpid()), 2);
  EXPECT_EQ(LF_DecWaitFlag(), 1);
  EXPECT_EQ(HoldersOf(::getpid()), 1);
  // Setting replaces the count and drops the holders, so the 5 belongs to no process.
  EXPECT_EQ(LF_SetWaitFlag(5), 5);
  EXPECT_EQ(HoldersOf(::getpid()), 0);
  EXPECT_EQ(LF_GetWaitFlag(), 5);
  EXPECT_EQ(LF_SetWaitFlag(0), 0);
  EXPECT_EQ(LF_DecWaitFlag(), -1);
}

TEST_F(WaitFlag, TheWaitEndsAtOnceWhenTheFlagIsNotAboveZero) {
  int steps = 0;
  for (int32_t v : {0, -3}) {
    LF_SetWaitFlag(v);
    EXPECT_EQ(lf::WaitWhileFlagRaised([&] { ++steps; }), lf::WaitEnd::Lowered) << v;
  }
  EXPECT_EQ(steps, 0);
}

TEST_F(WaitFlag, TheWaiterWakesAsSoonAsAnotherProcessLowersTheFlag) {
  lodetest::Signal raised, go;
  pid_t listener = lodetest::Spawn([&] {
    LF_IncWaitFlag();
    raised.Send();
    go.Wait();
    LF_DecWaitFlag();
    return 0;
  });
  // Without this the wait could begin before the child has raised the flag and pass without
  // testing anything.
  ASSERT_EQ(raised.Wait(), '!');
  go.Send();
  int steps = 0;
  EXPECT_EQ(lf::WaitWhileFlagRaised([&] { ++steps; }), lf::WaitEnd::Lowered);
  EXPECT_EQ(steps, 0);  // woken, not polled after a step
  EXPECT_EQ(lodetest::Reap(listener), 0);
  EXPECT_EQ(LF_GetWaitFlag(), 0);
}

TEST_F(WaitFlag, AHolderThatDiedIsSubtractedAfterAStep) {
  LF_IncWaitFlag();  // this process holds once and lowers later
  pid_t dead = lodetest::Spawn([] {
    LF_IncWaitFlag();
    LF_IncWaitFlag();
    return 0;  // exits holding two
  });
  ASSERT_EQ(lodetest::Reap(dead), 0);
  EXPECT_EQ(LF_GetWaitFlag(), 3);
  pid_t lowerer = lodetest::Spawn([] { return 0; });
  lodetest::Reap(lowerer);
  int steps = 0;
  // The count goes from 3 to 2, and what is left belongs to the dead child; one step finds that
  // and takes it to 0.
  LF_DecWaitFlag();
  EXPECT_EQ(lf::WaitWhileFlagRaised([&] { ++steps; }), lf::WaitEnd::Lowered);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(LF_GetWaitFlag(), 0);
}

TEST_F(WaitFlag, AFlagHeldPastTheLimitIsClearedAndReported) {
  ::setenv("LODESTAR_WAIT_LIMIT_MS", "150", 1);
  // The holder is this living process, so only the limit can end the wait.
  LF_IncWaitFlag();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(lf::WaitWhileFlagRaised(nullptr), lf::WaitEnd::Limit);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(ms, 450);  // the limit, not a full step
  EXPECT_EQ(LF_GetWaitFlag(), 0);
}
