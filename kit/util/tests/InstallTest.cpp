// Placing handheld files in a user's install folder and raising the flag.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "HotSyncEnv.h"
#include "LodeTestSupport.h"
#include "lodeutil.h"
#include "registry.h"

namespace fs = std::filesystem;
using hotsync_test::EnvOptions;
using hotsync_test::HotSyncEnv;

namespace {

// Installs handheld files for users of a prepared environment and checks the copy, the registry
// flag that announces it, and the pending check. The fixture writes a small read-only source;
// LF_InstallPRC copies it to the user's Install folder and sets a value named Install plus the
// user's id under the HotSync Manager key. File and flag belong together: a refused or failed
// install may leave neither, nor a temporary. The options go on to the environment's constructor,
// so a derived fixture can bring its own users.
class Install : public ::testing::Test {
 protected:
  explicit Install(const EnvOptions& o = EnvOptions()) : env_(o) {
    source_ = env_.root() + "/src/Runtime.prc";
    fs::create_directories(env_.root() + "/src");
    // The content starts with a NUL, so the length of 10 is given; without it the string would be
    // empty.
    kittest::WriteFile(source_, std::string("\x00\x01PRC body", 10));
    ::chmod(source_.c_str(), 0444);
  }
  std::string InstallDir(const std::string& user = "Jane") const { return env_.userFolder(user) + "/Install"; }
  // Empty when the value is absent, which differs from a flag set to 0.
  std::optional<uint32_t> Flag(const std::string& name) const {
    auto v = registry::Read_Value(registry::Hive::Current_User, std::string(HotSyncEnv::kPalmKey) + "\\HotSync Manager",
                                  name);
    return v ? v->as_dword() : std::nullopt;
  }
  std::vector<std::string> Entries(const std::string& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  HotSyncEnv env_;
  KitRecordingSink sink_;
  std::string source_;
};

}  // namespace

TEST_F(Install, PlacesTheFileUnderItsOwnNameAndRaisesTheFlag) {
  ASSERT_EQ(LF_InstallPRC(1001, source_.c_str()), 1);
  std::string target = InstallDir() + "/Runtime.prc";
  int status = 0;
  kittest::Run("cmp -s '" + source_ + "' '" + target + "'", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kittest::Run("stat -c %a '" + target + "'"), "644\n");  // a read-only source arrives writable
  EXPECT_EQ(kittest::Run("stat -c %a '" + InstallDir() + "'"), "755\n");
  EXPECT_EQ(Flag("Install1001"), 1u);
  EXPECT_EQ(LF_CheckInstallPending(1001), 1);

  // Again, with new contents: the copy is replaced, nothing else is left.
  ::chmod(source_.c_str(), 0644);
  kittest::WriteFile(source_, "second");
  ASSERT_EQ(LF_InstallPRC(1001, source_.c_str()), 1);
  EXPECT_EQ(kittest::ReadFile(target), "second");
  // A temporary left next to the Install folder would appear in this list.
  EXPECT_EQ(Entries(env_.userFolder("Jane")), (std::vector<std::string>{"Install"}));
  EXPECT_EQ(sink_.Count(), 0u);
}

TEST_F(Install, UserZeroIsTheUserOfTheRunningSync) {
  // With no sync user set, 0 resolves to nobody, and not even the folder is made.
  EXPECT_EQ(LF_InstallPRC(0, source_.c_str()), 0);
  EXPECT_FALSE(fs::exists(InstallDir()));
  LF_SetHotSyncUserId(1001);
  EXPECT_EQ(LF_InstallPRC(0, source_.c_str()), 1);
  EXPECT_TRUE(fs::exists(InstallDir() + "/Runtime.prc"));
  EXPECT_EQ(LF_CheckInstallPending(0), 0);  // the pending check takes 0 as it is
}

TEST_F(Install, UnknownUsersAndAMissingManagerKeyGetNothingAndNoFlag) {
  EXPECT_EQ(LF_InstallPRC(4242, source_.c_str()), 0);
  EXPECT_FALSE(Flag("Install4242"));
  // User 1001 still exists here, so the refusal below comes from the missing key alone.
  registry::Update_Hive(registry::Hive::Current_User, [](registry::Hive_File& h) {
    return h.Remove_Key(std::string(HotSyncEnv::kPalmKey) + "\\HotSync Manager");
  });
  EXPECT_EQ(LF_InstallPRC(1001, source_.c_str()), 0);
  EXPECT_FALSE(fs::exists(InstallDir()));  // no file waits without its flag
  // Loaded after the call, to see whether the install put the key back.
  registry::Hive_File h(registry::Hive::Current_User);
  h.Load();
  EXPECT_FALSE(h.Key_Exists(std::string(HotSyncEnv::kPalmKey) + "\\HotSync Manager"));  // never created
  EXPECT_EQ(sink_.Count(), 0u);
}

TEST_F(Install, AFailedCopyShowsBox1050AndLeavesNoTemporary) {
  std::string missing = env_.root() + "/src/Nothing.prc";
  EXPECT_EQ(LF_InstallPRC(1001, missing.c_str()), 0);
  ASSERT_EQ(sink_.Count(), 1u);
  EXPECT_EQ(sink_.LastText(), "Lodestar Forms DLL Error 1050: Couldn't copy file to install directory.\n\n\nSource = \"" +
                                  missing + "\"\nTarget = \"" + InstallDir() + "/Nothing.prc\"");
  // The Install folder is made before the copy fails and it stays, but no partial file may sit
  // beside it.
  EXPECT_EQ(Entries(env_.userFolder("Jane")), (std::vector<std::string>{"Install"}));
  EXPECT_FALSE(Flag("Install1001"));
  // Emptied so that the two calls below, one without a file name and one without a path, can be
  // counted by their boxes.
  sink_.Clear();
  EXPECT_EQ(LF_InstallPRC(1001, (env_.root() + "/src/").c_str()), 0);  // no file name
  EXPECT_EQ(LF_InstallPRC(1001, nullptr), 0);
  EXPECT_EQ(sink_.Count(), 2u);
}

// A FIFO without a writer would block the copy for ever, a folder has no
// bytes: both are refused at once like a missing file.
TEST_F(Install, ASourceThatIsNoRegularFileIsRefusedWithoutBlocking) {
  const std::string fifo = env_.root() + "/src/Pipe.prc";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = env_.root() + "/src/Folder.prc";
  fs::create_directories(folder);
  for (const std::string& source : {fifo, folder}) {
    sink_.Clear();
    // For the pipe, returning at all is part of the check: an ordinary open for reading would wait
    // for a writer.
    EXPECT_EQ(LF_InstallPRC(1001, source.c_str()), 0) << source;
    ASSERT_EQ(sink_.Count(), 1u) << source;
    EXPECT_EQ(sink_.LastText(), "Lodestar Forms DLL Error 1050: Couldn't copy file to install directory.\n\n\nSource = \"" +
                                    source + "\"\nTarget = \"" + InstallDir() + "/" + fs::path(source).filename().string() +
                                    "\"");
    EXPECT_EQ(Entries(env_.userFolder("Jane")), (std::vector<std::string>{"Install"}));
    EXPECT_TRUE(Entries(InstallDir()).empty()) << source;
  }
  EXPECT_FALSE(Flag("Install1001"));
}

TEST_F(Install, PendingCountsAnythingButFolders) {
  EXPECT_EQ(LF_CheckInstallPending(1001), 0);  // no Install folder yet
  // A subfolder alone does not make an install pending.
  fs::create_directories(InstallDir() + "/sub");
  EXPECT_EQ(LF_CheckInstallPending(1001), 0);
  fs::create_directory_symlink(InstallDir() + "/sub", InstallDir() + "/link");
  EXPECT_EQ(LF_CheckInstallPending(1001), 1);  // a link is not a folder
  fs::remove(InstallDir() + "/link");
  // An empty file without an extension counts too, so neither its size nor its ending matters.
  kittest::WriteFile(InstallDir() + "/NODOT", "");
  EXPECT_EQ(LF_CheckInstallPending(1001), 1);
  EXPECT_EQ(LF_CheckInstallPending(4242), 0);
}

class InstallHighId : public Install {
 protected:
  // Static because it runs before the base fixture exists, to supply its constructor argument.
  static EnvOptions Options() {
    EnvOptions o;
    o.users = {{0x80000001u, "High", "High"}};
    return o;
  }
  InstallHighId() : Install(Options()) {}
};

TEST_F(InstallHighId, TheFlagNamesTheIdAsASignedNumber) {
  ASSERT_EQ(LF_InstallPRC(0x80000001u, source_.c_str()), 1);
  // 0x80000001 is 2147483649 unsigned; as a signed 32-bit number it is 2147483649 - 4294967296 =
  // -2147483647.
  EXPECT_EQ(Flag("Install-2147483647"), 1u);
}
