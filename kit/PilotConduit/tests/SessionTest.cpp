// One HotSync of the conduit over fakes: the session's notices, log lines
// and result for the cases of a handheld and a queue; the loading of the
// HotSync libraries; the entry points.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "FakeLodeServices.h"
#include "StoreTable.h"
#include "conduit_log.h"
#include "file_backend.h"
#include "hotsync_libraries.h"
#include "install_switch.h"
#include "kit/ByteOrder.h"
#include "kit/KitTestSupport.h"
#include "kit/RecordingSink.h"
#include "session.h"
#include "sync_table.h"

namespace lodeconduit {
namespace {

struct LogEntry {
  int32_t activity;
  int32_t flag;
  std::string text;
  bool operator==(const LogEntry&) const = default;
};
// GoogleTest finds this operator by argument-dependent lookup and prints the entries of a mismatch
// as text; without it they would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const LogEntry& e) {
  return os << "{" << e.activity << "," << e.flag << ",\"" << e.text << "\"}";
}

// Global because RecordLine is a plain function with no context argument. SetUp empties it, so no
// test sees the lines of another.
std::vector<LogEntry> g_log;
int32_t RecordLine(const char* text, int32_t activity, int32_t flag) {
  g_log.push_back({activity, flag, text});
  return 0;
}

// Libraries that "load" by binding the store table and the line recorder.
class FakeLibraries : public HotSyncLibraries {
 public:
  // Fills the two process-wide slots through which conduit code reaches the log and the handheld.
  // A refused load still counts in loads, but leaves both slots as they were.
  bool Load() override {
    ++loads;
    if (!loadable) return false;
    LogAddEntrySlot() = RecordLine;
    LiveSyncTable() = StoreTable();
    return true;
  }
  // Undoes both bindings, so a test can tell from the empty slots that the session unloaded its
  // libraries.
  void Unload() override {
    LogAddEntrySlot() = nullptr;
    ClearLiveSyncTable();
  }
  bool loadable = true;
  int loads = 0;
};

// A handheld with the runtime's database, whose directory block the case chooses.
class SessionTest : public ::testing::Test {
 protected:
  // The folder must exist before the store attaches to it. The functions of StoreTable use g_store
  // without a null check, so it has to be set before a session runs; TearDown clears it because
  // the store dies with the fixture.
  void SetUp() override {
    g_log.clear();
    std::string error;
    ASSERT_TRUE(simhandheld::InitFolder(tmp.path() + "/hh", {"Jane", 1001}, error));
    ASSERT_EQ(store.Attach(tmp.path() + "/hh"), 0);
    g_store = &store;
  }
  void TearDown() override { g_store = nullptr; }

 public:
  // Creates the runtime's database with a directory block: signature at 0, version at 4, user id
  // at 6, the rest zero. These fields end at byte 10, so a smaller block stays all zeros. Public
  // because the lambdas of a case call it through a SessionTest reference, and a derived test may
  // not reach a protected member that way.
  void PutDirectory(uint16_t version, uint32_t userId, size_t size = 26) {
    SyncCreateRequest req{};
    std::strcpy(req.name, kRuntimeDbName);
    req.type = PalmFourCC("LFDR");
    // An ASSERT in a helper returns from the helper only; the calling test goes on with its
    // failure recorded.
    ASSERT_EQ(store.CreateDB(&req), 0);
    std::vector<uint8_t> block(size, 0);
    if (size >= 10) {
      std::memcpy(block.data(), "LFDR", 4);
      PalmStore16(block.data() + 4, version);
      PalmStore32(block.data() + 6, userId);
    }
    SyncAppInfoRequest info{};
    info.requested = static_cast<uint16_t>(size);
    info.data = block.data();
    ASSERT_EQ(store.WriteAppInfo(req.handle, &info), 0);
    ASSERT_EQ(store.CloseDB(req.handle), 0);
  }

