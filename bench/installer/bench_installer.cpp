// bench_installer: one application file of 50 forms x 20 controls (every
// control type, one bitmap per form, menus) installed into the simulated
// handheld (Sync stand-in, stored at each database's close) and into .PDB /
// .PRC files, beside one write() of the same bytes as a single flat file.
// Prints the median of each and its ratio to the flat write.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FakeLodeServices.h"
#include "StoreTable.h"
#include "conduit_log.h"
#include "file_backend.h"
#include "install_switch.h"
#include "kit/KitTestSupport.h"
#include "kit/RecordingSink.h"
#include "pda_fixture.h"
#include "pda_reader.h"
#include "pda_samples.h"
#include "sync_table.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using namespace lodeconduit;

constexpr int kForms = 50;
constexpr int kControls = 20;
// An odd count, so the median is one real measurement: index 7 of the 15 sorted times.
constexpr int kRuns = 15;
constexpr uint32_t kCreator = 0x484E5A37;  // 'HNZ7'

int32_t NoLog(const char*, int32_t, int32_t) { return 0; }

// Starts from the fixture's sample application and replaces its forms, so whatever else the sample
// holds is kept. The number in v must match the one main gives PdaWriter.
PdaApplication BenchApplication() {
  const uint32_t v = 278;
  PdaApplication app = pdafixture::SampleApplication(v);
  app.forms.clear();
  for (int f = 0; f < kForms; ++f) {
    PdaForm form = pdafixture::SampleForm(v, static_cast<uint16_t>(f));
    form.controls.clear();
    // Stops at c = 18, leaving the twentieth place for the bitmap control.
    for (int c = 0; c + 1 < kControls; ++c) {
      // Runs through types 2 to 17; c = 16 starts again at 2, so types 2, 3 and 4 occur twice on
      // each form.
      const auto type = static_cast<uint16_t>(2 + c % 16);
      form.controls.push_back(pdafixture::SampleControl(v, type, static_cast<uint16_t>(c)));
    }
    // Filled with the form's number, so no two forms share the same bitmap bytes.
    const std::vector<uint8_t> bitmap(2000, static_cast<uint8_t>(f));
    form.controls.push_back(pdafixture::BitmapControl(v, static_cast<uint16_t>(1000 + f), bitmap));
    app.forms.push_back(form);
  }
  return app;
}

double MedianMs(const std::function<void()>& run) {
  std::vector<double> ms;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = Clock::now();
    run();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// Looks only at files directly in dir, not in subfolders, and leaves out the .pda input that lies
// beside the installed files.
uintmax_t FolderBytes(const std::string& dir) {
  uintmax_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().extension() != ".pda") n += e.file_size();
  }
  return n;
}

}  // namespace

int main() {
  kittest::TempDir dir;
  KitRecordingSink sink;
  const std::string pda = dir / "Bench.pda";
  kittest::WriteFile(pda, pdafixture::PdaWriter(278).File(BenchApplication()).text());

  PdaApplication parsed;
  const double parseMs = MedianMs([&] { ReadPdaFile(pda, parsed, {}); });

  std::string error;
  simhandheld::Store store;
  if (!simhandheld::InitFolder(dir / "hh", {"Bench", 1}, error) || store.Attach(dir / "hh") != 0) {
    std::fprintf(stderr, "bench_installer: no simulated handheld: %s\n", error.c_str());
    return 1;
  }
  // Store, sync table and log slot are all set before the first install, which works through these
  // globals. The store is a local of main and must outlive the installs.
  g_store = &store;
  LiveSyncTable() = StoreTable();
  LogAddEntrySlot() = NoLog;
  int failures = 0;
  // The comparison binds before +=, so each run with a result other than 1 adds one failure.
  const double handheldMs = MedianMs([&] { failures += InstallToHandheld(pda, kCreator, 0, 1, 0) != 1; });
  store.Detach();
  const uintmax_t handheldBytes = FolderBytes(dir / "hh/db");

  FakeLodeServices lode;
  lode.cmdFile = pda;
  const double filesMs = MedianMs([&] {
    // Clears the backend before each run so that none builds on the one before; the reset is part
    // of the measured time.
    ResetPdbFileBackend();
    failures += InstallToPdbFiles(pda, kCreator, 0, 1, 0) != 1;
  });
  // Taken before flat.bin is created in the same folder, which would otherwise be counted. The
  // handheld's files lie in a subfolder and stay out.
  const uintmax_t fileBytes = FolderBytes(dir.path());

  const std::vector<char> flat(static_cast<size_t>(fileBytes), 'x');
  const double flatMs = MedianMs([&] {
    // O_TRUNC makes each run write the file from empty. Open, write and close are timed, with no
    // fsync, and a short write counts as a failure.
    const int fd = ::open((dir / "flat.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, flat.data(), flat.size()) != static_cast<ssize_t>(flat.size())) ++failures;
    if (fd >= 0) ::close(fd);
  });

  std::printf("application: %d forms x %d controls, %ju bytes of .PDA, %ju bytes of .PDB/.PRC (%ju on the handheld)\n",
              kForms, kControls, static_cast<uintmax_t>(fs::file_size(pda)), fileBytes, handheldBytes);
  std::printf("parse .PDA              %8.2f ms\n", parseMs);
  std::printf("install to the handheld %8.2f ms  (%.1f x the flat write)\n", handheldMs, handheldMs / flatMs);
  std::printf("install to files        %8.2f ms  (%.1f x the flat write)\n", filesMs, filesMs / flatMs);
  std::printf("one flat write          %8.2f ms\n", flatMs);
  // Any box caught by the sink fails the run, even if all installs returned 1.
  if (failures != 0 || sink.Count() != 0) {
    std::fprintf(stderr, "bench_installer: %d installs failed, %zu boxes\n", failures, sink.Count());
    return 1;
  }
  return 0;
}
