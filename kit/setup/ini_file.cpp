#include "ini_file.h"

#include <cstdint>

#include "kit/KitFiles.h"
#include "kit/KitPaths.h"

namespace runtime_setup {

void IniFile::Parse(std::string_view text) {
  sections_.clear();
  order_.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Section* current = nullptr;  // null: before any section, or a repeated one
  bool inSection = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::erase(line, '\r');
    const std::string_view t = KitTrimBlanks(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      const std::string name(KitTrimBlanks(t.substr(1, t.find(']') - 1)));
      inSection = true;
      current = nullptr;
      bool seen = false;
      for (const std::string& n : order_) seen = seen || KitEqualsNoCase(n, name);
      if (!seen) {
        order_.push_back(name);
        sections_.push_back({name, {}});
        current = &sections_.back();
      }
      continue;
    }
    const size_t eq = t.find('=');
    if (!inSection || eq == std::string_view::npos) continue;
    if (current == nullptr) continue;  // a later section of a name already read
    std::string_view value = KitTrimBlanks(t.substr(eq + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
      value = value.substr(1, value.size() - 2);
    }
    current->values.emplace_back(std::string(KitTrimBlanks(t.substr(0, eq))), std::string(value));
  }
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  for (const Section& s : sections_) {
    if (!KitEqualsNoCase(s.name, section)) continue;
    for (const auto& [k, v] : s.values) {
      if (KitEqualsNoCase(k, key)) return v;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

bool LoadIniFile(const std::string& path, IniFile& out) {
  std::vector<uint8_t> bytes;
  if (KitReadRegularFile(path, bytes, 16u << 20) != kReadOk) return false;
  out.Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return true;
}

}  // namespace runtime_setup
