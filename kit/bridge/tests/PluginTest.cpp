// PdbBridge.so as a host loads it: the exports, the driver proxy's loader
// codes, the exception crossing modules, and tables through the real
// DeskMDB and DeskDBF with pictures, checked by sqlite3, dbf_dump and
// Palm::PDB.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BridgeTestSupport.h"
#include "TableDriverProxy.h"
#include "bridge/DeviceDatabasePlugin.h"
#include "kit/KitPaths.h"
#include "kit/KitTestSupport.h"
#include "kit/LfddbException.h"
#include "kit/PluginLoader.h"
#include "kit/RecordingSink.h"
#include "kit/TestCells.h"
#include "kit/Timestamp.h"
#include "registry.h"

using namespace bridgetest;
using namespace kittest::cells;

namespace {

// Drives the built plug-in and the driver proxy through real dlopen calls. KitEnvironment lays out
// a temporary kit folder and a registry that points to it before the first test runs; Bridge then
// loads the plug-in for one test, binds its functions by name and unloads it at the end of the
// scope. The proxy test reads the counters inside the fake driver libraries to see what was made,
// deleted and left loaded. The last test sends one table to a .PDB and back through two desktop
// formats, and asks outside tools about the results where they are installed.
std::string PluginDir() {
  const char* dir = std::getenv("TB_PLUGIN_DIR");
  // A variable that is set but empty counts as not set, and the directory fixed at build time is
  // used.
  return dir && *dir ? dir : KIT_TEST_PLUGIN_DIR;
}

// One kit folder per process: the bridge reads the kit folder once, from
// the registry, as the kit utility library does.
class KitEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    root_ = std::make_unique<kittest::TempDir>();
    const std::string kit = *root_ / "Lodestar Forms";
    std::filesystem::create_directories(kit + "/Bin");
    // Links give the build's libraries the folder layout of an installed kit without copying them.
    std::filesystem::create_directory_symlink(PluginDir(), kit + "/Bin/LFDDB");
    std::filesystem::create_symlink(PluginDir() + "/LodeDither.so", kit + "/Bin/LodeDither.so");
    const std::string registryDir = *root_ / "registry";
    // Has to be set before anything in the process asks for the kit folder, since that answer is
    // read only once.
    setenv("LODESTAR_REGISTRY_DIR", registryDir.c_str(), 1);
    registry::Hive_File hklm(registry::Hive::Local_Machine);
    const std::string product = "SOFTWARE\\Corvane Technology\\Lodestar Forms Enterprise";
    // The lookup takes two steps: Keyname under CurrentVersion holds "3.0", and the key of that
    // name holds the Path. Both values must agree on the version text.
    hklm.Set(product + "\\CurrentVersion", "Keyname", registry::Value::sz("3.0"));
    hklm.Set(product + "\\3.0", "Path", registry::Value::sz(kit));
    hklm.Save(registryDir);
    kitFolder = kit;
  }
  void TearDown() override { root_.reset(); }
  static inline std::string kitFolder;

 private:
  std::unique_ptr<kittest::TempDir> root_;
};

// The initialiser runs before main, so the environment is registered in time for its SetUp to come
// before all tests. GoogleTest takes ownership of the object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new KitEnvironment);

