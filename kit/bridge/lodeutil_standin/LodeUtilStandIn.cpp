/*
 * Finds the kit folder in two registry steps: Keyname names the subkey whose Path value is the
 * folder. The first call does the lookup and the result, even an empty one, is kept for later
 * calls.
 */
#include "LodeUtilStandIn.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "registry.h"

namespace {

constexpr char kProductKey[] = "SOFTWARE\\Corvane Technology\\Lodestar Forms Enterprise";

// A REG_SZ value's text without its terminator; "" when missing.
std::string Text(const std::string& key, const char* name) {
  auto value = registry::Read_Value(registry::Hive::Local_Machine, key, name);
  if (!value) return {};
  std::string text = value->data;
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

const std::string& KitFolder() {
  static const std::string folder = [] {
    std::string keyName = Text(std::string(kProductKey) + "\\CurrentVersion", "Keyname");
    return keyName.empty() ? std::string() : Text(std::string(kProductKey) + "\\" + keyName, "Path");
  }();
  return folder;
}

}  // namespace

extern "C" int32_t LF_GetLodeFormsDir(char* buffer, int32_t size) {
  const std::string& folder = KitFolder();
  if (buffer != nullptr && size > 0) {
    std::memset(buffer, 0, static_cast<size_t>(size));
    // With a 10-byte folder and a size of 8, 7 bytes are copied, the last keeps its zero, and 10
    // is returned.
    std::memcpy(buffer, folder.data(), std::min(folder.size(), static_cast<size_t>(size) - 1));
  }
  return static_cast<int32_t>(folder.size());
}
