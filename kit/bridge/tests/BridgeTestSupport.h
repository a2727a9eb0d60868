// Shared pieces of the bridge's tests: a recording log callback, byte
// builders, and listing a folder.
#pragma once

#include <cstdarg>
#include <cstdint>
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

// Builds big-endian bytes: numbers, texts NUL-padded to a width, zeros.
struct BeBytes {
  std::vector<uint8_t> b;
  BeBytes& u8(unsigned v) {
    b.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  BeBytes& u16(unsigned v) { return u8(v >> 8).u8(v); }
  BeBytes& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
  BeBytes& str(const std::string& s, size_t width = 0) {
    b.insert(b.end(), s.begin(), s.end());
    for (size_t i = s.size(); i < width; ++i) b.push_back(0);
    return *this;
  }
  BeBytes& zeros(size_t n) { return str("", n); }
};

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
inline std::string Str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Names in a folder.
inline std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

}  // namespace bridgetest
