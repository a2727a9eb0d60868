/*
 * Appends the method's name, a colon and the argument to calls and returns succeeds, so nothing is
 * opened or started.
 */
#include "forms/testing/FakeShell.h"

namespace forms::testing {

bool FakeShell::openDocument(const QString& path) {
    calls << QStringLiteral("openDocument:") + path;
    return succeeds;
}

bool FakeShell::openUrl(const QString& url) {
    calls << QStringLiteral("openUrl:") + url;
    return succeeds;
}

bool FakeShell::startProgram(const QString& path) {
    calls << QStringLiteral("startProgram:") + path;
    return succeeds;
}

}  // namespace forms::testing
