// The HotSync user list through LodeUtil and the user-list stand-in.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>

#include "HotSyncEnv.h"
#include "LodeTestSupport.h"
#include "kit/PluginLoader.h"
#include "lodeutil.h"
#include "registry.h"
#include "useredit.h"

namespace fs = std::filesystem;
using hotsync_test::EnvOptions;
using hotsync_test::HotSyncEnv;

// Drives the LF_ user calls over a data folder that HotSyncEnv sets up, checking both the records
// handed back and the text of users.lst. Adds, renames and deletes change a list in memory;
// LF_CommitUserChanges writes it to the file and LF_AbandonUserChanges reads it back from there.
// One test instead loads USEREDIT.so and calls its InitUserManager directly, to show which lists
// are refused at the start. The asserts here pin the byte layout of the two records.
static_assert(sizeof(LodeUserRecord) == 300 && offsetof(LodeUserRecord, name) == 4 &&
              offsetof(LodeUserRecord, folder) == 36 && offsetof(LodeUserRecord, flags) == 296);
// The two records agree up to the folder and then differ: the folder has 292 bytes here (36 to
// 328) but 260 in LodeUserRecord (36 to 296), so a folder can fit one and not the other.
static_assert(sizeof(PalmUserRec) == 336 && offsetof(PalmUserRec, name) == 4 && offsetof(PalmUserRec, folder) == 36 &&
              offsetof(PalmUserRec, flags) == 328);

namespace {

EnvOptions TwoUsers() {
  EnvOptions o;
  // The ids are out of numeric order on purpose: the walk must return list order, 1001 before 7.
  o.users = {{1001, "Jane", "Jane"}, {7, "Bob Lee", "Bob Lee"}};
  return o;
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  LodeUserRecord r;
  // The position of the walk is kept behind the calls, not in r, which is overwritten for each
  // user.
  for (int32_t ok = LF_FindFirstUser(&r, 0); ok != 0; ok = LF_FindNextUser(&r, 0))
    names.push_back(std::to_string(r.id) + " " + r.name + " @" + r.folder);
  return names;
}

using V = std::vector<std::string>;

}  // namespace

TEST(Users, WalkFindAddAndCommit) {
  HotSyncEnv env(TwoUsers());
  EXPECT_EQ(Names(), (V{"1001 Jane @Jane", "7 Bob Lee @Bob Lee"}));
  LodeUserRecord r;
  // Filled with a non-zero pattern so that the flags of 0 and the name's terminator below can only
  // come from the call.
  std::memset(&r, 0x55, sizeof r);
  ASSERT_EQ(LF_FindUserByID(7, &r, 0), 1);
  EXPECT_STREQ(r.name, "Bob Lee");
  EXPECT_EQ(r.flags, 0);
  EXPECT_EQ(LF_FindUserByID(8, &r, 0), 0);
  EXPECT_EQ(LF_FindUserByID(7, nullptr, 0), 0);

  struct Add {
    const char* name;
    int32_t ok;
    const char* folder;
  } adds[] = {
      {"jane", 0, ""},            // a name is unique ignoring case
      {"", 0, ""},
      {"Tab\there", 0, ""},
      {"Ann/Lee", 1, "Ann_Lee"},  // folders never leave the data folder
      {".hidden", 1, "_hidden"},
      {"ann_lee", 1, "ann_lee_2"},  // folders are unique ignoring case
  };
  // New ids continue from the highest one in the list, and a refused add uses none up: Ann/Lee
  // gets 1002, .hidden 1003 and ann_lee 1004.
  uint32_t id = 1001;
  for (const Add& a : adds) {
    SCOPED_TRACE(a.name);
    LodeUserRecord add{};
    std::strcpy(add.name, a.name);
    EXPECT_EQ(LF_AddUser(&add, 0), a.ok);
    if (a.ok == 0) continue;
    EXPECT_EQ(add.id, ++id);
    EXPECT_STREQ(add.folder, a.folder);
    // The folder is created by the add itself, before any commit.
    EXPECT_TRUE(fs::is_directory(env.userFolder(a.folder)));
  }
  LodeUserRecord longName{};
  std::memset(longName.name, 'L', sizeof longName.name);  // no terminator: cut to 31
  ASSERT_EQ(LF_AddUser(&longName, 0), 1);
  // The cut name is written back into the caller's record; without that terminator this read would
  // run on into the folder field.
  EXPECT_EQ(std::string(longName.name), std::string(31, 'L'));
  EXPECT_EQ(LF_AddUser(nullptr, 0), 0);

  EXPECT_EQ(LF_RenameUser(7, "Robert", 0), 1);
  // Must come before user 1001 is deleted: the name is refused only while Jane is still listed.
  EXPECT_EQ(LF_RenameUser(7, "JANE", 0), 0);
  EXPECT_EQ(LF_RenameUser(7, nullptr, 0), 0);
  EXPECT_EQ(LF_DeleteUser(1001, 0), 1);
  EXPECT_EQ(LF_DeleteUser(1001, 0), 0);
  // After the adds, the rename and the delete, the file still holds the two starting users.
  EXPECT_EQ(kittest::ReadFile(env.dataFolder() + "/users.lst"), "1001\t0\tJane\tJane\n7\t0\tBob Lee\tBob Lee\n");
  ASSERT_EQ(LF_CommitUserChanges(0), 1);
  std::string saved = kittest::ReadFile(env.dataFolder() + "/users.lst");
  // A rename changes the last field only; the folder stays Bob Lee, so the user's data is still
  // found.
  EXPECT_NE(saved.find("7\t0\tBob Lee\tRobert\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Jane"), std::string::npos) << saved;
  EXPECT_TRUE(fs::is_directory(env.userFolder("Jane")));  // a deleted user's folder stays

  // Abandoning restarts from the file: uncommitted changes are gone.
  EXPECT_EQ(LF_DeleteUser(7, 0), 1);
  int32_t error = 0;
  EXPECT_EQ(LF_AbandonUserChanges(&error), 1);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(LF_FindUserByID(7, &r, 0), 1);
  EXPECT_STREQ(r.name, "Robert");
}

