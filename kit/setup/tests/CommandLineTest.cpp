// The command line: switches, values, the script path and every error text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"

using namespace runtime_setup;

namespace {

struct Parsed {
  SetupOptions o;
  std::string error;
};

Parsed Parse(std::vector<std::string> args) {
  Parsed p;
  p.error = ParseCommandLine(args, p.o);
  return p;
}

}  // namespace

TEST(CommandLine, SwitchesSetTheirFlagsWithoutCase) {
  const Parsed p = Parse({"-CrtStdReg", "-remstdreg", "-INSTPRC", "-noprcwait", "-instapp", "-quiet", "-restarths",
                          "/opt/kit/setup.ini"});
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.o.createStandard && p.o.removeStandard && p.o.installPrc && p.o.noPrcWait && p.o.installApps &&
              p.o.quiet && p.o.restartHotSync);
  EXPECT_FALSE(p.o.createOem || p.o.removeOem || p.o.help);
  EXPECT_TRUE(p.o.scriptNeeded);
  // A leading '/' is a path, never a switch.
  EXPECT_EQ(p.o.scriptPath, "/opt/kit/setup.ini");
  EXPECT_EQ(p.o.parameterCount, 8u);
}

TEST(CommandLine, ValuesFollowTheirSwitches) {
  const Parsed p = Parse({"-crtreg", "ABCD", "-remreg", "WXYZ", "-condpath", "/c/LodeConduit.so", "-LDDI",
                          "Other.dll", "-major", "7", "-minor", "99", "-major", "12", "-name", "-x"});
  // "-x" after -name is a switch, not the name.
  EXPECT_EQ(p.error, "Was expecting parameter but got switch \"x\".");
  const Parsed q = Parse({"-crtreg", "ABCD", "-remreg", "WXYZ", "-condpath", "/c/LodeConduit.so", "-LDDI",
                          "Other.dll", "-major", "7", "-minor", "099", "-major", "12", "-name", "My App"});
  ASSERT_EQ(q.error, "");
  EXPECT_TRUE(q.o.createOem && q.o.removeOem);
  // One creator serves both steps: the last given.
  EXPECT_EQ(q.o.creatorText, "WXYZ");
  EXPECT_EQ(q.o.creator, 0x5758595Au);
  EXPECT_EQ(q.o.conduitPath, "/c/LodeConduit.so");
  EXPECT_EQ(q.o.plugin, "Other.dll");
  EXPECT_EQ(q.o.major, 12);
  EXPECT_EQ(q.o.minor, 99);
  EXPECT_EQ(q.o.displayName, "My App");
  EXPECT_TRUE(q.o.conduitPathGiven && q.o.pluginGiven && q.o.displayNameGiven);
  EXPECT_FALSE(q.o.scriptNeeded);
}

TEST(CommandLine, ScriptIsNeededForInstallsAndForRegistrationsWithoutAConduitPath) {
  struct Case {
    std::vector<std::string> args;
    bool needed;
  } cases[] = {
      {{"-crtstdreg"}, true},
      {{"-crtreg", "ABCD"}, true},
      {{"-crtreg", "ABCD", "-condpath", "x.so"}, false},
      {{"-remstdreg", "-remreg", "ABCD", "-restarths"}, false},
      {{"-instapp", "-condpath", "x.so"}, true},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.o.scriptNeeded, c.needed) << c.args[0];
  }
}

TEST(CommandLine, HelpStopsParsing) {
  for (const char* help : {"-?", "-help", "-HELP"}) {
    const Parsed p = Parse({"-quiet", help, "-bogus", "a", "b"});
    EXPECT_EQ(p.error, "");
    EXPECT_TRUE(p.o.help);
    EXPECT_EQ(p.o.parameterCount, 2u);
    EXPECT_EQ(p.o.scriptPath, "");
  }
}

TEST(CommandLine, ErrorsNameWhatWasWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"-bogus"}, "Invalid switch \"-bogus\"."},
      {{"-"}, "Invalid switch \"-\"."},
      {{"-crtreg", "-quiet"}, "Was expecting parameter but got switch \"quiet\"."},
      {{"-major"}, "Was expecting parameter but command line ended."},
      {{"a.ini", "b.ini"}, "Script filename specified more than once.\nFirst=\"a.ini\"\nSecond=\"b.ini\"\n"},
      {{"-crtreg", "ABC"}, "Specified creator id does not have 4 characters: \"ABC\""},
      {{"-remreg", "ABCDE"}, "Specified creator id does not have 4 characters: \"ABCDE\""},
      {{"-crtreg", "AB\\C"}, "Specified creator id has invalid characters: \"AB\\C\""},
      {{"-crtreg", "AB\tC"}, "Specified creator id has invalid characters: \"AB\tC\""},
      {{"-crtreg", "AB\xE9" "C"}, "Specified creator id has invalid characters: \"AB\xE9" "C\""},
      {{"-major", "100"}, "Specified version number is not between 0 and 99: \"100\""},
      {{"-minor", "+5"}, "Specified version number is not between 0 and 99: \"+5\""},
      {{"-minor", " 5"}, "Specified version number is not between 0 and 99: \" 5\""},
      {{"-minor", ""}, "Specified version number is not between 0 and 99: \"\""},
      {{"-major", "99999999999"}, "Specified version number is not between 0 and 99: \"99999999999\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.args).error, c.error) << c.args[0];
  }
  // Only the first error counts.
  EXPECT_EQ(Parse({"-bogus", "-crtreg", "ABC"}).error, "Invalid switch \"-bogus\".");
}

TEST(CommandLine, UsageTextKeepsItsTabsAndBlanks) {
  const std::string usage = kUsageText;
  EXPECT_TRUE(usage.starts_with("RuntimeSetup <scriptname> [options]\n\nOptions:\n\n-crtstdreg\t\tCreate"));
  EXPECT_NE(usage.find("\n-remstdreg    \t\tRemove standard HotSync registry entries\n"), std::string::npos);
  EXPECT_NE(usage.find("\n-LDDI <LDDI dll name>\tDll name of LDDI plugin (overrides script)\n"), std::string::npos);
  EXPECT_TRUE(usage.ends_with("\n-?, -help\t\t\tShow this help message\n"));
}