 protected:
  void Queue(int32_t type, const std::string& file = "/tmp/x.mdb") {
    QueuedCommand c;
    c.type = type;
    c.file = file;
    c.creator = PalmFourCC("HNZ7");
    lode.queue.push_back(c);
  }
  // Each call builds a new session, so whatever carries over from one run to the next sits in the
  // fakes, the store or process-wide state.
  int32_t RunSession() {
    HotSyncProperties props{};
    std::strcpy(props.user_name, "Desk User");
    props.creator = PalmFourCC("HNZ7");
    ConduitSession session(libs);
    return session.Run(&props);
  }

  kittest::TempDir tmp;
  simhandheld::Store store;
  FakeLodeServices lode;
  FakeLibraries libs;
  KitRecordingSink sink;
};

using Notices = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(SessionTest, AnEmptyQueueStartsAndFinishes) {
  PutDirectory(0x0102, 4242);
  EXPECT_EQ(RunSession(), 0);
  EXPECT_EQ(lode.notices, (Notices{{kSyncStarted, 0}, {kSyncFinished, 1}}));
  EXPECT_EQ(g_log, (std::vector<LogEntry>{{19, 0, ""}, {20, 0, "Lodestar Forms EE"}}));
  EXPECT_EQ(lode.userName, "Desk User");
  // Two user ids are in play: 4242 comes from the runtime's directory block, 1001 further down
  // from the handheld user given to InitFolder.
  EXPECT_EQ(lode.userId, 4242);
  EXPECT_EQ(lode.creator, PalmFourCC("HNZ7"));
  // The handheld's HotSync id while commands run, 0 afterwards.
  EXPECT_EQ(lode.hotSyncUserIds, (std::vector<int32_t>{1001, 0}));
  // The slots are empty once the session is over.
  EXPECT_EQ(LogAddEntrySlot(), nullptr);
  EXPECT_EQ(LiveSyncTable().OpenDB, nullptr);
}

TEST_F(SessionTest, WithoutTheRuntimeNoCommandRuns) {
  struct Case {
    const char* title;
    std::function<void(SessionTest&)> handheld;
    // How many message boxes are expected: a handheld without the runtime's database ends quietly,
    // a block that is too short shows an error.
    size_t boxes;
  };
  const Case cases[] = {
      {"no runtime database", [](SessionTest&) {}, 0},
      {"a directory block of 20 bytes", [](SessionTest& t) { t.PutDirectory(0x0102, 1, 20); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Every case starts from a handheld without databases. The store lets go of the folder before
    // its files are deleted and then attaches anew.
    store.Detach();
    std::filesystem::remove_all(tmp.path() + "/hh/db");
    ASSERT_EQ(store.Attach(tmp.path() + "/hh"), 0);
    c.handheld(*this);
    g_log.clear();
    lode.notices.clear();
    sink.Clear();
    // The previous case leaves its command in the queue on purpose; without this the size checked
    // below would be 2 in the second case.
    lode.queue.clear();
    Queue(6);
    EXPECT_EQ(RunSession(), kSessionFailed);
    // No kSyncStarted comes before it: the session gives up before announcing a start.
    EXPECT_EQ(lode.notices, (Notices{{kSyncFinished, 0}}));
    EXPECT_EQ(g_log, (std::vector<LogEntry>{{19, 0, ""}, {21, 0, "Lodestar Forms EE"}}));
    EXPECT_EQ(lode.queue.size(), 1u);  // kept for the next HotSync
    ASSERT_EQ(sink.Count(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(sink.LastText(), "Error 1120: Could not read application directory info block from handheld.");
    }
  }
}

TEST_F(SessionTest, DirectoryVersionDecidesTheUserId) {
  // 257 is 0x0101, one below the 0x0102 that passes the id on in the first test. With it the
  // session reports user id 0, although the block holds 4242.
  PutDirectory(257, 4242);
  EXPECT_EQ(RunSession(), 0);
  EXPECT_EQ(lode.userId, 0);
  // A longer block reads as its first 26 bytes.
  store.DeleteDB(kRuntimeDbName, 0);
  PutDirectory(0x0200, 77, 40);
  EXPECT_EQ(RunSession(), 0);
  EXPECT_EQ(lode.userId, 77);
}

TEST_F(SessionTest, CommandsRunOneByOneAndEachResultIsBroadcast) {
  PutDirectory(0x0102, 1);
  lode.installResult = 1;
  // One slash and 259 letters make 260 characters, a name the session refuses.
  const std::string longFile = "/" + std::string(259, 'f');
  Queue(6);
  Queue(0);
  Queue(2);
  Queue(5);
  Queue(12);
  Queue(-3);
  Queue(9, "/tmp/Runtime.prc");
  Queue(1, "/tmp/app.pda");
  Queue(3, longFile);
  Queue(6);
  // Failures do not stop the queue: the last command, 6, still succeeds after seven others have
  // failed, yet the session as a whole reports failure.
  EXPECT_EQ(RunSession(), kSessionFailed);
  // Ten commands give ten notices of kind 3 between the start and the finish, in queue order. The
  // second value is 1 for both commands of type 6 and for type 9, and 0 for the rest.
  EXPECT_EQ(lode.notices, (Notices{{1, 0}, {3, 1}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 1}, {3, 0}, {3, 0},
                                   {3, 1}, {2, 0}}));
  EXPECT_TRUE(lode.queue.empty());
  EXPECT_EQ(lode.installed, std::vector<std::string>{"/tmp/Runtime.prc"});
  // The commands that succeed add no line here. Type 1 adds two, one from the installer and one
  // from the session; the other failures add one each.
  const std::vector<LogEntry> expected = {
      {19, 0, ""},
      {-1, 0, "Lode. Forms: Bad command code in command file."},
      {-1, 0, "Lode. Forms: DeletePilotApp not implemented."},
      {-1, 0, "Lode. Forms: DeletePilotTable not implemented."},
      {-1, 0, "Lode. Forms: Bad command code in command file."},
      {-1, 0, "Lode. Forms: Bad command code in command file."},
      // The application file is missing: the installer logs its failure first.
      {-1, 0, "Copy app \"\" to Handheld - FAILED"},
      {-1, 1, "  -- Downloading of app /tmp/app.pda to handheld failed."},
      {-1, 1, "  -- Downloading of table " + longFile + " to handheld failed."},
      {21, 0, "Lodestar Forms EE"},
  };
  EXPECT_EQ(g_log, expected);
  // The refused file never reached the shared state.
  EXPECT_NE(lode.cmdFile, longFile);
  // The last command queued has type 6, so the shared state goes on following the commands after a
  // refusal.
  EXPECT_EQ(lode.cmdType, 6);
}

TEST_F(SessionTest, ASessionPutsTheHandheldAndItsLogBackAfterAFileCommand) {
  PutDirectory(0x0102, 1);
  lode.cmdFile = tmp.path() + "/app.pda";
  // The file is missing, so the command returns 0, but it leaves the file backend selected. That
  // is the state the session has to undo.
  EXPECT_EQ(DispatchCommand(10, lode.cmdFile, PalmFourCC("QLQF"), "", 0, 1, 0), 0);
  // Compares addresses: what matters is which table is current, not whether two tables have equal
  // contents.
  EXPECT_EQ(&CurrentSyncTable(), &PdbFileBackendTable());
  const size_t boxes = sink.Count();  // the missing file's error and failure line
  EXPECT_EQ(RunSession(), 0);
  EXPECT_EQ(g_log.size(), 2u);  // the session's lines reached the log, not "PDB FILE" boxes
  EXPECT_EQ(sink.Count(), boxes);
  EXPECT_EQ(&CurrentSyncTable(), &LiveSyncTable());
}

TEST_F(SessionTest, LibrariesThatDoNotLoadEndTheSessionSilently) {
  libs.loadable = false;
  Queue(6);
  EXPECT_EQ(RunSession(), kSessionFailed);
  // Without libraries there is no log to write to, and no notice is sent either, so the return
  // value is the only sign. The command stays queued.
  EXPECT_TRUE(lode.notices.empty());
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(lode.queue.size(), 1u);
}

// The real loading from a HotSync folder.
class LibraryFolderTest : public ::testing::Test {
 protected:
  // Puts a built library into the temporary folder under the name the loader looks for, so each
  // test decides what the folder offers. Needs TB_PLUGIN_DIR in the environment.
  void Link(const char* from, const char* as) {
    std::filesystem::create_symlink(std::string(std::getenv("TB_PLUGIN_DIR")) + "/" + from, tmp.path() + "/" + as);
  }
  kittest::TempDir tmp;
  FakeLodeServices lode;
  KitRecordingSink sink;
};

TEST_F(LibraryFolderTest, LoadsBindsAndEmptiesTheSlots) {
  Link("Sync20.so", "Sync20.so");
  Link("HsLog20.so", "HsLog20.so");
  Link("Cmds21.so", "Cmds20.so");  // the older command library stands in
  lode.hotSyncDir = tmp.path();
  DlopenHotSyncLibraries libs;
  ASSERT_TRUE(libs.Load());
  EXPECT_EQ(sink.Count(), 0u);  // Cmds21 is not there: its fallback loads, silently
  EXPECT_NE(LogAddEntrySlot(), nullptr);
  EXPECT_NE(LiveSyncTable().ReadOpenDbInfo, nullptr);
  libs.Unload();
  EXPECT_EQ(LogAddEntrySlot(), nullptr);
  EXPECT_EQ(LiveSyncTable().OpenDB, nullptr);
}

TEST_F(LibraryFolderTest, FailuresShowTheirBoxes) {
  {
    SCOPED_TRACE("a Sync Manager without one of its names");
    Link("HsLog20.so", "HsLog20.so");
    Link("Cmds21.so", "Cmds21.so");
    // The log library under the Sync Manager's name can be opened but lacks its functions, so the
    // failure comes from looking up a name, not from opening a file.
    Link("HsLog20.so", "Sync20.so");
    lode.hotSyncDir = tmp.path();
    DlopenHotSyncLibraries libs;
    EXPECT_FALSE(libs.Load());
    EXPECT_EQ(sink.LastText(), "Error explicitly loading HotSync Dlls");
    EXPECT_EQ(LogAddEntrySlot(), nullptr);
    // Called although Load failed, so Unload has to cope with libraries that were loaded only in
    // part.
    libs.Unload();
  }
  {
    SCOPED_TRACE("no HotSync folder: the default, missing, once per library tried");
    sink.Clear();
    lode.hotSyncDir.clear();
    const std::string missing = tmp.path() + "/nowhere";
    // Points the default folder at a path that does not exist, so the outcome does not depend on
    // the machine. It is unset right after Load, to keep it from later tests.
    setenv("LODESTAR_HOTSYNC_DEFAULT_DIR", missing.c_str(), 1);
    DlopenHotSyncLibraries libs;
    EXPECT_FALSE(libs.Load());
    unsetenv("LODESTAR_HOTSYNC_DEFAULT_DIR");
    // One box for each name tried, Sync20, HsLog20, Cmds21 and its fallback Cmds20, and one for
    // the failure as a whole: 4 + 1 = 5.
    ASSERT_EQ(sink.Count(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sink.Boxes()[i].text, "Cannot find: " + missing);
    EXPECT_EQ(sink.Boxes()[4].text, "Error explicitly loading HotSync Dlls");
    EXPECT_EQ(sink.Boxes()[4].title, "Lodestar Forms Conduit Error");
  }
}

// The entry points, through the built module.
class EntryPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves every function at once, so an undefined one fails here and not in the
    // middle of a test. RTLD_LOCAL keeps the module's symbols from being used to resolve other
    // libraries.
    handle = dlopen((std::string(std::getenv("TB_PLUGIN_DIR")) + "/LodeConduit.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
  }
  void TearDown() override { dlclose(handle); }
  // T comes from decltype of the declared function, so the calls are checked against the header's
  // signature. A missing symbol gives null, which the test rules out before it calls anything.
  template <typename T>
  T Get(const char* name) {
    return reinterpret_cast<T>(dlsym(handle, name));
  }
  void* handle = nullptr;
};

TEST_F(EntryPoints, NameVersionInfoAndConfiguration) {
  auto name = Get<decltype(&GetConduitName)>("GetConduitName");
  auto info = Get<decltype(&GetConduitInfo)>("GetConduitInfo");
  auto configure = Get<decltype(&ConfigureConduit)>("ConfigureConduit");
  ASSERT_TRUE(name && info && configure && Get<void*>("OpenConduit") && Get<void*>("PdbFileWriteTable") &&
              Get<void*>("PdbFileWriteDocument"));
  EXPECT_EQ(Get<decltype(&GetConduitVersion)>("GetConduitVersion")(), 0x0101u);

  char buf[32];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(name(buf, 0x10005), 0);  // the low 16 bits: 5 bytes of room
  // Four letters and the terminator fill the 5 bytes; the sixth must still be the 'x' of the
  // memset.
  EXPECT_EQ(std::string(buf, 6), std::string("Lode\0x", 6));
  EXPECT_EQ(name(buf, 0x10000), 0);  // no room: nothing written
  // This 'L' is left from the call before, which shows that the call with no room did not even
  // write a terminator.
  EXPECT_EQ(buf[0], 'L');
  EXPECT_EQ(name(nullptr, 10), 0);

  const int dummy = 0;
  // The product name takes 17 characters and a NUL, 18 bytes, and a size of exactly 18 is still
  // refused. Type 1 works without an input pointer, but turns down a size of 8 where it takes 4.
  // Type 2 gives a code of its own.
  const struct {
    int32_t type;
    const void* in;
    bool out;
    uint32_t size;
    int32_t result;
    const char* written;
  } cases[] = {
      {0, &dummy, true, 32, 0, "Lodestar Forms EE"},
      {0, &dummy, true, 18, 0x1073, nullptr},
      {0, nullptr, true, 32, 0x1073, nullptr},
      {0, &dummy, false, 32, 0x1073, nullptr},
      {1, nullptr, true, 4, 0, "\x00\x06"},
      {1, nullptr, true, 8, 0x1073, nullptr},
      {2, &dummy, true, 32, 0x1070, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    std::memset(buf, 'x', sizeof buf);
    uint32_t size = c.size;
    EXPECT_EQ(info(c.type, c.in, c.out ? buf : nullptr, &size), c.result);
    if (c.written != nullptr) {
      // The version begins with a zero byte, so strlen would give 0; two bytes are compared
      // instead. For the name the terminator is included.
      EXPECT_EQ(std::memcmp(buf, c.written, c.type == 1 ? 2 : std::strlen(c.written) + 1), 0);
    } else {
      EXPECT_EQ(buf[0], 'x');
    }
  }
  EXPECT_EQ(info(0, &dummy, buf, nullptr), 0x1073);

  HotSyncPreference preference;
  // Filled with 0xAB so that the 1 and the 0 found below must have been written by the call.
  // Reading them at fixed offsets also checks the layout of the structure.
  std::memset(&preference, 0xAB, sizeof preference);
  EXPECT_EQ(configure(&preference), 0);
  uint32_t at516 = 0, at520 = 0;
  std::memcpy(&at516, reinterpret_cast<uint8_t*>(&preference) + 516, 4);
  std::memcpy(&at520, reinterpret_cast<uint8_t*>(&preference) + 520, 4);
  EXPECT_EQ(at516, 1u);
  EXPECT_EQ(at520, 0u);
}

}  // namespace
}  // namespace lodeconduit
