// A simulated cradle on a pseudo-terminal with COM1 pointed at it, and the
// library's messages recorded.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Cipher.h"
#include "cradlesim/cradle_sim.h"

namespace cipher_pty {

using namespace std::chrono_literals;
using cradlesim::EventKind;
using Bytes = std::vector<std::uint8_t>;

struct Shown {
    std::string title, text;
    std::int32_t icon;
};

inline std::vector<Shown>& shown() {
    static std::vector<Shown> s;
    return s;
}

inline void recordSink(const char* title, const char* text, std::int32_t icon) { shown().push_back({title, text, icon}); }

inline double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

class CradleTest : public ::testing::Test {
protected:
    void SetUp() override {
        shown().clear();
        CipherSetMessageSink(recordSink);
        ShowErrorMessage(1);
    }
    void TearDown() override {
        CloseIrCom();
        unsetenv("CIPHER_COM1");
        CipherSetMessageSink(nullptr);
        if (HasFailure() && sim) ADD_FAILURE() << "simulator log:\n" << sim->log().dump();
    }
    // A fresh simulator with COM1 pointed at it.
    void start(cradlesim::SimOptions opt = {}, double burstGapMs = 20) {
        auto dev = std::make_unique<cradlesim::ScriptedDevice>(burstGapMs);
        device = dev.get();
        sim = std::make_unique<cradlesim::CradleSim>(opt, std::move(dev));
        setenv("CIPHER_COM1", sim->slavePath().c_str(), 1);
    }
    // Waits until the simulator has seen the port closed `n` times.
    bool waitForCloses(std::size_t n) {
        return sim->waitFor([n](const cradlesim::Log& l) { return l.count(EventKind::Close) >= n; }, 2s);
    }

    std::unique_ptr<cradlesim::CradleSim> sim;
    cradlesim::ScriptedDevice* device = nullptr;
};

}  // namespace cipher_pty
