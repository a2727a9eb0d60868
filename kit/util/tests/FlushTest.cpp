// The flush: what the notices of a session make of it, headless and through
// the UI hooks.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "FlushSession.h"
#include "HotSyncEnv.h"
#include "LodeTestSupport.h"
#include "SharedBlock.h"
#include "lode_ipc.h"
#include "lodeutil.h"

namespace fs = std::filesystem;

namespace {

// Runs flushes against sessions played by a forked conduit or by a dialog hook in the same
// process, and feeds FlushSession directly. A flush listens for broadcast notices and weighs them
// by the creator published with them; code 3 reports one command and code 2 ends the session. Its
// result is 0 for success, 1 for a session that ended in failure and 2 for an abort. A finished
// session leaves the queue as it is, while an abort empties it.
constexpr uint32_t kQLQF = 0x514C5146;
constexpr uint32_t kQLQ3 = 0x514C5133;

int32_t QueueLength() {
  lf::SharedLayout* b = lf::Block();
  lf::BlockLock lock(b);
  if (b->readIndex < 0) return 0;
  // Write index 2 and read index 0 give 2. In a full ring the indexes are equal: -1 & 511 is 511,
  // plus 1 makes 512 and not 0. A wrapped write index 1 with read index 510 gives 3.
  return ((b->writeIndex - b->readIndex - 1) & 511) + 1;
}

// A conduit in another process: waits for the flush's listener, publishes
// its creator and sends the session's notices.
pid_t Conduit(const hotsync_test::HotSyncEnv& env, uint32_t creator, std::vector<std::pair<int, int>> notices) {
  return lodetest::Spawn([&env, creator, notices] {
    // Notices sent before the flush listens would reach nobody, so the child waits first. Exit
    // code 2 means no listener came, 1 that a notice did not reach exactly one.
    if (!env.WaitForListeners(1)) return 2;
    // Published before the first notice, because a flush with a filter compares this creator with
    // it.
    LF_SetCreatorId(creator);
    uint16_t msg = static_cast<uint16_t>(LF_GetRegisteredMsg());
    for (auto [code, result] : notices)
      if (lf::Broadcast(msg, code, result) != 1) return 1;
    return 0;
  });
}

}  // namespace

TEST(FlushSession, NoticeSequences) {
  using N = std::vector<std::array<uint32_t, 3>>;  // code, result, creator published
  // succeeded is true until a failure counts, so it settles nothing before finished is true. With
  // a filter set, notices published under another creator change neither.
  struct Case {
    const char* name;
    uint32_t filter;
    N notices;
    bool finished;
    bool succeeded;
  } cases[] = {
      {"all ran", 0, {{1, 0, kQLQF}, {3, 1, kQLQF}, {3, 1, kQLQF}, {2, 1, kQLQF}}, true, true},
      {"one failed", 0, {{1, 0, kQLQF}, {3, 0, kQLQF}, {3, 1, kQLQF}, {2, 0, kQLQF}}, true, false},
      {"session failed before any command", 0, {{2, 0, kQLQF}}, true, false},
      {"still running", 0, {{1, 0, kQLQF}, {3, 1, kQLQF}}, false, true},
      {"another creator's session", kQLQ3, {{1, 0, kQLQF}, {3, 0, kQLQF}, {2, 0, kQLQF}}, false, true},
      {"the filtered creator", kQLQ3, {{3, 0, kQLQF}, {3, 1, kQLQ3}, {2, 1, kQLQ3}}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lf::FlushSession s(c.filter);
    for (const auto& n : c.notices) s.Notice(static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1]), n[2]);
    EXPECT_EQ(s.Finished(), c.finished);
    EXPECT_EQ(s.Succeeded(), c.succeeded);
  }
}

class Flush : public ::testing::Test {
 protected:
  Flush() {
    lf::EnsureInit();
    LF_AddToCommandQueue(1, "/x/a.prc");
    LF_AddToCommandQueue(1, "/x/b.prc");
  }
  ~Flush() override {
    // The hooks and their context are locals of the test body and must not stay set for the next
    // test.
    LF_SetUiHooks(nullptr);
    ::unsetenv("LODESTAR_FLUSH_TIMEOUT_MS");
  }
  std::string BusDir() const { return env_.runtimeDir() + "/bus"; }
  hotsync_test::HotSyncEnv env_;
  KitRecordingSink sink_;
};

