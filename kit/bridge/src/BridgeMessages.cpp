#include "BridgeMessages.h"

#include <cstdarg>

#include "kit/KitMessages.h"

namespace pdbbridge {

int ShowPdbBridgeError(const std::string& message, const std::string& path) {
  return KitMessageBoxTitled(message + "\n\nPath: " + path, "Lodestar Forms LDDI Error", kKitBoxOk | kKitBoxIconStop);
}

void LogText(LogCallback log, const std::string& text) {
  if (log != nullptr) log("%s", text.c_str());
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = KitFormatV(format, args);
  va_end(args);
  return out;
}

}  // namespace pdbbridge
