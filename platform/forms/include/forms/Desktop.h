#pragma once
// The desktop services Tallybook uses besides its windows: the event loop,
// the pointer, the printers and the desktop's program for a file.

#include <QString>
#include <QStringList>

namespace forms {

// One implementation is current for the whole process (see desktop());
// QtDesktop is the real one, forms::testing::FakeDesktop records calls.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Handles the pending events once, re-entrantly (a click on an Abort
    // button, a repaint). With userInput false, keyboard and mouse input
    // stay queued: for loops that must not take user input while they run.
    virtual void yield(bool userInput) = 0;

    // The pointer for the whole program: busy (the wait cursor) or normal.
    // Busy while already busy stays busy (no stacking); normal removes every
    // override cursor. Does not yield.
    virtual void setBusyCursor(bool busy) = 0;

    // The names of the installed printers; empty without a print server,
    // which is no error.
    virtual QStringList printerNames() = 0;

    // Opens the file with the desktop's program for its type. False when no
    // program takes it.
    virtual bool openWithDesktop(const QString& path) = 0;
};

class QtDesktop final : public Desktop {
public:
    void yield(bool userInput) override;                 // processEvents
    void setBusyCursor(bool busy) override;              // override cursor
    QStringList printerNames() override;                 // QPrinterInfo
    bool openWithDesktop(const QString& path) override;  // QDesktopServices
};

// The current implementation: the one given to setDesktop, else a process-
// wide QtDesktop.
Desktop& desktop();

// Makes `d` current (nullptr: back to QtDesktop) and returns the one that
// was current before. The caller keeps ownership.
Desktop* setDesktop(Desktop* d);

// Shorthands for the current desktop.
inline void yield() { desktop().yield(true); }
inline void yieldWithoutInput() { desktop().yield(false); }
inline QStringList printerCatalog() { return desktop().printerNames(); }
inline bool shellOpen(const QString& path) { return desktop().openWithDesktop(path); }

}  // namespace forms
