// bench_hotsync: one HotSync moving seven exchange tables of 5,000 rows each
// to the handheld and back (14 commands, 16 notices), run twice: with a
// listener that answers every notice at once, and with none. The difference
// is the time the conduit spends on its broadcasts; fixed 500 ms waits would
// show as 8 s of it. Beside it: copying the seven .PDB files with cp.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "HostTestSupport.h"
#include "kit/PalmDbFile.h"
#include "kit/PluginLoader.h"
#include "kit/TestCells.h"
#include "lodeutil.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace kittest::cells;
namespace fs = std::filesystem;

constexpr int kTables = 7;
constexpr int kRows = 5000;
// The rows, the queued commands and the files in out and back all go by these names. The list must
// have kTables entries: a shorter one would compile and leave null pointers at its end.
const char* const kNames[kTables] = {"ItemList", "AddNew", "AddTo", "Compare", "Replace", "Subtract", "Ordered"};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }


// Global because the listener callback is a lambda without captures. Only the listening run raises
// the two counters, so the checks at the end of main see the counts of one run.
int g_notices = 0;
int g_done = 0;  // commands that finished with 1

// One HotSync of the queued commands; the seconds it took.
double RunHotSync(const hstest::HostEnv& e, bool listen) {
  const uint32_t creator = PalmFourCC("HNZ7");
  for (const char* name : kNames) {
    // Each table gets two commands, type 8 on its file in out and type 4 on its file in back, so
    // seven tables make 14. They are queued before the fork, ready when the child starts.
    LF_AddToCommandQueueEx(8, (e.env.root() + "/out/" + name + ".MDB").c_str(), creator, "PdbBridge.dll", 0, 1, 0);
    LF_AddToCommandQueueEx(4, (e.env.root() + "/back/" + name + ".MDB").c_str(), creator, "PdbBridge.dll", 0, 1, 0);
  }
  // The target exists before the child is started, so that even the first notice finds a listener.
  LF_MsgTarget* target = listen ? LF_CreateMsgTarget(
                                   [](void*, int32_t code, int32_t result) {
                                     ++g_notices;
                                     if (code == 3 && result == 1) ++g_done;
                                   },
                                   nullptr) : nullptr;
  const auto start = Clock::now();
  pid_t child = fork();
  if (child == 0) {
    const std::string host = e.env.hotSyncPath();
    // execl returns only on failure; _exit then ends the child without running the parent's exit
    // handlers or flushing its copied output buffers.
    execl(host.c_str(), "hotsync", "--once", e.handheld.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child runs, so this process can answer notices in
  // between. The child's end is noticed after at most about 5 ms with a listener and 2 ms without,
  // which limits how fine the result is.
  while (waitpid(child, &status, WNOHANG) != child) {
    if (target != nullptr) {
      pollfd p{LF_MsgTargetFd(target), POLLIN, 0};
      if (poll(&p, 1, 5) > 0) LF_MsgTargetDispatch(target);
    } else {
      usleep(2000);
    }
  }
  const double seconds = Seconds(Clock::now() - start);
  // Removed after the clock is read, so that the next run without a listener really has none.
  LF_DeleteMsgTarget(target);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "hotsync failed (%d)\n", status);
  return seconds;
}

}  // namespace

int main() {
  // The final 0 keeps a value already set in the environment. The forked hotsync inherits the
  // variable.
  setenv("TB_PLUGIN_DIR", BENCH_PLUGIN_DIR, 0);
  hstest::HostEnv e;
  const std::string plugins = BENCH_PLUGIN_DIR;
  e.Register("Application0", plugins + "/LodeConduit.so", PalmFourCC("HNZ7"), "LodeForms");
  hstest::PutDatabase(e, "LF-EE_SysHeap", PalmFourCC("LFEE"), &hstest::kDirectoryBlock);
  hstest::PutDatabase(e, "EHNZ70100$SCANNER", PalmFourCC("HNZ7"));
  fs::create_directories(e.env.root() + "/out");
  fs::create_directories(e.env.root() + "/back");

  const auto fill = Clock::now();
  for (const char* name : kNames) {
    // A new handle for each table, so no fields carry over from the table before.
    KitTableDriverHandle mdb;
    if (mdb.Load(plugins + "/DeskMDB.so") != kDriverLoaded) return 1;
    mdb->AddField(FieldInfo("ITEM", kFieldText, 20, 0, 0));
    mdb->AddField(FieldInfo("DESCRIPTION", kFieldText, 40, 0, 0));
    mdb->AddField(FieldInfo("QTY", kFieldNumeric, 9, 0, 0));
    mdb->AddField(FieldInfo("PRICE", kFieldNumeric, 12, 4, 0));
    if (!mdb->CreateTable(e.env.root() + "/out/" + name + ".MDB", true)) return 1;
    for (int i = 0; i < kRows; ++i) {
      // Row 100, for example, gets QTY 100 % 97 = 3 and PRICE 25.00.
      mdb->AddRecord({Text("ITEM-" + std::to_string(i)), Text("Description of item " + std::to_string(i)), Int(i % 97),
                      Dbl(i * 0.25)});
    }
    mdb->Close();
  }
  std::printf("bench_hotsync: %d tables x %d rows written through DeskMDB in %.2f s\n", kTables, kRows,
              Seconds(Clock::now() - fill));

  const double withListener = RunHotSync(e, true);
  const double without = RunHotSync(e, false);
  const auto copy = Clock::now();
  int status = 0;
  kittest::Run("cp '" + e.env.root() + "'/out/*.PDB '" + e.env.root() + "/back/'", &status);
  const double cp = Seconds(Clock::now() - copy);

  std::printf("one HotSync, 14 commands, listener answering at once: %.3f s (%d notices, %d of 14 commands done)\n", withListener,
              g_notices, g_done);
  std::printf("the same HotSync without a listener:                   %.3f s\n", without);
  std::printf("time on broadcasts and the wait flag:                  %.3f s (fixed 500 ms steps would add %.1f s)\n",
              withListener - without, 16 * 0.5);
  std::printf("cp of the seven .PDB files:                            %.3f s\n", cp);
  // The 16 notices are one for each of the 14 commands and two more; a lost notice or a command
  // not finished with 1 gives exit status 1.
  return status == 0 && g_notices == 16 && g_done == 14 ? 0 : 1;
}