TEST_F(Flush, HeadlessWaitsForTheSessionAndReportsItsResult) {
  struct Case {
    std::vector<std::pair<int, int>> notices;
    int32_t result;
  } cases[] = {
      {{{1, 0}, {3, 1}, {3, 1}, {2, 1}}, 0},
      {{{1, 0}, {3, 1}, {3, 0}, {2, 0}}, 1},
      {{{2, 0}}, 1},  // the handheld lacked the runtime: nothing ran
  };
  for (const Case& c : cases) {
    // Started first, because the flush blocks this thread until the session ends.
    pid_t conduit = Conduit(env_, kQLQF, c.notices);
    EXPECT_EQ(LF_FlushCommandQueue(nullptr), c.result);
    EXPECT_EQ(lodetest::Reap(conduit), 0);
    EXPECT_EQ(QueueLength(), 2);  // the conduit takes commands; a finished flush leaves them
  }
  EXPECT_TRUE(fs::is_empty(BusDir()));
  EXPECT_EQ(sink_.Count(), 0u);  // headless shows no box
}

TEST_F(Flush, ACreatorFilterWaitsForItsOwnSession) {
  ::setenv("LODESTAR_FLUSH_TIMEOUT_MS", "1000", 1);
  // This session ends, but under the wrong creator, so the flush runs into the 1000 ms limit set
  // above.
  pid_t conduit = Conduit(env_, kQLQF, {{1, 0}, {3, 0}, {2, 0}});
  EXPECT_EQ(LF_FlushCommandQueueEx("Install", kQLQ3), 2);  // the other creator's notices leave it waiting
  EXPECT_EQ(lodetest::Reap(conduit), 0);
  EXPECT_EQ(QueueLength(), 0);  // aborted: every program's commands are gone
}

TEST_F(Flush, TheDialogHookDecidesAndAnAbortEmptiesTheQueue) {
  struct Ctx {
    std::string caption;
    int32_t answer;
    // Stays -1 if the hook does not get as far as the dispatch call.
    int32_t dispatched = -1;
  } ctx{"", 1};
  LodeUiHooks hooks{&ctx,
                    [](void* c, const char* caption, LF_FlushWait* wait) -> int32_t {
                      auto* x = static_cast<Ctx*>(c);
                      x->caption = caption;
                      if (x->answer != 1) return x->answer;
                      // The conduit runs in this process: its notices arrive directly.
                      uint16_t msg = static_cast<uint16_t>(LF_GetRegisteredMsg());
                      lf::Broadcast(msg, 1, 0);
                      lf::Broadcast(msg, 3, 1);
                      lf::Broadcast(msg, 2, 1);
                      // Hands the three waiting notices to the flush; 1 tells the dialog that the
                      // session is finished.
                      x->dispatched = LF_FlushWaitDispatch(wait);
                      return 1;
                    },
                    nullptr};
  LF_SetUiHooks(&hooks);
  EXPECT_EQ(LF_FlushCommandQueue(nullptr), 0);
  EXPECT_EQ(ctx.caption, "HotSync with Handheld");
  EXPECT_EQ(ctx.dispatched, 1);
  EXPECT_EQ(QueueLength(), 2);
  // Both answers abort. The first round starts with the two commands the finished flush left, plus
  // a new one.
  for (int32_t answer : {0, -1}) {
    ctx.answer = answer;
    LF_AddToCommandQueue(1, "/x/c.prc");
    EXPECT_EQ(LF_FlushCommandQueueEx("Installing", 0), 2);
    EXPECT_EQ(ctx.caption, "Installing");
    EXPECT_EQ(QueueLength(), 0);
  }
  EXPECT_EQ(LF_FlushWaitFd(nullptr), -1);
  EXPECT_EQ(LF_FlushWaitDispatch(nullptr), 0);
}

TEST(FlushWithoutBus, AFlushThatCannotListenAbortsAndEmptiesTheQueue) {
  hotsync_test::HotSyncEnv env;
  // A plain file where the bus folder belongs keeps the flush from setting up its listener.
  kittest::WriteFile(env.runtimeDir() + "/bus", "not a folder");
  KitRecordingSink sink;
  LF_AddToCommandQueue(1, "/x/a.prc");
  EXPECT_EQ(LF_FlushCommandQueue(nullptr), 2);
  int32_t type;
  EXPECT_EQ(LF_GetNextCommand(&type, nullptr, 0), 0);
  ASSERT_GE(sink.Count(), 1u);
  EXPECT_NE(sink.Boxes()[0].text.find("runtime folder " + env.runtimeDir() + "/bus: not a directory"), std::string::npos);
}
