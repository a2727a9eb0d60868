/*
 * Keeps one process-wide bundle of services and hands out, for each service, the bundle's entry if
 * it is set and otherwise a real implementation that lives until the program ends.
 */
#include "forms/Services.h"

#include <QPrinterInfo>

#include "forms/Desktop.h"
#include "forms/Prompts.h"
#include "forms/Shell.h"

namespace forms {

namespace {

Services& installed() {
    static Services bundle;
    return bundle;
}

}  // namespace

const Services& services() { return installed(); }

ServicesGuard::ServicesGuard(Services bundle) : previous_(std::exchange(installed(), std::move(bundle))) {}

// Puts back the bundle that was in force before, so nested guards must end in reverse order of
// their creation.
ServicesGuard::~ServicesGuard() { installed() = std::move(previous_); }

Prompts& prompts() {
    static QtPrompts real;
    return services().prompts ? *services().prompts : real;
}

Desktop& desktop() {
    static QtDesktop real;
    return services().desktop ? *services().desktop : real;
}

Shell& shell() {
    static QtShell real;
    return services().shell ? *services().shell : real;
}

QStringList printerCatalog() {
    const PrinterCatalogSource& source = services().printerCatalog;
    return source ? source() : QPrinterInfo::availablePrinterNames();
}

}  // namespace forms
