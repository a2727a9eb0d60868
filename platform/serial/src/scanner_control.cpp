#include "cradlesim/scanner_control.h"

#include <future>

namespace cradlesim {

void ScannerControl::run(const std::function<void(ScannerDevice&)>& fn) {
    std::promise<void> done;
    sim_.post([&](SimCore& core) {
        fn(dynamic_cast<ScannerDevice&>(core.device()));
        done.set_value();
    });
    done.get_future().wait();
}

void ScannerControl::setFile(int file, ScanFile records) {
    run([&](ScannerDevice& d) { d.setFile(file, std::move(records)); });
}

ScanFile ScannerControl::file(int file) {
    ScanFile out;
    run([&](ScannerDevice& d) { out = d.file(file); });
    return out;
}

ScanFiles ScannerControl::files() {
    ScanFiles out;
    run([&](ScannerDevice& d) { out = d.files(); });
    return out;
}

void ScannerControl::setOptions(const ScannerOptions& o) {
    run([&](ScannerDevice& d) { d.setOptions(o); });
}

ScannerOptions ScannerControl::options() {
    ScannerOptions out;
    run([&](ScannerDevice& d) { out = d.options(); });
    return out;
}

void ScannerControl::setFault(char command, int ordinal, ScannerFault f, bool onward) {
    run([&](ScannerDevice& d) { d.setFault(command, ordinal, std::move(f), onward); });
}

void ScannerControl::clearFaults() {
    run([](ScannerDevice& d) { d.clearFaults(); });
}

int ScannerControl::receivedCount(char command) {
    int out = 0;
    run([&](ScannerDevice& d) { out = d.receivedCount(command); });
    return out;
}

void ScannerControl::setSyncMode(bool on) {
    run([&](ScannerDevice& d) { d.setSyncMode(on); });
}

bool ScannerControl::syncMode() {
    bool out = false;
    run([&](ScannerDevice& d) { out = d.syncMode(); });
    return out;
}

void ScannerControl::setFreeMemory(std::int64_t bytes) {
    run([&](ScannerDevice& d) { d.setFreeMemory(bytes); });
}

std::int64_t ScannerControl::freeMemory() {
    std::int64_t out = 0;
    run([&](ScannerDevice& d) { out = d.freeMemory(); });
    return out;
}

std::array<std::string, kDisplayLines> ScannerControl::display() {
    std::array<std::string, kDisplayLines> out;
    run([&](ScannerDevice& d) { out = d.display(); });
    return out;
}

std::string ScannerControl::diagnosticLevel() {
    std::string out;
    run([&](ScannerDevice& d) { out = d.diagnosticLevel(); });
    return out;
}

std::size_t ScannerControl::mark() {
    std::size_t out = 0;
    run([&](ScannerDevice& d) { out = d.frames().size(); });
    return out;
}

std::vector<ScannerFrame> ScannerControl::framesSince(std::size_t mark) {
    std::vector<ScannerFrame> out;
    run([&](ScannerDevice& d) {
        const auto& all = d.frames();
        if (mark < all.size()) out.assign(all.begin() + static_cast<long>(mark), all.end());
    });
    return out;
}

std::vector<ScannerViolation> ScannerControl::violations() {
    std::vector<ScannerViolation> out;
    run([&](ScannerDevice& d) { out = d.violations(); });
    return out;
}

std::string ScannerControl::dump() {
    std::string out;
    run([&](ScannerDevice& d) { out = d.dump(); });
    return out;
}

}  // namespace cradlesim
