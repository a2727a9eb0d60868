// Shared pieces of the bridge's tests: a recording log callback, byte
// builders, and listing a folder.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bridge/DeviceDatabasePlugin.h"

namespace bridgetest {

inline std::vector<std::string>& LogLines() {
  static std::vector<std::string> lines;
  return lines;
}

// A LogCallback that keeps every line.
__attribute__((format(printf, 1, 2))) inline void RecordLog(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  char buf[4096];
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  LogLines().push_back(buf);
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
inline std::string Str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Names in a folder.
inline std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

}  // namespace bridgetest
