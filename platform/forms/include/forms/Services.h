#pragma once
// Everything the program reaches outside itself through the forms seam, as
// one bundle: prompts, desktop, clock, host name, shell, print targets and
// the printer catalog. main installs the real bundle, each test its fakes,
// both through one ServicesGuard.

#include "forms/Clock.h"
#include "forms/Printers.h"

namespace forms {

class Desktop;
class Prompts;
class Shell;

// A member left empty (nullptr, an empty function) means the real one.
// Pointed-to objects stay owned by the caller and must outlive their time
// in the bundle.
struct Services {
    Prompts* prompts = nullptr;           // real: QtPrompts
    Desktop* desktop = nullptr;           // real: QtDesktop
    ClockSource clock;                    // real: the local time of the system
    HostNameSource hostName;              // real: gethostname
    Shell* shell = nullptr;               // real: QtShell
    PrintTargetFactory printTarget;       // real: the caller's own printer road
    PrinterCatalogSource printerCatalog;  // real: QPrinterInfo
};

// The bundle in force: the last one installed, else the real one.
const Services& services();

// Installs a bundle for its lifetime and puts back the one in force before.
// Guards nest: destroy them in the reverse order of their construction (as
// scopes and members do).
class ServicesGuard {
public:
    explicit ServicesGuard(Services bundle);
    ~ServicesGuard();
    ServicesGuard(const ServicesGuard&) = delete;
    ServicesGuard& operator=(const ServicesGuard&) = delete;

private:
    Services previous_;
};

}  // namespace forms
