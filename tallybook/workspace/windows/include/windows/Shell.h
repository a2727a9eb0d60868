// Starting other programs and documents for the main window and the about
// window. One implementation is current for the process (shell()); tests
// install a recording fake so that no viewer or program starts.
#pragma once

#include <QString>

namespace tb {

class Shell {
public:
    virtual ~Shell() = default;
    // True when the desktop names a default program for PDF files.
    virtual bool has_pdf_handler() = 0;
    // Opens a document with the desktop's program for it; false when none took it.
    virtual bool open_document(const QString& path) = 0;
    // Opens a web address in the desktop's browser; false on failure.
    virtual bool open_url(const QString& url) = 0;
    // Starts a program detached; false when it could not start.
    virtual bool start_program(const QString& path) = 0;
};

// The real one: "xdg-mime query default application/pdf" (a non-empty answer
// within 3 s means registered; the tool missing means not registered), the
// forms seam's desktop for documents, QDesktopServices for web addresses and
// QProcess::startDetached for programs.
class Desktop_Shell final : public Shell {
public:
    bool has_pdf_handler() override;
    bool open_document(const QString& path) override;
    bool open_url(const QString& url) override;
    bool start_program(const QString& path) override;
};

// The current implementation: the one given to set_shell, else a Desktop_Shell.
Shell& shell();
// Makes s current (nullptr: back to the real one); returns the previous one.
// The caller keeps ownership.
Shell* set_shell(Shell* s);

}  // namespace tb
