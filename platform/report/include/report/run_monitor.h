// The hook through which a long run yields to the event loop and learns that
// the user pressed Cancel.
#pragma once

namespace report {

class Run_Monitor {
public:
    virtual ~Run_Monitor() = default;
    // Called between pages, rows and about every thousand query steps: lets
    // the window repaint (and, once a progress dialog shows, take the click).
    virtual void yield() {}
    // True once the run is to stop; it then ends as Cancelled.
    virtual bool cancelled() const { return false; }
};

}  // namespace report
