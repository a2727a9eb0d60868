// Loading the driver plug-ins with dlopen, as the bridge does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/KitPaths.h"
#include "kit/KitTestSupport.h"
#include "kit/PluginLoader.h"
#include "kit/RecordingSink.h"

namespace {

// The build's plug-in folder: $TB_PLUGIN_DIR, else the one this test was built for.
std::string PluginDir() {
  // A variable that is set but empty counts as unset, so the built-in folder is used.
  const char* dir = std::getenv("TB_PLUGIN_DIR");
  return dir && *dir ? dir : KIT_TEST_PLUGIN_DIR;
}

}  // namespace

// Follows one table per format from its name to a driver path, a loaded driver, and a row written
// and read back.
TEST(PluginLoader, LoadsBothDriversByExtensionAndSharesTheSink) {
  ASSERT_FALSE(PluginDir().empty());
  kittest::TempDir kit;
  std::filesystem::create_directories(kit / "Bin");
  // KitTableDriverPath looks in Bin/LFDDB under the kit folder, so a link makes the built plug-ins
  // appear there without copying them.
  std::filesystem::create_directory_symlink(PluginDir(), kit / "Bin/LFDDB");
  struct Case {
    const char* table;
    const char* ext;
    const char* description;
    const char* openBox;
  };
  const Case cases[] = {
      {"Items.mdb", "MDB", "Access (*.mdb)", "Error: could not open file \""},
      {"ITEMS.DBF", "DBF", "dBase V (*.dbf)", "Error: could not open dBase file \""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    std::string path = KitTableDriverPath(kit.path(), c.table);
    ASSERT_EQ(path, kit.path() + "/Bin/LFDDB/Desk" + c.ext + ".so");
    KitTableDriverHandle driver;
    ASSERT_EQ(driver.Load(path), kDriverLoaded) << driver.Error();
    EXPECT_EQ(driver->GetExtension(), c.ext);
    EXPECT_EQ(driver->GetDescription(), c.description);
    // A box raised inside the plug-in reaches this process's sink.
    KitRecordingSink sink;
    // The temporary folder holds no such table yet, so this open has to fail and raise a box.
    EXPECT_FALSE(driver->OpenForRead(kit / c.table));
    ASSERT_GE(sink.Count(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test; the file name
    // that follows varies from run to run.
    EXPECT_EQ(sink.LastText().rfind(c.openBox, 0), 0u) << sink.LastText();

    // Write and read a table through the loaded driver.
    driver->AddField(FieldInfo("QTY", kFieldNumeric, 5, 0, 0));
    // The field added above describes the table's one column, so it has to be in place before the
    // table is created.
    ASSERT_TRUE(driver->CreateTable(kit / c.table, false));
    CellValueList row(1);
    row[0].SetInt32(42);
    ASSERT_TRUE(driver->AddRecord(row));
    driver->Close();
    // Closing and resetting before the reopen makes the read start from the file rather than from
    // what the write left in the driver.
    driver->ResetFields();
    ASSERT_TRUE(driver->OpenForRead(kit / c.table));
    ASSERT_EQ(driver->GetRecordCount(), 1u);
    ASSERT_EQ(driver->MoveFirst(), kMoveDone);
    EXPECT_EQ(driver->ReadRecord().at(0).GetInt32(), 42);
    driver->Close();

    KitTableDriverHandle byFolder;
    // LoadForTable takes the plug-in folder itself, without Bin/LFDDB, and picks the library from
    // the table name. The first handle is still loaded at this point.
    EXPECT_EQ(byFolder.LoadForTable(PluginDir(), c.table), kDriverLoaded) << byFolder.Error();
  }
}

// One handle goes through the refusals in turn, and get() is null after them, so a failed load
// leaves no driver to call.
TEST(PluginLoader, RefusalsCarryTheLoaderCodes) {
  std::string dir = PluginDir();
  KitTableDriverHandle h;
  EXPECT_EQ(h.LoadForTable(dir, "table.xyz"), kDriverLoadFailed);  // no DeskXYZ.so
  EXPECT_EQ(h.LoadForTable(dir, "a/.."), kDriverLoadFailed);       // no driver name at all
  EXPECT_EQ(h.get(), nullptr);
  // This library exists but is no driver, which separates a missing entry point from a file that
  // cannot be loaded.
  EXPECT_EQ(h.Load(dir + "/libtbkitcommon.so.1"), kDriverNoEntryPoint);
  EXPECT_EQ(h.Load(dir + "/FakeNoObjectDriver.so"), kDriverNoObject);
  EXPECT_EQ(h.Load(dir + "/FakeOldDriver.so"), kDriverBadVersion);
  EXPECT_EQ(h.get(), nullptr);
  // The name is 303 characters long, past the 259 that KitPathFits accepts.
  EXPECT_EQ(h.Load(std::string(300, 'x') + ".so"), kDriverLoadFailed);

  // The refused object was deleted inside its library before the refusal.
  KitLibrary fake;
  ASSERT_TRUE(fake.LoadPath(dir + "/FakeOldDriver.so"));
  // Symbol returns an untyped address, so the cast has to match the exported signature exactly.
  // The pointer is usable only while the library stays loaded.
  auto alive = reinterpret_cast<int (*)()>(fake.Symbol("FakeObjectsAlive"));
  ASSERT_NE(alive, nullptr);
  EXPECT_EQ(alive(), 0);
}

TEST(PluginLoader, PluginNamesCannotLeaveTheirFolder) {
  KitLibrary lib;
  EXPECT_TRUE(lib.LoadPlugin(PluginDir(), "DeskDBF.dll")) << lib.Error();
  EXPECT_NE(lib.Symbol("LFDDB_New"), nullptr);
  // The library loaded above is dropped too: after this refusal IsLoaded is false and Symbol finds
  // nothing.
  EXPECT_FALSE(lib.LoadPlugin(PluginDir(), "../lib/DeskDBF.dll"));
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_FALSE(lib.LoadPlugin(PluginDir(), "sub/DeskDBF.dll"));
  EXPECT_FALSE(lib.LoadPlugin(PluginDir(), ""));
  EXPECT_EQ(lib.Symbol("LFDDB_New"), nullptr);
}