// The plug-in loaded by path, bound by name, as the conduit binds it.
struct Bridge {
  // The members are initialised in the order they are declared: handle first, then the functions
  // looked up in it, then the object. Each falls back to null when the one before is missing, so a
  // failed load shows up in the test's ASSERT and not as a crash here.
  void* handle = dlopen((PluginDir() + "/PdbBridge.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  LDDI_NewFn make = handle ? reinterpret_cast<LDDI_NewFn>(dlsym(handle, "LDDI_New")) : nullptr;
  LDDI_DeleteFn destroy = handle ? reinterpret_cast<LDDI_DeleteFn>(dlsym(handle, "LDDI_Delete")) : nullptr;
  LDDI_GetVersionFn version = handle ? reinterpret_cast<LDDI_GetVersionFn>(dlsym(handle, "LDDI_GetVersion")) : nullptr;
  CDeviceDatabasePlugin* plugin = make ? make() : nullptr;
  ~Bridge() {
    // The object goes before the library, because its code, including its destructor, lives there.
    // A null plugin may reach this call; ExportsAndConstants passes null on purpose.
    if (destroy) destroy(plugin);
    if (handle) dlclose(handle);
  }
};

bool IsLoaded(const std::string& path) {
  // RTLD_NOLOAD loads nothing and returns a handle only if the library is already resident. That
  // handle counts as a reference, so it has to be closed again or the question itself would keep
  // the library loaded.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

}  // namespace

TEST(PdbBridgePlugin, ExportsAndConstants) {
  Bridge b;
  ASSERT_NE(b.handle, nullptr) << dlerror();
  ASSERT_NE(b.plugin, nullptr);
  EXPECT_EQ(b.version(), 2u);
  EXPECT_EQ(b.plugin->GetPluginName(), "PdbBridge");
  EXPECT_EQ(b.plugin->GetPluginId(), 0x4C444449u);
  // The id's top byte is 0x4C, the letter 'L', so the id reads from the high byte down.
  EXPECT_EQ(b.plugin->GetPluginId() >> 24, static_cast<uint32_t>('L'));
  EXPECT_EQ(b.plugin->GetPluginDescription(), "Palm DB");
  EXPECT_FALSE(b.plugin->QueryCapabilityA());
  EXPECT_TRUE(b.plugin->QueryCapabilityB());
  EXPECT_TRUE(b.plugin->CanGetTableFromPalmPilot());
  b.destroy(nullptr);  // ignored
}

TEST(PdbBridgeProxy, LoaderFailuresThrowTheirCodesAndUnloadEverything) {
  struct Case {
    std::string library;
    int32_t code;
    const char* text;
    int newCalls;  // -1: the library has no counters
  };
  const std::string dir = PluginDir();
  // The counters show the order of the loader's steps. Without a version function nothing is made
  // (0 calls); with an old version an object is made first and then deleted (1 and 1); with no
  // object there is one call to make and none to delete.
  const Case cases[] = {
      {dir + "/FakeDriverNoVersion.so", 1, "plugin has no entry point", 0},
      {dir + "/FakeDriverOldVersion.so", 4, "plugin version is not supported", 1},
      {dir + "/FakeDriverNoObject.so", 3, "unable to create plugin object", 1},
      {dir + "/libtbkitcommon.so.1", 1, "plugin has no entry point", -1},
      {dir + "/NoSuchDriver.so", 2, "unable to load plugin", -1},
      {"FakeDriverGood.so", 2, "unable to load plugin", -1},  // relative: never searched for
      {"", 2, "unable to load plugin", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    // Opened before the proxy and held past its failure. The proxy's own dlopen then shares this
    // copy, and the counters outlive the proxy's dlclose.
    void* counters = c.newCalls >= 0 ? dlopen(c.library.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    try {
      pdbbridge::CTableDriverProxy proxy(c.library);
      ADD_FAILURE() << "no exception";
    } catch (const CLfddb_Exception& e) {
      EXPECT_EQ(e.GetCode(), c.code);
      EXPECT_EQ(e.GetText(), c.text);
    }
    if (counters != nullptr) {
      auto made = reinterpret_cast<int (*)()>(dlsym(counters, "FakeNewCalls"));
      auto deleted = reinterpret_cast<int (*)()>(dlsym(counters, "FakeDeleteCalls"));
      EXPECT_EQ(made(), c.newCalls);
      EXPECT_EQ(deleted(), c.code == 4 ? 1 : 0);  // an object made is deleted in its library
      // The test drops its reference first; if the library were still resident after that, the
      // proxy would have kept one.
      dlclose(counters);
      EXPECT_FALSE(IsLoaded(c.library));  // the proxy kept no reference
    }
  }
  // A good driver: made once, deleted once when the proxy goes.
  const std::string good = dir + "/FakeDriverGood.so";
  // The exact counts of 1 below rely on the library starting fresh here, with both counters at 0.
  void* counters = dlopen(good.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(counters, nullptr);
  {
    // The inner scope ends the proxy's life before the counters are read, so the deletion is
    // already counted.
    pdbbridge::CTableDriverProxy proxy(good);
    // These are the answers of the fake driver, which shows that calls are passed on to it.
    EXPECT_EQ(proxy.GetFieldCount(), 0u);
    EXPECT_EQ(proxy.MoveFirst(), kMoveFailed);
  }
  EXPECT_EQ(reinterpret_cast<int (*)()>(dlsym(counters, "FakeNewCalls"))(), 1);
  EXPECT_EQ(reinterpret_cast<int (*)()>(dlsym(counters, "FakeDeleteCalls"))(), 1);
  dlclose(counters);
  EXPECT_FALSE(IsLoaded(good));
}

// The plug-in is loaded with RTLD_LOCAL, yet a handler in the test program has to match the
// exception by class. That works only while both modules agree on the type information of
// CLfddb_Exception.
TEST(PdbBridgePlugin, TheLoaderExceptionIsCaughtByTypeInTheHost) {
  Bridge b;
  ASSERT_NE(b.plugin, nullptr);
  kittest::TempDir dir;
  KitRecordingSink sink;
  try {
    b.plugin->PutTableToPalmPilot("X", (dir / "t.mdb").c_str(), (dir / "t.pdb").c_str(), 0, 0,
                                  PluginDir() + "/FakeDriverNoObject.so", RecordLog);
    ADD_FAILURE() << "no exception";
  } catch (const CLfddb_Exception& e) {
    EXPECT_EQ(e.GetCode(), 3);
  }
  // Reading: the .PDB is read and checked before the driver is loaded.
  kittest::WriteFile(dir / "bad.pdb", "short");
  // The driver named here would throw code 4 if it were loaded. A plain false therefore proves
  // that the file was refused first.
  EXPECT_FALSE(b.plugin->GetTableFromPalmPilot("X", (dir / "bad.pdb").c_str(), (dir / "t.mdb").c_str(),
                                               PluginDir() + "/FakeDriverOldVersion.so"));
  EXPECT_EQ(sink.LastText(), "PDB file is damaged\n\nPath: " + dir / "bad.pdb");
  // Neither call left a table or a .PDB behind, not even an empty one.
  EXPECT_TRUE(Listing(dir.path()) == std::set<std::string>{"bad.pdb"});
}

TEST(PdbBridgePlugin, TablesTravelThroughDeskMdbAndDeskDbfWithPictures) {
  if (!kittest::HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  const std::string& kit = KitEnvironment::kitFolder;
  kittest::TempDir dir;
  int status = 0;
  // Makes a black and white picture and a truecolor one of the same size, 16 by 8. Only logo.bmp
  // is named in a cell; logo-8.bmp lies beside it.
  kittest::Run("cd " + dir.path() +
                   " && convert -size 16x8 xc:white -fill black -draw 'rectangle 0,0 7,7' -type bilevel BMP3:logo.bmp"
                   " && convert -size 16x8 gradient:red-blue -type truecolor BMP3:logo-8.bmp",
               &status);
  ASSERT_EQ(status, 0);
  // The length is given because the text contains a NUL; without it the string would end after
  // "RAW".
  kittest::WriteFile(dir / "raw.bin", std::string("RAW\0BYTES", 9));

  // The source table, written through DeskMDB.
  KitTableDriverHandle source;
  ASSERT_EQ(source.Load(KitTableDriverPath(kit, "src.mdb")), kDriverLoaded) << source.Error();
  // The fields are added before CreateTable, and each row below lists its cells in this order.
  source->AddField(FieldInfo("ITEM", kFieldText, 20, 0, 0));
  source->AddField(FieldInfo("QTY", kFieldNumeric, 9, 0, 0));
  source->AddField(FieldInfo("BIG", kFieldNumeric, 19, 0, 0));
  source->AddField(FieldInfo("PRICE", kFieldNumeric, 12, 4, 0));
  source->AddField(FieldInfo("ACTIVE", kFieldLogical, 1, 0, 0));
  source->AddField(FieldInfo("ADDED", kFieldDate, 8, 0, 0));
  source->AddField(FieldInfo("AT", kFieldTime, 8, 0, 0));
  source->AddField(FieldInfo("STAMP", kFieldTimeStamp, 8, 0, 0));
  source->AddField(FieldInfo("PIC", kFieldBinary, 0, 0, 0));
  const uint64_t stamp = PackTimestamp({2024, 1, 31, 7, 5, 9});
  // The three binary cells take different ways: "HSBM" with a path becomes a bitmap, "HSRW" with a
  // path is replaced by the file's bytes, and text without such a prefix travels unchanged.
  const CellValueList rows[] = {
      {Text("A-1"), Int(5), Int64(1234567890123), Dbl(2.5), Bool(true), Date(20240131), Time(70509), Stamp(stamp),
       Bin("HSBM" + dir / "logo.bmp")},
      {Text("B \xC7"), Int(-3), Int64(0), Dbl(0.25), Bool(false), Date(19991231), Time(235959), Stamp(stamp),
       Bin("HSRW" + dir / "raw.bin")},
      {Text("C"), Int(0), Int64(-1), Dbl(-1), Bool(true), Date(20000229), Time(0), Stamp(stamp), Bin("plain")},
  };
  ASSERT_TRUE(source->CreateTable(dir / "src.mdb", true));
  for (const auto& r : rows) ASSERT_TRUE(source->AddRecord(r));
  // Closed and released so that the plug-in opens a finished table with a driver of its own.
  source->Close();
  source.Release();

  Bridge b;
  ASSERT_NE(b.plugin, nullptr);
  // The list is shared by the whole process, so lines from an earlier test have to go before it
  // can be expected empty.
  LogLines().clear();
  KitRecordingSink sink;
  ASSERT_TRUE(b.plugin->PutTableToPalmPilot("EHNZ70100_SRC", (dir / "src.mdb").c_str(), (dir / "src.pdb").c_str(),
                                            0x484E5A37, 1, KitTableDriverPath(kit, "src.mdb"), RecordLog));
  EXPECT_EQ(sink.Count(), 0u) << sink.LastText();
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(LogLines().empty()) << LogLines().front();

  if (kittest::HavePalmPdb()) {
    // An independent reader prints the number of records and whether record 0 contains "Tbmp",
    // which gives "3|1".
    std::string peer = kittest::Run(
        "perl -MPalm::PDB -MPalm::Raw -e '$p=Palm::PDB->new; $p->Load(shift); print scalar @{$p->{records}},"
        " \"|\", index($p->{records}[0]{data}, \"Tbmp\") >= 0 ? 1 : 0' " + dir / "src.pdb");
    EXPECT_EQ(peer, "3|1");
  }

  for (const char* out : {"out.mdb", "out.dbf"}) {
    SCOPED_TRACE(out);
    // Twice: an existing table keeps its one table and is emptied first.
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(b.plugin->GetTableFromPalmPilot("", (dir / "src.pdb").c_str(), (dir / out).c_str(),
                                                  KitTableDriverPath(kit, out)));
    }
    EXPECT_EQ(sink.Count(), 0u) << sink.LastText();
    KitTableDriverHandle back;
    ASSERT_EQ(back.Load(KitTableDriverPath(kit, out)), kDriverLoaded);
    ASSERT_TRUE(back->OpenForRead(dir / out));
    // Two rounds went into the same file, so 6 here would mean that the old rows were not removed.
    ASSERT_EQ(back->GetRecordCount(), 3u);
    ASSERT_EQ(back->GetFieldCount(), 9u);
    for (size_t i = 0; i < 3; ++i) {
      ASSERT_EQ(i == 0 ? back->MoveFirst() : back->MoveNext(), kMoveDone);
      const CellValueList& got = back->ReadRecord();
      const CellValueList& want = rows[i];
      EXPECT_EQ(TextOf(got[0]), TextOf(want[0]));
      int64_t n = 0;
      // Numbers are compared by value through a conversion, so the check does not depend on which
      // numeric kind a driver hands back.
      ASSERT_TRUE(got[1].ToInt64(n));
      EXPECT_EQ(n, want[1].GetInt32());
      ASSERT_TRUE(got[2].ToInt64(n));
      EXPECT_EQ(n, want[2].GetInt64());
      double d = 0;
      ASSERT_TRUE(got[3].ToDouble(d));
      EXPECT_EQ(d, want[3].GetDouble());
      EXPECT_EQ(got[4].GetBool(), want[4].GetBool());
      EXPECT_EQ(got[5].GetDate(), want[5].GetDate());
      EXPECT_EQ(got[6].GetTime(), want[6].GetTime());
      EXPECT_EQ(got[7].GetTimestamp(), want[7].GetTimestamp());
      ASSERT_EQ(got[8].GetKind(), kCellBinary);
      const std::string bin(reinterpret_cast<const char*>(got[8].GetBinary()), got[8].GetLength());
      if (i == 0) {
        EXPECT_EQ(bin.substr(0, 4), "Tbmp");
        // A row of 16 pixels takes 2 bytes at depth 1 and 16 at depth 8. With the 4 leading bytes
        // the total is 180.
        EXPECT_EQ(bin.size(), 4u + 32u + 144u);  // depth 1 (16 + 2 * 8) and depth 8 (16 + 16 * 8)
      } else {
        EXPECT_EQ(bin, i == 1 ? std::string("RAW\0BYTES", 9) : "plain");
      }
    }
    back->Close();
  }
  if (kittest::HaveTool("sqlite3")) {
    // The single byte C7 of the source cell is stored in this database as the UTF-8 pair C3 87.
    EXPECT_EQ(kittest::Run("sqlite3 " + dir / "out.mdb" + " 'SELECT ITEM, QTY, BIG, PRICE, ADDED FROM LFTable ORDER BY ITEM'"),
              "A-1|5|1234567890123|2.5|2024-01-31\nB \xC3\x87|-3|0|0.25|1999-12-31\nC|0|-1|-1.0|2000-02-29\n");
  }
  if (kittest::HaveTool("dbf_dump")) {
    // Error output is folded in, so a failed check prints what the tool complained about.
    std::string dump = kittest::Run("dbf_dump --fs '|' " + dir / "out.dbf" + " 2>&1");
    EXPECT_NE(dump.find("A-1|5|1234567890123|"), std::string::npos) << dump;
    EXPECT_NE(dump.find("C|0|-1|"), std::string::npos) << dump;
  }
}
