#pragma once
// A recording stand-in for the desktop services (yield, pointer), so tests
// see what the program asked of the event loop.

#include <functional>
#include <vector>

#include "forms/Desktop.h"

namespace forms::testing {

class FakeDesktop final : public Desktop {
public:
    void yield(bool userInput) override;
    void setBusyCursor(bool busy) override;
    bool isBusyCursor() const override { return busy; }

    // --- script ---
    std::function<void()> onYield;     // runs at every yield (e.g. press Abort on the 3rd)
    bool processEvents = false;        // also run Qt's event loop once per yield

    // --- record ---
    int yields = 0;                    // every yield
    int yieldsWithoutInput = 0;        // those that excluded user input
    bool busy = false;                 // the pointer now
    std::vector<bool> cursorChanges;   // true = busy, false = normal, in order
};

}  // namespace forms::testing
