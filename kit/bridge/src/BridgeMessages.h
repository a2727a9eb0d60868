// How the bridge reports: fatal errors in its own box, per-record warnings
// to the host's log callback.
#pragma once

#include <string>

#include "bridge/DeviceDatabasePlugin.h"

namespace pdbbridge {

// Shows "message\n\nPath: path" titled "Lodestar Forms LDDI Error" with the
// stop icon and an OK button through the kit's message sink; returns the
// answer.
int ShowPdbBridgeError(const std::string& message, const std::string& path);

// Passes a finished text to log as log("%s", text), so text is never read as
// a format. Does nothing without a log.
void LogText(LogCallback log, const std::string& text);

}  // namespace pdbbridge
