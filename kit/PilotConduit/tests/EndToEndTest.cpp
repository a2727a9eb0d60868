// One HotSync from end to end: commands queued through LodeUtil, the host
// running the registered conduit against a simulated handheld, PdbBridge
// and DeskMDB converting the exchange tables; checked with Palm::PDB, the
// sqlite3 tool, the HotSync log and a recording listener.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>

#include "HandheldTestSupport.h"
#include "HostTestSupport.h"
#include "kit/PalmDbFile.h"
#include "kit/PluginLoader.h"
#include "kit/TestCells.h"
#include "lodeutil.h"

namespace {

using hstest::HostEnv;
using namespace kittest::cells;


std::vector<std::pair<int32_t, int32_t>> g_notices;

TEST(EndToEnd, SendAndReceiveAnExchangeTableInOneHotSync) {
  HostEnv e;
  const std::string plugins = hotsync_test::PluginDir();
  e.Register("Application0", plugins + "/LodeConduit.so", PalmFourCC("HNZ7"), "LodeForms");
  // The handheld: the forms runtime's directory (user id at version 0x0102)
  // and the scanner application of creator 'HNZ7'.
  hstest::PutDatabase(e, "LF-EE_SysHeap", PalmFourCC("LFEE"), &hstest::kDirectoryBlock);
  hstest::PutDatabase(e, "EHNZ70100$SCANNER", PalmFourCC("HNZ7"));

  // The desktop exchange table to send, written through DeskMDB.
  const std::string out = e.env.root() + "/out", back = e.env.root() + "/back";
  std::filesystem::create_directories(out);
  std::filesystem::create_directories(back);
  {
    KitTableDriverHandle mdb;
    ASSERT_EQ(mdb.Load(plugins + "/DeskMDB.so"), kDriverLoaded) << mdb.Error();
    mdb->AddField(FieldInfo("ITEM", kFieldText, 20, 0, 0));
    mdb->AddField(FieldInfo("QTY", kFieldNumeric, 9, 0, 0));
    ASSERT_TRUE(mdb->CreateTable(out + "/AddTo.MDB", true));
    for (const auto& row : {CellValueList{Text("A-1"), Int(5)}, CellValueList{Text("B-2"), Int(-3)},
                            CellValueList{Text("C-3"), Int(12)}}) {
      ASSERT_TRUE(mdb->AddRecord(row));
    }
    mdb->Close();
  }

  // Queue a send and a receive of the same table; listen for the notices.
  ASSERT_EQ(LF_AddToCommandQueueEx(8, (out + "/AddTo.MDB").c_str(), PalmFourCC("HNZ7"), "PdbBridge.dll", 0, 1, 0), 1);
  ASSERT_EQ(LF_AddToCommandQueueEx(4, (back + "/AddTo.MDB").c_str(), PalmFourCC("HNZ7"), "PdbBridge.dll", 0, 1, 0), 1);
  LF_MsgTarget* target = LF_CreateMsgTarget([](void*, int32_t code, int32_t result) {
    g_notices.emplace_back(code, result);
  }, nullptr);
  ASSERT_NE(target, nullptr);

  pid_t child = fork();
  if (child == 0) {
    const std::string host = e.env.hotSyncPath();
    execl(host.c_str(), "hotsync", "--once", e.handheld.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  for (int i = 0; i < 6000; ++i) {
    pollfd p{LF_MsgTargetFd(target), POLLIN, 0};
    if (poll(&p, 1, 10) > 0) LF_MsgTargetDispatch(target);
    if (waitpid(child, &status, WNOHANG) == child) break;
  }
  LF_DeleteMsgTarget(target);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(g_notices, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {3, 1}, {3, 1}, {2, 1}}));

  // The handheld holds the table, as Palm::PDB reads it.
  EXPECT_NE(HostEnv::Simhandheld("list '" + e.handheld + "'").find("EHNZ70100_ADDTO\tTABL\tHNZ7\t0x0000\t3\n"),
            std::string::npos);
  if (hstest::HavePalmPdb()) {
    const std::string dump = hstest::PalmDump(e.handheld + "/db/EHNZ70100_ADDTO.pdb");
    EXPECT_NE(dump.find("name=EHNZ70100_ADDTO\ntype=TABL\ncreator=HNZ7\n"), std::string::npos) << dump;
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 6 + 3) << dump;
  }
  // The received desktop table, as sqlite3 reads it.
  if (kittest::HaveTool("sqlite3")) {
    EXPECT_EQ(kittest::Run("sqlite3 '" + back + "/AddTo.MDB' 'SELECT ITEM, QTY FROM LFTable ORDER BY ITEM'"),
              "A-1|5\nB-2|-3\nC-3|12\n");
  }
  // Both .PDB files stay beside their tables.
  EXPECT_TRUE(std::filesystem::exists(out + "/EHNZ70100_ADDTO.PDB"));
  EXPECT_TRUE(std::filesystem::exists(back + "/EHNZ70100_ADDTO.PDB"));

  const std::string log = e.Log();
  for (const std::string& line :
       {std::string("19\t\t\n"), "\t  -- Table " + out + "/AddTo.MDB downloaded to handheld.\n",
        "\t  -- Table " + back + "/AddTo.MDB uploaded from handheld.\n", std::string("20\t\tLodestar Forms EE\n"),
        std::string("HotSync Manager: Lodestar Forms EE returned 0x0\n")}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
  }

  EXPECT_EQ(e.Host("--configure HNZ7", &status), "result=0 sync_preference=1 sync_type=0\n");
  EXPECT_EQ(status, 0);
}

}  // namespace