TEST(Users, AbandonBeforeAnyUserCallReports4001) {
  // No user call comes before the abandon, so no list has been started.
  HotSyncEnv env;
  int32_t error = 0;
  EXPECT_EQ(LF_AbandonUserChanges(&error), 0);
  EXPECT_EQ(error, 4001);
  EXPECT_EQ(LF_AbandonUserChanges(nullptr), 0);
}

// Both length cases are one byte too long for PalmUserRec once the terminator is counted: 32
// characters for a 32-byte name, 292 for a 292-byte folder.
TEST(Users, AMalformedListNeverStartsSoItCannotBeCut) {
  struct Case {
    const char* name;
    std::string list;
  } cases[] = {
      {"bad number", "x1\t0\tJane\tJane\n"},
      {"name of 32 bytes", "1\t0\tJ\t" + std::string(32, 'n') + "\n"},
      {"folder of 292 bytes", "1\t0\t" + std::string(292, 'f') + "\tJane\n"},
      {"duplicate id", "1\t0\tA\tA\n1\t0\tB\tB\n"},
      {"missing field", "1\t0\tJane\n"},
  };
  HotSyncEnv env;
  KitLibrary lib;
  ASSERT_TRUE(lib.LoadPath(hotsync_test::PluginDir() + "/USEREDIT.so")) << lib.Error();
  auto init = reinterpret_cast<InitUserManagerFn>(lib.Symbol("InitUserManager"));
  ASSERT_NE(init, nullptr);
  std::string dir = env.dataFolder() + "/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kittest::WriteFile(env.dataFolder() + "/users.lst", c.list);
    EXPECT_EQ(init(dir.c_str()), 0);
  }
  EXPECT_EQ(init(""), 0);
  EXPECT_EQ(init((env.root() + "/nowhere/").c_str()), 0);
  // Comment lines, blank lines and CRLF endings are accepted, and the earlier refusals do not stop
  // the same loaded library from starting now.
  kittest::WriteFile(env.dataFolder() + "/users.lst", "# comment\r\n\r\n3\t2\tA\tAnn\r\n");
  EXPECT_EQ(init(dir.c_str()), 1);
  std::remove((env.dataFolder() + "/users.lst").c_str());
  EXPECT_EQ(init(dir.c_str()), 1);  // no file: an empty list

  // Through LodeUtil: nothing found, and the file is left as it was.
  const std::string bad = "1\t0\tA\tA\n1\t0\tB\tB\n";
  kittest::WriteFile(env.dataFolder() + "/users.lst", bad);
  LodeUserRecord r;
  EXPECT_EQ(LF_FindFirstUser(&r, 0), 0);
  // Writing out the empty list of a failed start would erase both users, so the commit has to
  // fail.
  EXPECT_EQ(LF_CommitUserChanges(0), 0);
  EXPECT_EQ(kittest::ReadFile(env.dataFolder() + "/users.lst"), bad);
}

TEST(Users, AFolderTooLongForTheKitRecordIsHandedOutEmpty) {
  EnvOptions o;
  // The folder is 100 + 1 + 100 + 1 + 80 = 282 characters: within the 291 that PalmUserRec can
  // hold, beyond the 259 of LodeUserRecord.
  o.users = {{5, "Deep", std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(80, 'c')}};
  HotSyncEnv env(o);
  LodeUserRecord r;
  ASSERT_EQ(LF_FindUserByID(5, &r, 0), 1);
  EXPECT_STREQ(r.name, "Deep");
  EXPECT_STREQ(r.folder, "");
  EXPECT_EQ(LF_InstallPRC(5, (env.root() + "/reg/HKEY_CURRENT_USER.reg").c_str()), 0);
}

TEST(Users, WithoutADataFolderTheListDoesNotStart) {
  hotsync_test::HotSyncEnv env;
  // Removed before the first user call, since that call is what starts the list.
  registry::Update_Hive(registry::Hive::Current_User, [](registry::Hive_File& h) {
    return h.Remove_Value(std::string(HotSyncEnv::kPalmKey) + "\\Core", "Path");
  });
  LodeUserRecord r;
  EXPECT_EQ(LF_FindFirstUser(&r, 0), 0);
  EXPECT_EQ(LF_CheckInstallPending(1001), 0);
  int32_t error = 0;
  // A start that failed counts as no start, giving the same error as an abandon with no user call
  // before it.
  EXPECT_EQ(LF_AbandonUserChanges(&error), 0);
  EXPECT_EQ(error, 4001);
  // An empty data folder joined to "/Install" would name a folder in the root of the file system.
  EXPECT_FALSE(fs::exists("/Install"));
}
