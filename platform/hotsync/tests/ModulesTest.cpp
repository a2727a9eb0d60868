// The stand-in modules as a conduit meets them: Sync20.so's exports and its
// one state per process, HsLog20.so's log lines, Cmds21.so loading, and the
// simhandheld tool.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "HandheldTestSupport.h"
#include "hotsync/hslog_api.h"
#include "hotsync/sync_api.h"

namespace {

std::string Plugin(const char* name) { return std::string(std::getenv("TB_PLUGIN_DIR")) + "/" + name; }

// Owns one dlopen reference. RTLD_NOW resolves functions at once, so a library with an unresolved
// one gives a null handle here rather than a crash at a later call; RTLD_LOCAL keeps its names out
// of the lookups of other libraries.
struct Module {
  explicit Module(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~Module() {
    if (handle) dlclose(handle);
  }
  template <typename T>
  T Get(const char* name) const {
    // The caller supplies the type and nothing checks it, so the tests take it from the header's
    // declaration with decltype.
    return reinterpret_cast<T>(dlsym(handle, name));
  }
  void* handle;
};

TEST(Sync20Module, ExportsEveryNameAndHoldsOneStatePerProcess) {
  Module first(Plugin("Sync20.so"));
  ASSERT_NE(first.handle, nullptr) << dlerror();
  for (const char* name : {"SyncOpenDB", "SyncDeleteDB", "SyncCreateDB", "SyncCloseDB", "SyncWriteRec",
                           "SyncWriteDBAppInfoBlock", "SyncReadUserID", "SyncResetSyncFlags", "SyncGetDBRecordCount",
                           "SyncPurgeDeletedRecs", "SyncReadDBAppInfoBlock", "SyncReadRecordByIndex",
                           "SyncYieldCycles", "SyncReadOpenDbInfo", "SimSync_Attach", "SimSync_Detach",
                           "SimSync_LastError", "SimSync_InstallFile", "SimSync_CountCreator", "SimSync_YieldCount",
                           "SimSync_SetClock"}) {
    // dlsym looks for the plain name, so an export that lost its C linkage would fail here even if
    // the function were there.
    EXPECT_NE(first.Get<void*>(name), nullptr) << name;
  }
  kittest::TempDir tmp;
  const std::string dir = tmp.path() + "/hh";
  ASSERT_EQ(kittest::Run("'" SIMHANDHELD_TOOL "' init '" + dir + "' 'Jane Doe' 42"), "");

  auto attach = first.Get<decltype(&SimSync_Attach)>("SimSync_Attach");
  auto detach = first.Get<decltype(&SimSync_Detach)>("SimSync_Detach");
  auto lastError = first.Get<decltype(&SimSync_LastError)>("SimSync_LastError");
  // The refused attaches must leave the module detached, or the good one below would answer
  // SYNC_ERR_ALREADY_OPEN.
  EXPECT_EQ(attach(nullptr), SYNC_ERR_BAD_ARGUMENT);
  EXPECT_EQ(attach((tmp.path() + "/none").c_str()), SYNC_ERR_NOT_FOUND);
  EXPECT_NE(std::string(lastError()), "");
  ASSERT_EQ(attach(dir.c_str()), 0);
  EXPECT_EQ(attach(dir.c_str()), SYNC_ERR_ALREADY_OPEN);

  // A second dlopen of the same file (as a conduit does) sees the host's state.
  Module second(Plugin("Sync20.so"));
  // dlopen gives the same handle for a file that is already loaded and only raises its reference
  // count, hence one set of static data for host and conduit.
  ASSERT_EQ(second.handle, first.handle);
  SyncUserInfo user{};
  ASSERT_EQ(second.Get<decltype(&SyncReadUserID)>("SyncReadUserID")(&user), 0);
  EXPECT_STREQ(user.name, "Jane Doe");
  EXPECT_EQ(user.user_id, 42u);
  EXPECT_EQ(second.Get<decltype(&SyncReadUserID)>("SyncReadUserID")(nullptr), SYNC_ERR_BAD_ARGUMENT);
  auto yield = second.Get<decltype(&SyncYieldCycles)>("SyncYieldCycles");
  EXPECT_EQ(yield(10), 0);
  EXPECT_EQ(yield(10), 0);
  // Both yields went through the second handle, yet the first one counts them.
  EXPECT_EQ(first.Get<decltype(&SimSync_YieldCount)>("SimSync_YieldCount")(), 2u);
  detach();
  // The detach was called through the first handle and must end the session for the second as
  // well.
  EXPECT_EQ(second.Get<decltype(&SyncReadUserID)>("SyncReadUserID")(&user), SYNC_ERR_BAD_MODE);
}

TEST(HsLogModule, OneEscapedLinePerEntryInTheAttachedFile) {
  Module log(Plugin("HsLog20.so"));
  ASSERT_NE(log.handle, nullptr) << dlerror();
  auto add = log.Get<decltype(&LogAddEntry)>("LogAddEntry");
  auto attach = log.Get<decltype(&HsLog_Attach)>("HsLog_Attach");
  auto detach = log.Get<decltype(&HsLog_Detach)>("HsLog_Detach");
  ASSERT_TRUE(add && attach && detach);
  kittest::TempDir tmp;
  const std::string path = tmp.path() + "/HotSync.log";
  ASSERT_EQ(attach(path.c_str()), 0);
  // Fixes the zone for the local time in the log; tzset makes the C library take up the changed
  // variable.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(add("plain", 19, 0), 0);
  // The last argument asks for the time: with 1 the second column is filled, with 0 it stays empty
  // but its tab remains.
  EXPECT_EQ(add("a\\b\nc\rd\te", -1, 1), 0);
  EXPECT_EQ(add(nullptr, 21, 0), 0);
  detach();
  // The attach reports the errno value of the failed open, not a code of its own.
  EXPECT_EQ(attach((tmp.path() + "/no/such/folder/log").c_str()), ENOENT);

  const std::string text = kittest::ReadFile(path);
  std::vector<std::string> lines;
  // Collects only text that ends in a newline, so an entry missing its line end would make the
  // count fall short.
  for (size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1) {
    lines.push_back(text.substr(pos, end - pos));
  }
  ASSERT_EQ(lines.size(), 3u) << text;
  EXPECT_EQ(lines[0], "19\t\tplain");
  // "-1", a local time "YYYY-MM-DD HH:MM:SS", the text escaped.
  ASSERT_EQ(lines[1].size(), 3 + 19 + 1 + 13u) << lines[1];
  EXPECT_EQ(lines[1].substr(0, 3), "-1\t");
  // The time starts at offset 3, after "-1" and a tab. Its character 4 is the dash after the year
  // and character 13 the colon after the hour.
  EXPECT_EQ(lines[1][3 + 4], '-');
  EXPECT_EQ(lines[1][3 + 13], ':');
  // Skips the 19 characters of the time and a tab. The nine input characters become 13, since the
  // backslash, newline, return and tab each take two.
  EXPECT_EQ(lines[1].substr(3 + 20), "a\\\\b\\nc\\rd\\te");
  // A null text is logged as an empty one, not dropped.
  EXPECT_EQ(lines[2], "21\t\t");
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Cmds21Module, Loads) {
  Module cmds(Plugin("Cmds21.so"));
  EXPECT_NE(cmds.handle, nullptr) << dlerror();
}

TEST(SimHandheldTool, InitPutAndList) {
  kittest::TempDir tmp;
  const std::string dir = tmp.path() + "/hh", tool = SIMHANDHELD_TOOL;
  int status = -1;
  // The tool's exit codes differ: 2 for a call it cannot understand, here no command or an id that
  // is no number, and 1 for an operation that failed.
  kittest::Run("'" + tool + "' 2>/dev/null", &status);
  EXPECT_EQ(status, 2);
  kittest::Run("'" + tool + "' init '" + dir + "' Jane notanumber 2>/dev/null", &status);
  EXPECT_EQ(status, 2);
  kittest::Run("'" + tool + "' init '" + dir + "' Jane 7", &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(kittest::ReadFile(dir + "/user"), "name=Jane\nid=7\n");
  kittest::Run("'" + tool + "' put '" + dir + "' '" + tmp.path() + "/missing.pdb' 2>/dev/null", &status);
  EXPECT_EQ(status, 1);
  // Skips only what follows; the checks above have already run and count.
  if (!hstest::HavePalmPdb()) GTEST_SKIP() << "perl with Palm::PDB is not installed";
  // The record words reach the script as separate arguments, so "01 02 03" makes three one-byte
  // records, the 3 at the end of the listing.
  ASSERT_TRUE(hstest::PalmMake(tmp.path() + "/a.pdb", "LF-EE_SysHeap", "LFDR", "LFEE", "00", "01 02 03"));
  kittest::Run("'" + tool + "' put '" + dir + "' '" + tmp.path() + "/a.pdb'", &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(kittest::Run("'" + tool + "' list '" + dir + "'", &status), "LF-EE_SysHeap\tLFDR\tLFEE\t0x0000\t3\n");
  EXPECT_EQ(status, 0);
}

}  // namespace
