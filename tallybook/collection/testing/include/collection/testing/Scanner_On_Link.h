#pragma once
// The simulator's scanner (cradlesim::ScannerDevice) behind a ScriptedLink:
// every frame written to the link is fed to the scanner at the link's clock,
// and the scanner's replies arrive after their delays. Read-outs and uploads
// then run against the scanner model on the fake clock, without a
// pseudo-terminal; faults, files and the frame log are the scanner's own.
//
//     tb::testing::ScriptedLink link;
//     tb::testing::Scanner_On_Link scanner(link);
//     scanner.device().setFile(0, {{"ABC123", "4"}});
//     cls_Serial_IR ir(link);  // talks to the scanner

#include <memory>

#include "collection/testing/Scripted_Link.h"
#include "cradlesim/scanner_device.h"

namespace tb::testing {

class Scanner_On_Link {
public:
    // Installs itself as `link`'s responder and opens the scanner's port (it
    // enters sync mode). `link` must outlive it.
    explicit Scanner_On_Link(ScriptedLink& link, cradlesim::ScannerOptions options = {});
    ~Scanner_On_Link();
    Scanner_On_Link(const Scanner_On_Link&) = delete;
    Scanner_On_Link& operator=(const Scanner_On_Link&) = delete;

    cradlesim::ScannerDevice& device() { return device_; }
    // The commands of the frames received since frame number `mark` (e.g.
    // "2R2"; 'R' a resynchronisation burst).
    std::string commandsSince(std::size_t mark = 0) const;

private:
    class Io;
    std::unique_ptr<Io> io_;
    cradlesim::ScannerDevice device_;
};

}  // namespace tb::testing
