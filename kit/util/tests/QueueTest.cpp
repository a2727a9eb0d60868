// The shared command queue: refusals, the ring, the text fields, and several
// processes pushing and taking at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>

#include <cstring>
#include <map>
#include <string>

#include "HotSyncEnv.h"
#include "LodeTestSupport.h"
#include "SharedBlock.h"
#include "kit/KitTestSupport.h"
#include "lode_ipc.h"
#include "lodeutil.h"

namespace {

// Drives the command queue and the text fields of a shared memory block, first from one process
// and then with forked children. A push checks its arguments and takes a slot in a ring of 512;
// commands leave in the order they came. Processes attach through lf::Block() and count as users
// until they detach or exit, and a process that attaches alone starts the block over. The last two
// tests plant an unsuitable segment and expect it to be refused. Children signal through pipes,
// because the order of attaching and leaving decides the outcome.
constexpr uint32_t kQLQF = 0x514C5146;

class Queue : public ::testing::Test {
 protected:
  Queue() { lf::EnsureInit(); }
  hotsync_test::HotSyncEnv env_;
  KitRecordingSink sink_;
};

struct Popped {
  int32_t type = 0;
  std::string file;
  uint32_t creator = 0;
  const char* plugin = nullptr;
  int32_t flags = 0, major = 0, minor = 0;
};

bool Pop(Popped& p) {
  char file[260];
  int32_t r = LF_GetNextCommandEx(&p.type, file, sizeof file, &p.creator, &p.plugin, &p.flags, &p.major, &p.minor);
  p.file = file;
  return r == 1;
}

}  // namespace

