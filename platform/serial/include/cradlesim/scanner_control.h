// The test's and the command line's hold on a ScannerDevice inside a running
// simulator: every call runs on the loop thread (through CradleSim::post) and
// waits for it; what it returns is a copy.
#pragma once

#include <functional>
#include <utility>

#include "cradlesim/cradle_sim.h"
#include "cradlesim/scanner_device.h"

namespace cradlesim {

class ScannerControl {
public:
    // `sim` must have been made with a ScannerDevice and outlive this object.
    explicit ScannerControl(CradleSim& sim) : sim_(sim) {}

    void setFile(int file, ScanFile records);
    ScanFile file(int file);
    ScanFiles files();
    void setFault(char command, int ordinal, ScannerFault f, bool onward = false);
    bool syncMode();
    std::int64_t freeMemory();
    // Lines 1 to 6 as Windows-1252 bytes.
    std::array<std::string, kDisplayLines> display();

    // The number of frames logged so far, and the frames logged after such a
    // mark.
    std::size_t mark();
    std::vector<ScannerFrame> framesSince(std::size_t mark);
    std::vector<ScannerViolation> violations();
    std::string dump();

    // Runs `fn` on the loop thread with the device and waits for it: for
    // everything else a test asks of the device.
    void run(const std::function<void(ScannerDevice&)>& fn);

private:
    // The value `fn` gives for the device, copied out of the loop thread.
    template <class F>
    auto get(F fn) {
        decltype(fn(std::declval<ScannerDevice&>())) out{};
        run([&](ScannerDevice& d) { out = fn(d); });
        return out;
    }

    CradleSim& sim_;
};

}  // namespace cradlesim
