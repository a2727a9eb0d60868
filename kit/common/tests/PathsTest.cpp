/*
 * Pins down the path and name helpers of KitPaths.h by example, with no file system access.
 * Refusal shows up as an empty string throughout, so a caller has to test for it before using a
 * result.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/KitPaths.h"

TEST(KitPaths, LongPathsAreRefusedNeverCut) {
  std::string dir(250, 'd');
  EXPECT_TRUE(KitPathFits(std::string(259, 'p')));
  EXPECT_FALSE(KitPathFits(std::string(260, 'p')));
  EXPECT_EQ(KitJoinPath(dir, "12345678"), dir + "/12345678");  // 259
  EXPECT_EQ(KitJoinPath(dir, "123456789"), "");                  // 260
  EXPECT_EQ(KitJoinPath("a/", "b"), "a/b");
  EXPECT_EQ(KitJoinPath("", "b"), "b");
  // 240 characters plus "/Bin/LFDDB/DeskDBF.so" (21) make 261, past the 259 that still fit.
  EXPECT_EQ(KitTableDriverPath(std::string(240, 'k'), "x.dbf"), "");
}

TEST(KitPaths, NameParts) {
  EXPECT_EQ(KitDirName("/a/b/c.dbf"), "/a/b");
  EXPECT_EQ(KitDirName("c.dbf"), ".");
  EXPECT_EQ(KitDirName("/c.dbf"), "/");
  EXPECT_EQ(KitBaseName("/a/b/c.dbf"), "c.dbf");
  EXPECT_EQ(KitStemName("/a/b/Orders.dbf"), "Orders");
  // The dot belongs to the directory, so it must not be taken for the start of an extension.
  EXPECT_EQ(KitStemName("/a/b.x/Orders"), "Orders");
}

TEST(KitPaths, PluginAndDriverNames) {
  struct Case {
    const char* name;
    const char* file;
  };
  // A .dll ending in either case becomes .so and other endings stay; a slash or ".." anywhere
  // gives "".
  const Case plugins[] = {
      {"PdbBridge.dll", "PdbBridge.so"}, {"LodeDither.DLL", "LodeDither.so"}, {"DeskMDB.so", "DeskMDB.so"},
      {"Plain", "Plain"},                {"../evil.dll", ""},                {"sub/x.dll", ""},
      {"a..b.dll", ""},                  {"", ""},
  };
  for (const auto& c : plugins) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KitPluginFileName(c.name), c.file);
  }
  // The extension is upper-cased into the driver name; one holding a dot, slash or blank gives "".
  const Case drivers[] = {
      {"Orders.mdb", "DeskMDB.so"}, {"/x/y/ORDERS.DBF", "DeskDBF.so"}, {"t.Dbf", "DeskDBF.so"},
      {"a/..", ""},                 {"x./b", ""},                    {"ab", ""},
      {"table.db ", ""},
  };
  for (const auto& c : drivers) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KitTableDriverFileName(c.name), c.file);
  }
  EXPECT_EQ(KitTableDriverPath("/opt/kit", "x.mdb"), "/opt/kit/Bin/LFDDB/DeskMDB.so");
  EXPECT_TRUE(KitEqualsNoCase("Orders.MDB", "orders.mdb"));
  EXPECT_FALSE(KitEqualsNoCase("Orders.MDB", "orders.mdbx"));
  EXPECT_TRUE(KitStartsWithNoCase("APPLICATION0", "Application"));
  EXPECT_FALSE(KitStartsWithNoCase("App", "Application"));
}

TEST(KitPaths, TrimBlanksTakesSpacesAndTabsOnly) {
  EXPECT_EQ(KitTrimBlanks(" \t a b \t"), "a b");
  // The leading "\r" stops the trim, so the space behind it stays.
  EXPECT_EQ(KitTrimBlanks("\r x\n"), "\r x\n");
  EXPECT_EQ(KitTrimBlanks(" \t "), "");
  EXPECT_EQ(KitTrimBlanks(""), "");
}
