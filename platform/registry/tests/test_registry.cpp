/*
 * Exercises the hive store from two sides: registry functions called in the test process, and the
 * command-line tool run through a shell. The fixture gives every test its own folder and publishes
 * it in LODESTAR_REGISTRY_DIR, which is how Read_Value finds it; Load, Save, Update_Hive and the
 * tool are handed the same folder explicitly. Data is usually written by one route and read back
 * by another, so the hive file on disk is the meeting point. Later tests fork real processes to
 * show that writers take turns on the lock file.
 */
#include "registry.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using registry::Hive;
using registry::Hive_File;
using registry::Value;

namespace {

class Registry_Dir_Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates runs going on at the same time; the test name separates tests
        // within one run.
        dir_ = fs::temp_directory_path() / ("tb_registry_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that died before TearDown may have left under the same process id; a
        // missing folder is no error here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The final 1 overwrites an inherited setting, so lookups go to dir_ and not to the hives
        // of whoever runs the tests.
        setenv("LODESTAR_REGISTRY_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("LODESTAR_REGISTRY_DIR");
        fs::remove_all(dir_);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read at once. Binary mode keeps line endings as given.
    void write(const std::string& file, const std::string& text) {
        std::ofstream(dir_ / file, std::ios::binary) << text;
    }
    // Runs the tool and returns its exit code, or -1 when the shell did not exit normally. The
    // arguments pass through a shell, so key paths need single quotes to keep their backslashes.
    int tool(const std::string& args) {
        std::string cmd = std::string(LODESTAR_REG_TOOL) + " --dir '" + dir_.string() + "' " + args +
                          " > '" + (dir_ / "out.txt").string() + "'";
        int rc = std::system(cmd.c_str());
        // system() returns a wait status, not the exit code: on Linux an exit code of 2 arrives as
        // 512, and WEXITSTATUS turns it back into 2.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // Holds the output of the latest tool() call only, since each call truncates out.txt.
    std::string tool_output() {
        std::ifstream in(dir_ / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

// One value of each form the parser must take. The Blob line ends in a backslash, so its bytes
// continue on the next line: 01, 02, ff. The dword digits are hexadecimal: 2a is 2 * 16 + 10 = 42.
const char* kFixture =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; system information program\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n"
    "\"PATH\"=\"C:\\\\Tools\\\\msinfo32.exe\"\r\n"
    "@=\"default text\"\r\n"
    "\"Count\"=dword:0000002a\r\n"
    "\"Blob\"=hex:01,02,\\\r\n"
    "  ff\r\n"
    "\"Multi\"=hex(7):41,00,00\r\n";

}  // namespace

TEST_F(Registry_Dir_Fixture, ReadsEveryValueFormOfAFixtureWithoutCase) {
    write("HKEY_LOCAL_MACHINE.reg", kFixture);
    const std::string key = "software\\MICROSOFT\\shared tools\\msinfo";
    auto path = registry::Read_Value(Hive::Local_Machine, key, "path");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->type, registry::Value_Type::Sz);
    // The file holds doubled backslashes, which parsing halves. The NUL is appended by hand
    // because a string built from a literal drops its terminator, while the stored value includes
    // one.
    EXPECT_EQ(path->data, std::string("C:\\Tools\\msinfo32.exe") + '\0');
    EXPECT_EQ(registry::Read_Value(Hive::Local_Machine, key, "")->data, std::string("default text") + '\0');
    EXPECT_EQ(registry::Read_Value(Hive::Local_Machine, key, "COUNT")->as_dword(), 42u);
    EXPECT_EQ(registry::Read_Value(Hive::Local_Machine, key, "Blob")->data, std::string("\x01\x02\xff"));
    auto multi = registry::Read_Value(Hive::Local_Machine, key, "Multi");
    EXPECT_EQ(static_cast<int>(multi->type), 7);
    // The explicit length 3 is needed: without it the string would stop at the first NUL and hold
    // just "A".
    EXPECT_EQ(multi->data, std::string("A\0\0", 3));
    // Absent value, absent key, other hive (no file).
    EXPECT_FALSE(registry::Read_Value(Hive::Local_Machine, key, "nothing"));
    EXPECT_FALSE(registry::Read_Value(Hive::Local_Machine, "SOFTWARE\\None", "PATH"));
    EXPECT_FALSE(registry::Read_Value(Hive::Current_User, key, "PATH"));
}

TEST_F(Registry_Dir_Fixture, MalformedFilesFailWithTheirLine) {
    // In order: missing header, bad dword digits, a key of the other hive, a value before any key,
    // an unclosed quote. Lines count from 1 with the header included.
    struct Case { const char* text; const char* line; } cases[] = {
        {"no header\n[HKEY_LOCAL_MACHINE\\A]\n", "line 1"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:xyz\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n", "line 2"},
        {"REGEDIT4\n\"x\"=\"outside\"\n", "line 2"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"open\n", "line 3"},
    };
    for (const Case& c : cases) {
        Hive_File f(Hive::Local_Machine);
        try {
            f.Parse(c.text);
            // Reached only if Parse accepted the text; it records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const registry::Registry_Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos) << e.what();
        }
    }
    write("HKEY_LOCAL_MACHINE.reg", "garbage\n[HKEY_LOCAL_MACHINE\\A]\n");
    // The same kind of error that makes Parse throw comes out of Read_Value as an empty result.
    EXPECT_FALSE(registry::Read_Value(Hive::Local_Machine, "A", "x"));
}

TEST_F(Registry_Dir_Fixture, SaveAndLoadRoundTripKeepsTypesAndEscapes) {
    Hive_File f(Hive::Current_User);
    f.Set("Software\\A\\B", "Quote", Value::sz("say \"hi\" \\ back"));
    // Another spelling of the same path must land in the existing key, which is why one key is
    // expected after loading. The number is the largest 32-bit value.
    f.Set("software\\a\\b", "n", Value::dword(0xFFFFFFFFu));
    f.Set("Software\\A\\B", "raw", Value{registry::Value_Type::Binary, std::string("\0\x10", 2)});
    f.Set("Software\\A\\B", "", Value::sz("dflt"));
    f.Save(dir_);
    Hive_File g(Hive::Current_User);
    g.Load(dir_);
    ASSERT_EQ(g.Keys().size(), 1u);
    EXPECT_EQ(g.Get("SOFTWARE\\A\\B", "quote")->data, std::string("say \"hi\" \\ back") + '\0');
    EXPECT_EQ(g.Get("Software\\A\\B", "N")->as_dword(), 0xFFFFFFFFu);
    EXPECT_EQ(g.Get("Software\\A\\B", "raw")->data, std::string("\0\x10", 2));
    EXPECT_EQ(g.Get("Software\\A\\B", "")->data, std::string("dflt") + '\0');
    // This key was never set itself; it exists because a deeper key implies it, and removing it
    // must take that deeper key along.
    EXPECT_TRUE(g.Key_Exists("Software\\A"));
    EXPECT_TRUE(g.Remove_Key("SOFTWARE\\a"));
    EXPECT_FALSE(g.Key_Exists("Software\\A\\B"));
}

TEST_F(Registry_Dir_Fixture, CommandLineToolSeedsAndReadsFixtures) {
    EXPECT_EQ(tool("set HKLM 'SOFTWARE\\Microsoft\\Shared Tools Location' MSINFO sz /opt/info"), 0);
    EXPECT_EQ(tool("set HKEY_LOCAL_MACHINE 'SOFTWARE\\X' Count dword 7"), 0);
    auto v = registry::Read_Value(Hive::Local_Machine, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->data, std::string("/opt/info") + '\0');
    EXPECT_EQ(tool("get hklm 'software\\x' count"), 0);
    EXPECT_EQ(tool_output(), "7\n");
    EXPECT_EQ(tool("get HKLM 'SOFTWARE\\X' missing"), 1);
    EXPECT_EQ(tool("delete HKLM 'SOFTWARE\\X' Count"), 0);
    EXPECT_EQ(tool("get HKLM 'SOFTWARE\\X' Count"), 1);
    // The number is checked before the hive is opened, so this ends as a usage error with nothing
    // written.
    EXPECT_EQ(tool("set HKLM 'SOFTWARE\\X' Count dword notanumber"), 2);
    EXPECT_EQ(tool("bogus HKLM"), 2);
}

TEST_F(Registry_Dir_Fixture, SubkeysListDirectAndImpliedKeysOnceInUpperCaseOrder) {
    Hive_File f(Hive::Local_Machine);
    // Also brings SOFTWARE and SOFTWARE\Palm into being as implied keys, and fixes their first
    // spelling.
    f.Set("SOFTWARE\\Palm\\4.1\\Deep", "x", Value::dword(1));
    f.Create_Key("software\\palm\\10.2");
    f.Create_Key("SOFTWARE\\Palm\\settings");
    f.Set("SOFTWARE\\PALM\\3.0", "y", Value::sz("z"));
    f.Create_Key("SOFTWARE\\Palm\\Settings");   // same key, other spelling
    f.Save(dir_);
    Hive_File g(Hive::Local_Machine);
    g.Load(dir_);
    using V = std::vector<std::string>;
    // The order is by character, not by version number: "10.2" precedes "3.0" because '1' sorts
    // before '3'.
    EXPECT_EQ(g.Subkeys("Software\\Palm"), (V{"10.2", "3.0", "4.1", "settings"}));
    EXPECT_EQ(g.Subkeys("SOFTWARE"), (V{"Palm"}));   // implied by deeper keys, first spelling
    EXPECT_EQ(g.Subkeys(""), (V{"SOFTWARE"}));
    EXPECT_TRUE(g.Subkeys("SOFTWARE\\Palm\\10.2").empty());
    EXPECT_TRUE(g.Key_Exists("SOFTWARE\\Palm\\10.2"));   // the empty key persisted
    // A missing key and a key without subkeys both give an empty list; Key_Exists is what tells
    // them apart.
    EXPECT_TRUE(g.Subkeys("SOFTWARE\\Nothing").empty());
}

TEST_F(Registry_Dir_Fixture, EmptyPathsAndComponentsAreRefused) {
    Hive_File f(Hive::Current_User);
    // After C++ escaping these are an empty path, one backslash, two backslashes, and a path with
    // an empty component in the middle.
    for (const char* path : {"", "\\", "\\\\", "Software\\\\Palm"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(f.Set(path, "v", Value::dword(1)), registry::Registry_Error);
        EXPECT_THROW(f.Create_Key(path), registry::Registry_Error);
    }
    // A refused call must leave no trace in memory, not even an empty key.
    EXPECT_TRUE(f.Keys().empty());
    EXPECT_EQ(tool("set HKCU '' Name sz x"), 2);
    Hive_File g(Hive::Current_User);
    g.Load(dir_);
    EXPECT_TRUE(g.Keys().empty());
}

TEST_F(Registry_Dir_Fixture, AFileThatCannotBeReadIsNeverReplaced) {
    // A folder in the hive file's place cannot be read, even by root.
    fs::create_directory(dir_ / "HKEY_LOCAL_MACHINE.reg");
    Hive_File f(Hive::Local_Machine);
    EXPECT_THROW(f.Load(dir_), registry::Registry_Error);
    // The callback asks for a save, so only the failed load keeps the hive from being written.
    EXPECT_THROW(registry::Update_Hive(Hive::Local_Machine, [](Hive_File&) { return true; }, dir_),
                 registry::Registry_Error);
    EXPECT_TRUE(fs::is_directory(dir_ / "HKEY_LOCAL_MACHINE.reg"));

    // A malformed file is left byte for byte, by the library and by the tool.
    const std::string bad = "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:zz\n";
    write("HKEY_CURRENT_USER.reg", bad);
    bool called = false;
    // The lambda assigns and returns true, so called would record even a single invocation; it
    // must stay false because loading fails first.
    EXPECT_THROW(registry::Update_Hive(Hive::Current_User, [&](Hive_File&) { return called = true; }, dir_),
                 registry::Registry_Error);
    EXPECT_FALSE(called);
    EXPECT_EQ(tool("set HKCU 'A' y dword 1"), 2);
    std::ifstream in(dir_ / "HKEY_CURRENT_USER.reg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bad);
}

TEST_F(Registry_Dir_Fixture, FoldersAndFilesArePrivateToTheUser) {
    // A fixed umask makes the result independent of the caller's. Under 022 default modes would
    // come out as 0755 and 0644, so the stricter modes expected below must have been requested
    // explicitly.
    mode_t old = ::umask(022);
    // Two levels are missing, so the parent folder's mode is tested as well as the last one's.
    fs::path fresh = dir_ / "new" / "hives";
    Hive_File f(Hive::Current_User);
    f.Set("Software\\A", "v", Value::dword(1));
    f.Save(fresh);
    // This route takes the lock, which is why a .lock file is expected for this hive but not for
    // the one written by Save alone.
    registry::Update_Hive(Hive::Local_Machine, [](Hive_File& h) { h.Create_Key("SOFTWARE\\B"); return true; }, fresh);
    ::umask(old);
    auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(dir_ / "new"), fs::perms::owner_all);
    EXPECT_EQ(mode(fresh), fs::perms::owner_all);
    for (const char* file : {"HKEY_CURRENT_USER.reg", "HKEY_LOCAL_MACHINE.reg", "HKEY_LOCAL_MACHINE.reg.lock"})
        EXPECT_EQ(mode(fresh / file), fs::perms::owner_read | fs::perms::owner_write) << file;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(fresh)) left.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"HKEY_CURRENT_USER.reg", "HKEY_LOCAL_MACHINE.reg",
                                              "HKEY_LOCAL_MACHINE.reg.lock"}));   // no temporary left behind
}

TEST_F(Registry_Dir_Fixture, ConcurrentWriterProcessesLoseNothing) {
    constexpr int kWriters = 3, kEach = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child must leave through _exit: returning would run the fixture's TearDown and
        // delete the folder the other processes are using.
        if (pid == 0) {
            for (int i = 0; i < kEach; ++i) {
                // Each call rewrites the whole hive. If two writers loaded the same state, the
                // later save would drop the earlier one's value; all 3 * 40 = 120 values must
                // survive.
                registry::Update_Hive(Hive::Current_User, [&](Hive_File& h) {
                    h.Set("Software\\W" + std::to_string(w), "v" + std::to_string(i), Value::dword(static_cast<uint32_t>(i)));
                    return true;
                }, dir_);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Hive_File g(Hive::Current_User);
    g.Load(dir_);
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(g.Get("Software\\W" + std::to_string(w), "v" + std::to_string(i))->as_dword(),
                      static_cast<uint32_t>(i));
}

TEST_F(Registry_Dir_Fixture, AWriterWaitsWhileAnotherHoldsTheLock) {
    Hive_File seed(Hive::Current_User);
    seed.Create_Key("Software\\Palm\\HotSync Manager");
    seed.Save(dir_);
    // Hold the writers' lock the way flock(1) would, from this process.
    int lock = ::open((dir_ / "HKEY_CURRENT_USER.reg.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child shares the parent's lock through the inherited descriptor. Unless it closes its
    // copy, the parent's close would not release the lock and the tool would wait forever.
    if (child == 0) {
        ::close(lock);
        std::string cmd = std::string(LODESTAR_REG_TOOL) + " --dir '" + dir_.string() +
                          "' set HKCU 'Software\\Palm\\HotSync Manager' Install7 dword 1";
        ::_exit(std::system(cmd.c_str()) == 0 ? 0 : 1);
    }
    // While the tool waits for the lock, this holder changes the hive; had the
    // tool not waited, its save would drop this write (or this one its write).
    ::usleep(150 * 1000);
    Hive_File held(Hive::Current_User);
    held.Load(dir_);
    EXPECT_FALSE(held.Get("Software\\Palm\\HotSync Manager", "Install7"));
    held.Set("Software\\Palm\\HotSync Manager", "Install3", Value::dword(0));
    // Saves directly because the lock is already held here; Update_Hive would open the lock file
    // anew and block on this process's own lock.
    held.Save(dir_);
    ::close(lock);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Hive_File g(Hive::Current_User);
    g.Load(dir_);
    // Both values present means the tool loaded the hive only after the lock was released, and so
    // saw Install3 before adding Install7.
    EXPECT_EQ(g.Get("Software\\Palm\\HotSync Manager", "Install3")->as_dword(), 0u);
    EXPECT_EQ(g.Get("Software\\Palm\\HotSync Manager", "Install7")->as_dword(), 1u);
}

TEST_F(Registry_Dir_Fixture, CommandLineToolCreatesAndListsKeys) {
    EXPECT_EQ(tool("create HKLM 'SOFTWARE\\Palm Computing\\Pilot Desktop\\4.1'"), 0);
    EXPECT_EQ(tool("create HKLM 'SOFTWARE\\Palm Computing\\Pilot Desktop\\3.0'"), 0);
    EXPECT_EQ(tool("list HKLM 'software\\palm computing\\pilot desktop'"), 0);
    EXPECT_EQ(tool_output(), "3.0\n4.1\n");
    // An existing key without subkeys succeeds with no output, whereas a missing key exits with 1.
    EXPECT_EQ(tool("list HKLM 'SOFTWARE\\Palm Computing\\Pilot Desktop\\4.1'"), 0);
    EXPECT_EQ(tool_output(), "");
    EXPECT_EQ(tool("list HKLM 'SOFTWARE\\None'"), 1);
    EXPECT_EQ(tool("create HKLM ''"), 2);
    // Nothing is removed, so the tool's callback returns false, the hive is not saved and the exit
    // code is 1.
    EXPECT_EQ(tool("delete HKLM 'SOFTWARE\\None'"), 1);
}
