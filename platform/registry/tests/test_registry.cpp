/*
 * Exercises the hive store through real files, in a fresh folder for each test. The fixture points
 * LODESTAR_REGISTRY_DIR at that folder, so Read_Value finds what a test has written there, and the
 * command-line tool gets the same folder through --dir. The tests go from reading hand-written
 * .reg text through parse errors and a save-and-load round trip to running the tool as a separate
 * process.
 */
#include "registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;
using registry::Hive;
using registry::Hive_File;
using registry::Value;

namespace {

class Registry_Dir_Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("tb_registry_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Must precede the first Read_Value, which looks the folder up through this variable on
        // each call.
        setenv("LODESTAR_REGISTRY_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("LODESTAR_REGISTRY_DIR");
        fs::remove_all(dir_);
    }
    void write(const std::string& file, const std::string& text) {
        // Binary mode keeps line ends exactly as given. The temporary stream closes at the end of
        // the statement, so the file is complete before anyone reads it.
        std::ofstream(dir_ / file, std::ios::binary) << text;
    }
    // `args` goes to the shell as it stands, so callers put key paths in single quotes to protect
    // backslashes and spaces. Each call overwrites out.txt.
    int tool(const std::string& args) {
        std::string cmd = std::string(LODESTAR_REG_TOOL) + " --dir '" + dir_.string() + "' " + args +
                          " > '" + (dir_ / "out.txt").string() + "'";
        int rc = std::system(cmd.c_str());
        // -1 marks a tool that did not exit normally, distinct from its exit codes 0, 1 and 2.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string tool_output() {
        std::ifstream in(dir_ / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

// Backslashes are escaped twice, once for C++ and once for .reg: four here are two in the file and
// one in the value.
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
    // The case differs from the fixture's spelling in every part, so a match depends on case
    // folding.
    const std::string key = "software\\MICROSOFT\\shared tools\\msinfo";
    auto path = registry::Read_Value(Hive::Local_Machine, key, "path");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->type, registry::Value_Type::Sz);
    EXPECT_EQ(path->data, std::string("C:\\Tools\\msinfo32.exe") + '\0');
    EXPECT_EQ(registry::Read_Value(Hive::Local_Machine, key, "")->data, std::string("default text") + '\0');
    // 0x2a is 2 * 16 + 10 = 42.
    EXPECT_EQ(registry::Read_Value(Hive::Local_Machine, key, "COUNT")->as_dword(), 42u);
    // The last byte comes from the continuation line, whose indentation must be trimmed away.
    EXPECT_EQ(registry::Read_Value(Hive::Local_Machine, key, "Blob")->data, std::string("\x01\x02\xff"));
    auto multi = registry::Read_Value(Hive::Local_Machine, key, "Multi");
    EXPECT_EQ(static_cast<int>(multi->type), 7);
    // The explicit length keeps the NUL bytes, at which a plain literal would be cut off.
    EXPECT_EQ(multi->data, std::string("A\0\0", 3));
    // Absent value, absent key, other hive (no file).
    EXPECT_FALSE(registry::Read_Value(Hive::Local_Machine, key, "nothing"));
    EXPECT_FALSE(registry::Read_Value(Hive::Local_Machine, "SOFTWARE\\None", "PATH"));
    EXPECT_FALSE(registry::Read_Value(Hive::Current_User, key, "PATH"));
}

TEST_F(Registry_Dir_Fixture, MalformedFilesFailWithTheirLine) {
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
            // Parse is called directly because Read_Value would swallow the exception and its line
            // number.
            f.Parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const registry::Registry_Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos) << e.what();
        }
    }
    // The same kind of damage seen through Read_Value: no exception, just no value.
    write("HKEY_LOCAL_MACHINE.reg", "garbage\n[HKEY_LOCAL_MACHINE\\A]\n");
    EXPECT_FALSE(registry::Read_Value(Hive::Local_Machine, "A", "x"));
}

TEST_F(Registry_Dir_Fixture, SaveAndLoadRoundTripKeepsTypesAndEscapes) {
    Hive_File f(Hive::Current_User);
    f.Set("Software\\A\\B", "Quote", Value::sz("say \"hi\" \\ back"));
    // Spelled in another case on purpose; it must land in the key created above, which the count
    // of one key confirms after loading. All bits set also checks that no byte is sign-extended.
    f.Set("software\\a\\b", "n", Value::dword(0xFFFFFFFFu));
    f.Set("Software\\A\\B", "raw", Value{registry::Value_Type::Binary, std::string("\0\x10", 2)});
    f.Set("Software\\A\\B", "", Value::sz("dflt"));
    f.Save(dir_);
    // A second object ensures that the checks see only what came from the disk.
    Hive_File g(Hive::Current_User);
    g.Load(dir_);
    ASSERT_EQ(g.Keys().size(), 1u);
    EXPECT_EQ(g.Get("SOFTWARE\\A\\B", "quote")->data, std::string("say \"hi\" \\ back") + '\0');
    EXPECT_EQ(g.Get("Software\\A\\B", "N")->as_dword(), 0xFFFFFFFFu);
    EXPECT_EQ(g.Get("Software\\A\\B", "raw")->data, std::string("\0\x10", 2));
    EXPECT_EQ(g.Get("Software\\A\\B", "")->data, std::string("dflt") + '\0');
    // This key was never set itself; it exists because a stored key lies below it.
    EXPECT_TRUE(g.Key_Exists("Software\\A"));
    // Removing the parent must take the stored subkey along, though the parent has no entry of its
    // own.
    EXPECT_TRUE(g.Remove_Key("SOFTWARE\\a"));
    EXPECT_FALSE(g.Key_Exists("Software\\A\\B"));
}

TEST_F(Registry_Dir_Fixture, CommandLineToolSeedsAndReadsFixtures) {
    EXPECT_EQ(tool("set HKLM 'SOFTWARE\\Microsoft\\Shared Tools Location' MSINFO sz /opt/info"), 0);
    EXPECT_EQ(tool("set HKEY_LOCAL_MACHINE 'SOFTWARE\\X' Count dword 7"), 0);
    // Reads in this process what the tool's process saved, so both must agree on folder and
    // format.
    auto v = registry::Read_Value(Hive::Local_Machine, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->data, std::string("/opt/info") + '\0');
    EXPECT_EQ(tool("get hklm 'software\\x' count"), 0);
    // A dword is printed in decimal, without its type.
    EXPECT_EQ(tool_output(), "7\n");
    EXPECT_EQ(tool("get HKLM 'SOFTWARE\\X' missing"), 1);
    EXPECT_EQ(tool("delete HKLM 'SOFTWARE\\X' Count"), 0);
    // Exit code 1 now shows that the deletion was saved, since each run loads the file anew.
    EXPECT_EQ(tool("get HKLM 'SOFTWARE\\X' Count"), 1);
    EXPECT_EQ(tool("set HKLM 'SOFTWARE\\X' Count dword notanumber"), 2);
    // The hive name is valid, so it is the unknown command that leads to the usage error.
    EXPECT_EQ(tool("bogus HKLM"), 2);
}
