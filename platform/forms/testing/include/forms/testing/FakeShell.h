#pragma once
// A recording stand-in for the shell, so tests never start a viewer, a
// browser or a program.

#include <QString>
#include <QStringList>

#include "forms/Shell.h"

namespace forms::testing {

class FakeShell final : public Shell {
public:
    bool hasPdfHandler() override { return pdfHandler; }
    bool openDocument(const QString& path) override;
    bool openUrl(const QString& url) override;
    bool startProgram(const QString& path) override;

    // --- script ---
    bool pdfHandler = false;   // what hasPdfHandler() answers
    bool succeeds = true;      // what the other calls answer

    // --- record ---
    QStringList calls;         // "openDocument:<path>", "openUrl:<url>", "startProgram:<path>"
};

}  // namespace forms::testing
