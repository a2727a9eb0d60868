// libLodeUtil.so as other programs load it: every export under its plain
// name, and no symbol that would keep the library loaded after dlclose.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "HotSyncEnv.h"
#include "kit/KitTestSupport.h"

// Loads the built library as a foreign program would, by path and with dlsym instead of through
// its header. The first test resolves the listed names, calls one export through the returned
// pointer and unloads the library. The second reads the symbol tables of the kit's libraries with
// readelf, since a unique symbol would make such an unload leave the library in memory.
TEST(Exports, EveryExportIsThereUnderItsPlainName) {
  const char* names[] = {
      "LF_AddToCommandQueueEx", "LF_AddToCommandQueue", "LF_GetNextCommandEx", "LF_GetNextCommand",
      "LF_FlushCommandQueue", "LF_FlushCommandQueueEx", "LF_GetUserName", "LF_GetCmdFilename", "LF_SetUserName",
      "LF_SetCmdFilename", "LF_GetCmdType", "LF_GetUserID", "LF_GetCreatorId", "LF_GetWaitFlag", "LF_SetCmdType",
      "LF_SetUserID", "LF_SetCreatorId", "LF_SetHotSyncUserId", "LF_SetWaitFlag", "LF_IncWaitFlag",
      "LF_DecWaitFlag", "LF_GetRegisteredMsg", "LF_CreateMsgTarget", "LF_DeleteMsgTarget", "LF_MsgTargetFd",
      "LF_MsgTargetDispatch", "LF_GetPalmKey", "LF_GetLodeFormsDir", "LF_GetBrightmillDir", "LF_GetHotSyncDir",
      "LF_GetHotSyncDataDir", "LF_GetHotSyncPath", "LF_GetHotSyncVersion", "LF_SeedRandom", "LF_GenerateRandom",
      "LF_CopyRandomXOR", "LF_FindFirstUser", "LF_FindNextUser", "LF_FindUserByID", "LF_AddUser",
      "LF_DeleteUser", "LF_RenameUser", "LF_CommitUserChanges", "LF_AbandonUserChanges", "LF_InstallPRC",
      "LF_CheckInstallPending", "LF_UserMaintenance", "LF_FlushWaitFd", "LF_FlushWaitDispatch", "LF_SetUiHooks",
  };
  hotsync_test::HotSyncEnv env;
  std::string path = hotsync_test::PluginDir() + "/libLodeUtil.so";
  // RTLD_NOW binds functions at load time, so an unresolved one fails here with a dlerror text and
  // not at its first call.
  void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  for (const char* name : names) EXPECT_NE(::dlsym(lib, name), nullptr) << name;
  // The decorated form, with 28 bytes for seven arguments of four bytes each, must not exist
  // beside the plain one.
  EXPECT_EQ(::dlsym(lib, "_LF_AddToCommandQueueEx@28"), nullptr);
  EXPECT_EQ(::dlsym(lib, "CopyStringOut"), nullptr);  // internals stay hidden
  auto version = reinterpret_cast<uint32_t (*)()>(::dlsym(lib, "LF_GetHotSyncVersion"));
  EXPECT_EQ(version(), 0x40001u);
  EXPECT_EQ(::dlclose(lib), 0);
}

TEST(Exports, KitLibrariesHoldNoUniqueSymbols) {
  if (!kittest::HaveTool("readelf")) GTEST_SKIP() << "readelf missing";
  for (const char* file : {"libLodeUtil.so", "libtbkitcommon.so.1", "DeskMDB.so", "DeskDBF.so"}) {
    std::string path = hotsync_test::PluginDir() + "/" + file;
    int status = 0;
    // grep -c prints 0 but exits with 1 when nothing matches, so the printed count is compared and
    // not the status.
    std::string out = kittest::Run("readelf -sW '" + path + "' | grep -c UNIQUE", &status);
    EXPECT_EQ(out, "0\n") << file;
  }
}
