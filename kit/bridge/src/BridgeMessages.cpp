#include "BridgeMessages.h"

#include <cstdarg>
#include <cstdio>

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
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n));
    std::vsnprintf(out.data(), out.size() + 1, format, again);
  }
  va_end(again);
  return out;
}

}  // namespace pdbbridge
