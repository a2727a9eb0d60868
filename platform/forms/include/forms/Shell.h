#pragma once
// Starting other programs and documents: the manual, the maker's web page,
// the system information program.

#include <QString>

namespace forms {

class Shell {
public:
    virtual ~Shell() = default;
    // True when the desktop names a default program for PDF files.
    virtual bool hasPdfHandler() = 0;
    // Opens a document with the desktop's program for its type; false when
    // no program took it.
    virtual bool openDocument(const QString& path) = 0;
    // Opens a web address in the desktop's browser; false on failure.
    virtual bool openUrl(const QString& url) = 0;
    // Starts a program detached; false when it could not start.
    virtual bool startProgram(const QString& path) = 0;
};

// The real one: "xdg-mime query default application/pdf" (a non-empty answer
// within 3 s means registered; the tool missing means not registered),
// QDesktopServices for documents and web addresses, QProcess::startDetached
// for programs.
class QtShell final : public Shell {
public:
    bool hasPdfHandler() override;
    bool openDocument(const QString& path) override;
    bool openUrl(const QString& url) override;
    bool startProgram(const QString& path) override;
};

// The shell of the bundle in force (see Services.h).
Shell& shell();

}  // namespace forms
