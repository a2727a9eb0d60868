// The script reader's profile rules.
#include <gtest/gtest.h>

#include "ini_file.h"
#include "kit/KitTestSupport.h"

using namespace runtime_setup;

TEST(IniFile, ProfileRules) {
  IniFile ini;
  ini.Parse(
      "\xEF\xBB\xBF"
      "before=ignored\r\n"
      "[ Installer ]\r\n"
      "  Name  =  \"Quoted Name\"  \r\n"
      "; Name=comment\n"
      "name=second wins not\n"
      "Path = C:\\dir ; not a comment\n"
      "Single='x'\n"
      "Mixed=\"x'\n"
      "NoEquals\n"
      "Empty=\n"
      "Eq=a=b\n"
      "[App1\n"
      "Creator=HNZ7\n"
      "[installer]\n"
      "Name=from the second section\n"
      "Other=also ignored\n");
  ASSERT_EQ(ini.SectionNames(), (std::vector<std::string>{"Installer", "App1"}));
  EXPECT_EQ(ini.Get("INSTALLER", "NAME"), "Quoted Name");
  EXPECT_EQ(ini.Get("Installer", "Path"), "C:\\dir ; not a comment");
  EXPECT_EQ(ini.Get("Installer", "Single"), "x");
  EXPECT_EQ(ini.Get("Installer", "Mixed"), "\"x'");
  EXPECT_EQ(ini.Get("Installer", "Empty"), "");
  EXPECT_EQ(ini.Get("Installer", "Eq"), "a=b");
  EXPECT_EQ(ini.Get("Installer", "NoEquals"), std::nullopt);
  EXPECT_EQ(ini.Get("Installer", "Other"), std::nullopt);
  EXPECT_EQ(ini.Get("Installer", "before"), std::nullopt);
  EXPECT_EQ(ini.Get("App1", "Creator"), "HNZ7");
  EXPECT_EQ(ini.Get("Missing", "Creator"), std::nullopt);
}

TEST(IniFile, LoadsRegularFilesOnly) {
  kittest::TempDir dir;
  IniFile ini;
  EXPECT_FALSE(LoadIniFile(dir / "missing.ini", ini));
  EXPECT_FALSE(LoadIniFile(dir.path(), ini));
  kittest::WriteFile(dir / "a.ini", "[A]\nk=v\n");
  ASSERT_TRUE(LoadIniFile(dir / "a.ini", ini));
  EXPECT_EQ(ini.Get("a", "K"), "v");
}
