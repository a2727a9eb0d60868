#pragma once
// A recording stand-in for the desktop services (yield, pointer, printers,
// opening files), so tests never start viewers or depend on a print server.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "forms/Desktop.h"

namespace forms::testing {

class FakeDesktop final : public Desktop {
public:
    FakeDesktop();   // makes itself current
    ~FakeDesktop();  // restores the previous one
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    void yield(bool userInput) override;
    void setBusyCursor(bool busy) override;
    QStringList printerNames() override { return printers; }
    bool openWithDesktop(const QString& path) override;

    // --- script ---
    QStringList printers;              // what printerNames() returns
    bool openSucceeds = true;          // what openWithDesktop() returns
    std::function<void()> onYield;     // runs at every yield (e.g. press Abort on the 3rd)
    bool processEvents = false;        // also run Qt's event loop once per yield

    // --- record ---
    int yields = 0;                    // every yield
    int yieldsWithoutInput = 0;        // those that excluded user input
    bool busy = false;                 // the pointer now
    std::vector<bool> cursorChanges;   // true = busy, false = normal, in order
    QStringList opened;                // paths given to openWithDesktop

private:
    Desktop* previous_ = nullptr;
};

}  // namespace forms::testing
