// The script: defaults, the [Installer] values, program files, application
// sections, missing keys and paths made full from the current folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kit/KitTestSupport.h"
#include "setup_script.h"

using namespace runtime_setup;

namespace {

class Script : public ::testing::Test {
 protected:
  Script() {
    char* cwd = ::getcwd(nullptr, 0);
    old_ = cwd;
    std::free(cwd);
    // The script lives in a subfolder; relative names resolve from here.
    kittest::Run("mkdir -p '" + dir_ / "scripts" + "'");
    EXPECT_EQ(::chdir(dir_.path().c_str()), 0);
  }
  ~Script() override { (void)!::chdir(old_.c_str()); }

  // Writes scripts/setup.ini and reads it with options o.
  std::string Read(const std::string& text, SetupOptions o = {}) {
    kittest::WriteFile(dir_ / "scripts/setup.ini", text);
    if (o.scriptPath.empty()) o.scriptPath = "scripts/../scripts/setup.ini";
    config_ = InitialConfig(o);
    return ReadScript(o, config_);
  }

  kittest::TempDir dir_;
  std::string old_;
  SetupConfig config_;
};

}  // namespace

TEST_F(Script, DefaultsStandWithoutAnInstallerSection) {
  ASSERT_EQ(Read("[Other]\nx=1\n"), "");
  const SetupConfig defaults;
  EXPECT_EQ(config_.engineTitle, "Lodestar Forms Engine Install");
  EXPECT_EQ(config_.appTitle, "Lodestar Forms App Install");
  EXPECT_EQ(config_.plugin, "PdbBridge.dll");
  EXPECT_EQ(config_.displayName, "Lodestar Forms EE App");
  EXPECT_EQ(config_.appInstructions, defaults.appInstructions);
  EXPECT_TRUE(config_.prcFiles.empty() && config_.apps.empty() && config_.tables.empty());
}

TEST_F(Script, InstallerValuesAndLineBreaks) {
  SetupOptions o;
  o.createOem = true;
  ASSERT_EQ(Read("[installer]\n"
                 "EngWinTitle=Engine\n"
                 "AppInstruct=first\\nsecond\\\\n\n"
                 "EngInstruct=|unset\n"
                 "ConduitPath=LodeConduit.so\n"
                 "LDDI=Other.dll\n"
                 "Name=\n",
                 o),
            "");
  EXPECT_EQ(config_.engineTitle, "Engine");
  EXPECT_EQ(config_.appInstructions, "first\r\nsecond\\\r\n");
  EXPECT_EQ(config_.engineInstructions, SetupConfig().engineInstructions);
  EXPECT_EQ(config_.conduitPath, "LodeConduit.so");
  EXPECT_EQ(config_.plugin, "Other.dll");
  EXPECT_EQ(config_.displayName, "Lodestar Forms EE App");  // an empty value is missing

  // The command line wins over the script.
  o.pluginGiven = o.displayNameGiven = o.conduitPathGiven = true;
  o.plugin = "Mine.dll";
  o.displayName = "Mine";
  o.conduitPath = "/c.so";
  ASSERT_EQ(Read("[Installer]\nLDDI=Other.dll\nName=Theirs\nConduitPath=x.so\n", o), "");
  EXPECT_EQ(config_.plugin, "Mine.dll");
  EXPECT_EQ(config_.displayName, "Mine");
  EXPECT_EQ(config_.conduitPath, "/c.so");
}

TEST_F(Script, ConduitPathIsRequiredForEitherRegistration) {
  for (int which = 0; which < 2; ++which) {
    SetupOptions o;
    (which == 0 ? o.createOem : o.createStandard) = true;
    EXPECT_EQ(Read("[Installer]\nName=x\n", o), "[Installer] section missing required key: 'ConduitPath'");
  }
  EXPECT_EQ(Read("[Installer]\nName=x\n"), "");
}

TEST_F(Script, FilesAreFullPathsFromTheCurrentFolder) {
  ASSERT_EQ(Read("[PRC_Files]\nPrcFile0=a.prc\nPrcFile1=/abs/b.prc\nPrcFile3=skipped.prc\n"
                 "[Application]\nCreator=HNZ7xx\nAppFile=./apps/../Stock.pda\n"
                 "TableFile0=Items.mdb\nTableFile1=|\nTableFile2=skipped.mdb\n"
                 "[app2]\nCreator=ABCD\nAppFile=Two.pda\n"
                 "[NotApp]\nCreator=X\n"),
            "");
  const std::string here = dir_.path();
  EXPECT_EQ(config_.prcFiles, (std::vector<std::string>{here + "/a.prc", "/abs/b.prc"}));
  EXPECT_EQ(config_.apps, (std::vector<ScriptFile>{{here + "/Stock.pda", "HNZ7"}, {here + "/Two.pda", "ABCD"}}));
  EXPECT_EQ(config_.tables, (std::vector<ScriptFile>{{here + "/Items.mdb", "HNZ7"}}));
}

TEST_F(Script, ErrorsStopTheRead) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"[App1]\nCreator=HNZ7\n", "[App1] section missing required key: 'AppFile'"},
      {"[App1]\nCreator=HNZ7\nAppFile=\n", "[App1] section missing required key: 'AppFile'"},
      {"[App1]\nAppFile=a.pda\n", "[App1] section missing required key: 'Creator'"},
      {"[App1]\nCreator=HN\nAppFile=a.pda\n", "Specified creator id does not have 4 characters: \"HN\""},
      {"no sections at all\n", nullptr},
  };
  for (const Case& c : cases) {
    const std::string error = Read(c.text);
    if (c.error) {
      EXPECT_EQ(error, c.error) << c.text;
    } else {
      EXPECT_EQ(error, "Error opening script file '" + dir_.path() + "/scripts/setup.ini'.");
    }
  }
  SetupOptions o;
  EXPECT_EQ(ReadScript(o, config_), "Name of script file not specified.");
  o.scriptPath = "missing.ini";
  EXPECT_EQ(ReadScript(o, config_), "Error opening script file '" + dir_.path() + "/missing.ini'.");
  const std::string longName(300, 'x');
  EXPECT_EQ(Read("[PRC_Files]\nPrcFile0=" + longName + "\n"),
            "Path is longer than 259 characters: \"" + dir_.path() + "/" + longName + "\"");
}

TEST_F(Script, RelativeConduitPathsComeFromTheSystemFolder) {
  ::setenv("LODESTAR_SYSTEM_DIR", "/opt/lodestar/lib", 1);
  SetupConfig c;
  c.conduitPath = "LodeConduit.so";
  EXPECT_EQ(ResolveConduitPath(c), "");
  EXPECT_EQ(c.conduitPath, "/opt/lodestar/lib/LodeConduit.so");
  c.conduitPath = "/elsewhere/../lib/LodeConduit.so";
  EXPECT_EQ(ResolveConduitPath(c), "");
  EXPECT_EQ(c.conduitPath, "/lib/LodeConduit.so");
  c.conduitPath = "/" + std::string(260, 'c');
  EXPECT_NE(ResolveConduitPath(c), "");
  ::unsetenv("LODESTAR_SYSTEM_DIR");
  c.conduitPath = "x.so";
  EXPECT_EQ(ResolveConduitPath(c), "");
  EXPECT_EQ(c.conduitPath, SystemDir() + "/x.so");
  EXPECT_NE(SystemDir(), "");
}
