/*
 * Joins a fatal error and its path into one kit box, and hands warnings to the caller's callback.
 */
#include "BridgeMessages.h"

#include "kit/KitMessages.h"

namespace pdbbridge {

int ShowPdbBridgeError(const std::string& message, const std::string& path) {
  return KitMessageBoxTitled(message + "\n\nPath: " + path, "Lodestar Forms LDDI Error", kKitBoxOk | kKitBoxIconStop);
}

void LogText(LogCallback log, const std::string& text) {
  if (log != nullptr) log("%s", text.c_str());
}

}  // namespace pdbbridge
