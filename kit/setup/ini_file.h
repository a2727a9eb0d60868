// A reader of .ini script files with the profile rules installers rely on:
// "[section]" lines, "key = value" lines, ';' comments, names without ASCII
// case, the first section and the first key of a name winning.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime_setup {

class IniFile {
 public:
  // Replaces the contents with text: lines split at LF with CRs dropped, a
  // leading UTF-8 byte-order mark skipped, blanks trimmed; ';' first makes a
  // comment; "[name" up to the first ']' starts a section; other lines need
  // an '=' (split at the first) and a section before them. One pair of
  // matching quotes (' or ") around a value is removed.
  void Parse(std::string_view text);

  // Section names in file order, each once (the first spelling).
  const std::vector<std::string>& SectionNames() const { return order_; }

  // The value of key in the first section named section (both without
  // ASCII case), the key's first line winning; nullopt when there is none.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };
  std::vector<Section> sections_;  // first of each name only
  std::vector<std::string> order_;
};

// Reads and parses the file at path. False when it is not a readable
// regular file (or larger than 16 MiB).
bool LoadIniFile(const std::string& path, IniFile& out);

}  // namespace runtime_setup
