/*
 * Carries each call over to the loop thread: run posts a function and blocks until it has finished
 * there, and the other methods go through run, the getters by way of get. Calls made here thus
 * touch the device only on that thread, without a lock.
 */
#include "cradlesim/scanner_control.h"

#include <algorithm>
#include <future>

namespace cradlesim {

void ScannerControl::run(const std::function<void(ScannerDevice&)>& fn) {
    std::promise<void> done;
    sim_.post([&](SimCore& core) {
        fn(dynamic_cast<ScannerDevice&>(core.device()));
        done.set_value();
    });
    // The posted function holds fn, done and the callers' arguments by reference; they stay alive
    // only because this thread waits here.
    done.get_future().wait();
}

void ScannerControl::setFile(int file, ScanFile records) {
    run([&](ScannerDevice& d) { d.setFile(file, std::move(records)); });
}
void ScannerControl::setFault(char command, int ordinal, ScannerFault f, bool onward) {
    run([&](ScannerDevice& d) { d.setFault(command, ordinal, std::move(f), onward); });
}

ScanFile ScannerControl::file(int file) {
    return get([&](ScannerDevice& d) { return d.file(file); });
}
ScanFiles ScannerControl::files() {
    return get([](ScannerDevice& d) { return d.files(); });
}
bool ScannerControl::syncMode() {
    return get([](ScannerDevice& d) { return d.syncMode(); });
}
std::int64_t ScannerControl::freeMemory() {
    return get([](ScannerDevice& d) { return d.freeMemory(); });
}
std::array<std::string, kDisplayLines> ScannerControl::display() {
    return get([](ScannerDevice& d) { return d.display(); });
}
std::size_t ScannerControl::mark() {
    return get([](ScannerDevice& d) { return d.frames().size(); });
}
std::vector<ScannerFrame> ScannerControl::framesSince(std::size_t mark) {
    return get([&](ScannerDevice& d) {
        const auto& all = d.frames();
        // A mark is an index into a list that only grows. One beyond its end, say 9 with 5 frames,
        // is cut to the size and gives an empty result.
        return std::vector<ScannerFrame>(all.begin() + static_cast<long>(std::min(mark, all.size())), all.end());
    });
}
std::vector<ScannerViolation> ScannerControl::violations() {
    return get([](ScannerDevice& d) { return d.violations(); });
}
std::string ScannerControl::dump() {
    return get([](ScannerDevice& d) { return d.dump(); });
}

}  // namespace cradlesim