TEST_F(Queue, PushChecksRunInOrderAndShowTheirBoxes) {
  const std::string longName(300, 'f');
  const std::string longPlugin(260, 'p');
  const std::string fitting(259, 'n');
  const std::string e1010 = "Lodestar Forms DLL Error 1010: Unknown command type given to LF_AddToCommandQueue!";
  const std::string e1020 = "Lodestar Forms DLL Error 1020: Bad filename passed to LF_AddToCommandQueue!";
  const std::string e1040 = "Lodestar Forms DLL Error 1040: Bad Creator ID specified.";
  const std::string e1060 = "Lodestar Forms DLL Error 1060: Bad plug-in name passed to LF_AddToCommandQueue!";
  struct Case {
    int32_t type;
    const char* file;
    uint32_t creator;
    const char* plugin;
    int32_t result;
    // Boxes in the order shown. An unknown type ends the checks at once, but a bad creator does
    // not keep the file name from being checked, so type 7 with neither gives 1040 and then 1020.
    std::vector<std::string> boxes;
  } cases[] = {
      {10, "a.prc", kQLQF, nullptr, 0, {e1010}},
      {0, nullptr, kQLQF, nullptr, 0, {e1010}},
      {6, nullptr, 0, nullptr, 1, {}},
      {6, longName.c_str(), 0, nullptr, 0, {e1020}},
      {7, nullptr, 0, nullptr, 0, {e1040, e1020}},
      {8, "t.mdb", 0, "PdbBridge.dll", 0, {e1040}},
      {1, "", kQLQF, nullptr, 0, {e1020}},
      {2, longName.c_str(), kQLQF, nullptr, 0, {e1020}},  // refused, never cut
      {3, "t.mdb", kQLQF, "../evil.dll", 0, {e1060}},
      {4, "t.mdb", kQLQF, "sub/Bridge.dll", 0, {e1060}},
      {8, "t.mdb", 0x484E5A37, longPlugin.c_str(), 0, {e1060}},
      {7, "a.prc", 0x484E5A37, "../ignored", 1, {}},  // types without a plug-in do not read it
      {3, "t.mdb", kQLQF, nullptr, 1, {}},
      {9, fitting.c_str(), 0, nullptr, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    sink_.Clear();
    EXPECT_EQ(LF_AddToCommandQueueEx(c.type, c.file, c.creator, c.plugin, 0, 1, 0), c.result);
    EXPECT_EQ(lodetest::Texts(sink_), c.boxes);
  }
  // Just the four accepted rows, types 6, 7, 3 and 9, may come out, in push order; a refused push
  // leaves nothing behind.
  Popped p;
  ASSERT_TRUE(Pop(p));
  EXPECT_EQ(p.type, 6);
  EXPECT_EQ(p.file, "");
  ASSERT_TRUE(Pop(p));
  EXPECT_EQ(p.type, 7);
  EXPECT_EQ(p.plugin, nullptr);
  ASSERT_TRUE(Pop(p));
  EXPECT_EQ(p.type, 3);
  // Type 3 uses a plug-in, so a missing name comes back as an empty string, unlike the null of
  // type 7.
  ASSERT_NE(p.plugin, nullptr);
  EXPECT_STREQ(p.plugin, "");
  ASSERT_TRUE(Pop(p));
  EXPECT_EQ(p.type, 9);
  EXPECT_EQ(p.file, std::string(259, 'n'));
  EXPECT_FALSE(Pop(p));
}

TEST_F(Queue, TakesEveryFieldAndKeepsThePluginNameAfterTheSlotIsReused) {
  ASSERT_EQ(LF_AddToCommandQueueEx(8, "/x/ItemList.MDB", 0x484E5A37, "PdbBridge.dll", 1, 2, 3), 1);
  Popped p;
  ASSERT_TRUE(Pop(p));
  EXPECT_EQ(p.type, 8);
  EXPECT_EQ(p.file, "/x/ItemList.MDB");
  EXPECT_EQ(p.creator, 0x484E5A37u);
  EXPECT_EQ(p.flags, 1);
  EXPECT_EQ(p.major, 2);
  EXPECT_EQ(p.minor, 3);
  // Kept as a bare pointer, not copied, to show that the name outlives the slot it came from.
  const char* first = p.plugin;
  ASSERT_NE(first, nullptr);
  // The queue is empty again, so the next push fills the same slot.
  ASSERT_EQ(LF_AddToCommandQueueEx(4, "/x/AddTo.MDB", 0x484E5A37, "Other.dll", 0, 1, 0), 1);
  EXPECT_STREQ(first, "PdbBridge.dll");

  // The short form: the kit's creator and bridge; a small buffer is cut but
  // the command still leaves the queue.
  ASSERT_EQ(LF_AddToCommandQueue(3, "/x/table.mdb"), 1);
  int32_t type = 0;
  // Takes the type 4 command pushed above; a null buffer drops the file name but still removes the
  // command.
  ASSERT_EQ(LF_GetNextCommand(&type, nullptr, 0), 1);
  EXPECT_EQ(type, 4);
  uint32_t creator = 0;
  const char* plugin = nullptr;
  char small[5];
  ASSERT_EQ(LF_GetNextCommandEx(&type, small, sizeof small, &creator, &plugin, nullptr, nullptr, nullptr), 1);
  EXPECT_STREQ(small, "/x/t");
  EXPECT_EQ(creator, kQLQF);
  EXPECT_STREQ(plugin, "PdbBridge.dll");
  EXPECT_EQ(LF_GetNextCommand(nullptr, nullptr, 0), 0);
}

TEST_F(Queue, RingHoldsFiveHundredTwelveAndRestartsWhenEmpty) {
  lf::SharedLayout* b = lf::Block();
  ASSERT_NE(b, nullptr);
  // Moves the write index away from 0, so that the restart below can be seen.
  for (int i = 0; i < 37; ++i) ASSERT_EQ(LF_AddToCommandQueue(5, "t"), 1);
  for (int i = 0; i < 37; ++i) {
    int32_t type;
    ASSERT_EQ(LF_GetNextCommand(&type, nullptr, 0), 1);
  }
  // -1 marks an empty ring. The write index stays at 37 until the next push, which starts again at
  // slot 0 and leaves it at 1.
  EXPECT_EQ(b->readIndex, -1);
  EXPECT_EQ(b->writeIndex, 37);
  ASSERT_EQ(LF_AddToCommandQueue(5, "t"), 1);
  EXPECT_EQ(b->readIndex, 0);
  EXPECT_EQ(b->writeIndex, 1);

  for (int i = 1; i < 512; ++i) ASSERT_EQ(LF_AddToCommandQueue(1, ("f" + std::to_string(i)).c_str()), 1) << i;
  sink_.Clear();
  EXPECT_EQ(LF_AddToCommandQueue(1, "overflow"), 0);
  EXPECT_EQ(sink_.Count(), 0u);  // full refuses silently
  int32_t type;
  char file[16];
  ASSERT_EQ(LF_GetNextCommand(&type, file, sizeof file), 1);
  EXPECT_EQ(type, 5);
  // The take freed slot 0, so this push wraps round into it. With 511 still waiting that makes 512
  // to drain, the wrapped one last.
  EXPECT_EQ(LF_AddToCommandQueue(1, "last"), 1);
  int taken = 0;
  std::string lastFile;
  while (LF_GetNextCommand(&type, file, sizeof file) == 1) {
    ++taken;
    lastFile = file;
  }
  EXPECT_EQ(taken, 512);
  EXPECT_EQ(lastFile, "last");
  EXPECT_EQ(b->readIndex, -1);
}

TEST_F(Queue, TextFieldsCutOrRefuseAndGettersReturnTheFullLength) {
  const std::string name(300, 'u');
  // A user name that is too long is cut to 259 characters and accepted, while the command file
  // name further down is refused: a shortened path would name another file.
  EXPECT_EQ(LF_SetUserName(name.c_str()), 1);
  char buf[8];
  // Returns the stored length whatever the buffer: 8 bytes receive 7 characters and the NUL, 1
  // byte just the NUL, a null pointer nothing.
  EXPECT_EQ(LF_GetUserName(buf, sizeof buf), 259);
  EXPECT_STREQ(buf, "uuuuuuu");
  char one[1] = {'x'};
  EXPECT_EQ(LF_GetUserName(one, 1), 259);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(LF_GetUserName(nullptr, 100), 259);
  EXPECT_EQ(LF_SetUserName(nullptr), 1);
  EXPECT_EQ(LF_GetUserName(buf, sizeof buf), 0);

  EXPECT_EQ(LF_SetCmdFilename("/data/Jane/ItemList.PDB"), 1);
  EXPECT_EQ(LF_GetCmdFilename(nullptr, 0), 23);
  // One character over the limit. The call returns 0 and also wipes the name set before, so no
  // stale path remains.
  EXPECT_EQ(LF_SetCmdFilename(std::string(260, 'c').c_str()), 0);
  EXPECT_EQ(LF_GetCmdFilename(nullptr, 0), 0);  // emptied, never cut

  EXPECT_EQ(LF_SetCmdType(9), 9);
  EXPECT_EQ(LF_SetUserID(-5), -5);
  EXPECT_EQ(LF_SetCreatorId(0x484E5A37), 0x484E5A37u);
  EXPECT_EQ(LF_SetHotSyncUserId(1001), 1001);
  EXPECT_EQ(LF_GetCmdType(), 9);
  EXPECT_EQ(LF_GetUserID(), -5);
  EXPECT_EQ(LF_GetCreatorId(), 0x484E5A37u);
  EXPECT_EQ(lf::HotSyncUserId(), 1001);
}

TEST_F(Queue, ACommandQueuedByOneProcessIsTakenByAnother) {
  ASSERT_EQ(LF_AddToCommandQueueEx(8, "/x/Compare.MDB", 0x484E5A37, "PdbBridge.dll", 0, 1, 0), 1);
  pid_t child = lodetest::Spawn([] {
    Popped p;
    // Exit code 1 means the wrong command arrived, 2 that the child's own push failed.
    if (!Pop(p) || p.type != 8 || p.file != "/x/Compare.MDB" || std::string(p.plugin) != "PdbBridge.dll") return 1;
    LF_SetUserName("Jane");
    return LF_AddToCommandQueue(5, "from the child") == 1 ? 0 : 2;
  });
  ASSERT_EQ(lodetest::Reap(child), 0);
  char name[16];
  LF_GetUserName(name, sizeof name);
  EXPECT_STREQ(name, "Jane");
  Popped p;
  ASSERT_TRUE(Pop(p));
  EXPECT_EQ(p.file, "from the child");

  // The segment as another tool sees it.
  if (kittest::HaveTool("xxd")) {
    std::string dump = kittest::Run("xxd -p -l 4 /dev/shm" + env_.shmName());
    EXPECT_EQ(dump, "4c465353\n");  // "LFSS"
  }
}

TEST_F(Queue, ProducersInSeveralProcessesLoseNothing) {
  // 1200 pushes into 512 slots make the ring wrap, and may fill it when the consumer lags.
  constexpr int kProducers = 3, kEach = 400;
  std::vector<pid_t> children;
  for (int k = 0; k < kProducers; ++k) {
    children.push_back(lodetest::Spawn([k] {
      for (int i = 0; i < kEach;) {
        std::string file = std::to_string(k) + ":" + std::to_string(i);
        // i advances only after an accepted push, so a refusal repeats the same number and leaves
        // no gap.
        if (LF_AddToCommandQueue(5, file.c_str()) == 1) {
          ++i;
        } else {
          ::sched_yield();  // full: the consumer is behind
        }
      }
      return 0;
    }));
  }
  // Kept per producer, since the interleaving of the three is not fixed. A new key starts at 0,
  // the first number sent.
  std::map<int, int> next;  // producer -> next sequence number expected
  int received = 0;
  while (received < kProducers * kEach) {
    int32_t type;
    char file[32];
    if (LF_GetNextCommand(&type, file, sizeof file) != 1) {
      ::sched_yield();
      continue;
    }
    // For "2:17" stoi stops at the colon and gives 2; the text after the colon gives 17.
    int producer = std::stoi(file);
    int seq = std::stoi(std::string(file).substr(std::string(file).find(':') + 1));
    ASSERT_EQ(seq, next[producer]) << "producer " << producer;  // each once, in its order
    next[producer] = seq + 1;
    ++received;
  }
  for (pid_t pid : children) EXPECT_EQ(lodetest::Reap(pid), 0);
  int32_t type;
  EXPECT_EQ(LF_GetNextCommand(&type, nullptr, 0), 0);
}

TEST_F(Queue, AProcessKilledHoldingTheLockBlocksNobody) {
  lodetest::Signal locked;
  pid_t child = lodetest::Spawn([&] {
    lf::SharedLayout* b = lf::Block();
    lf::BlockLock lock(b);
    locked.Send();
    ::pause();
    return 0;
  });
  // Without this wait the kill could strike before the lock is taken, and nothing would be tested.
  ASSERT_EQ(locked.Wait(), '!');
  ::kill(child, SIGKILL);
  // -1 confirms death by signal; after it the push below must get the lock that the child did not
  // give back.
  EXPECT_EQ(lodetest::Reap(child), -1);
  EXPECT_EQ(LF_AddToCommandQueue(5, "after"), 1);
  int32_t type;
  EXPECT_EQ(LF_GetNextCommand(&type, nullptr, 0), 1);
}

TEST_F(Queue, TheBlockStartsOverOnlyWhenTheLastProcessLeaves) {
  ASSERT_EQ(LF_AddToCommandQueue(5, "kept"), 1);
  lodetest::Signal attached, done;
  pid_t child = lodetest::Spawn([&] {
    lf::Block();  // re-attaches on a description of its own
    attached.Send();
    done.Wait();
    return 0;
  });
  ASSERT_EQ(attached.Wait(), '!');
  // The child is still attached, so leaving and coming back must find the old queue.
  lf::DetachBlock();
  ASSERT_NE(lf::Block(), nullptr);
  int32_t type;
  char file[16];
  EXPECT_EQ(LF_GetNextCommand(&type, file, sizeof file), 1);  // the child kept the block alive
  EXPECT_STREQ(file, "kept");
  ASSERT_EQ(LF_AddToCommandQueue(5, "dropped"), 1);
  done.Send();
  ASSERT_EQ(lodetest::Reap(child), 0);
  // Now the child has exited, so this detach leaves the block without users and the next attach
  // resets it.
  lf::DetachBlock();
  ASSERT_NE(lf::Block(), nullptr);
  EXPECT_EQ(LF_GetNextCommand(&type, nullptr, 0), 0);  // alone: started over
  EXPECT_EQ(lf::Block()->readIndex, -1);
}

TEST(QueueBlock, ASegmentOpenToOthersOrInUseWithAnotherLayoutIsRefusedOnce) {
  hotsync_test::HotSyncEnv env;
  KitRecordingSink sink;
  // With umask 0 the segment gets mode 0644 exactly, whatever umask the test was started under.
  mode_t old = ::umask(0);
  int fd = ::shm_open(env.shmName().c_str(), O_RDWR | O_CREAT, 0644);
  ::umask(old);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(LF_AddToCommandQueue(5, "x"), 0);
  EXPECT_EQ(LF_GetUserName(nullptr, 0), 0);
  int refused = 0;
  for (const std::string& t : lodetest::Texts(sink)) {
    if (t.rfind("Lodestar Forms DLL Error 1070: Couldn't attach the shared session block!\n", 0) == 0) {
      ++refused;
      EXPECT_NE(t.find("mode 0644"), std::string::npos) << t;
    }
  }
  EXPECT_EQ(refused, 1);
  ::close(fd);
}

TEST(QueueBlock, ALayoutInUseByAnotherProcessIsRefusedAndReplacedOnceItLeaves) {
  hotsync_test::HotSyncEnv env;
  KitRecordingSink sink;
  lodetest::Signal ready, done;
  // Another process holds the segment with a different layout.
  pid_t other = lodetest::Spawn([&] {
    int fd = ::shm_open(env.shmName().c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ::ftruncate(fd, sizeof(lf::SharedLayout)) != 0) return 1;
    auto* b = static_cast<lf::SharedLayout*>(
        ::mmap(nullptr, sizeof(lf::SharedLayout), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    // The magic and the size are right, so the refusal must come from the version.
    std::memcpy(b->magic, "LFSS", 4);
    b->version = 2;
    struct flock fl{};
    // A shared lock on the single byte at offset 1 marks the segment as in use. It belongs to the
    // open file description, so it lasts until the child exits and its descriptor closes.
    fl.l_type = F_RDLCK;
    fl.l_start = 1;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) return 2;
    ready.Send();
    done.Wait();
    return 0;
  });
  ASSERT_EQ(ready.Wait(), '!');
  EXPECT_EQ(lf::Block(), nullptr);
  ASSERT_GE(sink.Count(), 1u);
  EXPECT_NE(sink.Boxes()[0].text.find("layout 2 in use"), std::string::npos) << sink.Boxes()[0].text;
  done.Send();
  ASSERT_EQ(lodetest::Reap(other), 0);
  // With the other process gone, a detach and a new attach find nobody using the segment, and
  // version 1 replaces version 2.
  lf::DetachBlock();
  lf::SharedLayout* b = lf::Block();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->version, 1);
}
