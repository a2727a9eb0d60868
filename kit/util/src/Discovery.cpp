#include "Discovery.h"

#include <climits>
#include <optional>

namespace lf {
namespace {

constexpr const char* kVendorKey = "Corvane Technology\\Lodestar Forms Enterprise";

struct PalmChoice {
  const char* user;
  const char* machine;
};
constexpr PalmChoice kPalmChoices[] = {
    {"Software\\U.S. Robotics\\Pilot Desktop", "SOFTWARE\\U.S. Robotics\\PalmPilot Desktop"},
    {"Software\\Palm Computing\\Pilot Desktop", "SOFTWARE\\Palm Computing\\Pilot Desktop"},
};

bool Opens(const registry::Hive_File* hive, const std::string& key) { return hive != nullptr && hive->Key_Exists(key); }

// A text value as a 260-byte buffer takes it: REG_SZ only, the stored text
// with its terminator within 260 bytes; anything else reads as "".
std::string ReadText(const registry::Hive_File* hive, const std::string& key, const char* name) {
  if (hive == nullptr) return std::string();
  std::optional<registry::Value> v = hive->Get(key, name);
  if (!v || v->type != registry::Value_Type::Sz || v->data.size() > 260) return std::string();
  return v->data.substr(0, v->data.find('\0'));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// One "%d": blanks, optional sign, digits (saturating). False without a digit.
bool ReadInt(std::string_view text, size_t& pos, int32_t& out) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  size_t first = pos;
  int64_t value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    if (value <= static_cast<int64_t>(INT_MAX) + 1) value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  if (pos == first) return false;
  if (negative) value = -value;
  out = static_cast<int32_t>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
  return true;
}

}  // namespace

const char* const kKitPointerKey = "SOFTWARE\\Corvane Technology\\Lodestar Forms Enterprise\\CurrentVersion";

bool ParseVersionName(std::string_view name, int32_t& major, int32_t& minor) {
  size_t pos = 0;
  int32_t a = 0, b = 0;
  if (!ReadInt(name, pos, a) || pos >= name.size() || name[pos] != '.') return false;
  ++pos;
  if (!ReadInt(name, pos, b)) return false;
  major = a;
  minor = b;
  return true;
}

std::string HotSyncFolderOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string();
  std::string folder(path.substr(0, slash));
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty()) folder = "/";
  return folder;
}

Discovery DiscoverFrom(const registry::Hive_File* machine, const registry::Hive_File* user) {
  Discovery d;
  // 1. The kit's folder, through the pointer key's "Keyname".
  if (!Opens(machine, kKitPointerKey)) {
    d.kitPointerMissing = true;
  } else {
    std::string keyName = ReadText(machine, kKitPointerKey, "Keyname");
    if (!keyName.empty()) d.kitFolder = ReadText(machine, std::string("SOFTWARE\\") + kVendorKey + "\\" + keyName, "Path");
  }
  // 2. The Palm keys: the first choice that opens for the current user.
  for (const PalmChoice& choice : kPalmChoices) {
    if (Opens(user, choice.user)) {
      d.palmKey = choice.user;
      d.palmMachineKey = choice.machine;
      break;
    }
  }
  // 3. HotSync's program and data folders.
  if (!d.palmKey.empty()) {
    std::string core = d.palmKey + "\\Core";
    d.hotSyncPath = ReadText(user, core, "HotSyncPath");
    d.hotSyncDir = HotSyncFolderOf(d.hotSyncPath);
    d.hotSyncDataDir = ReadText(user, core, "Path");
  }
  // 4. The largest version subkey of the machine key, compared without sign.
  if (!d.palmMachineKey.empty() && Opens(machine, d.palmMachineKey)) {
    for (const std::string& name : machine->Subkeys(d.palmMachineKey)) {
      int32_t major = 0, minor = 0;
      if (!ParseVersionName(name, major, minor)) continue;
      uint32_t v = ((static_cast<uint32_t>(major) & 0xFFFFu) << 16) | (static_cast<uint32_t>(minor) & 0xFFFFu);
      if (v > d.hotSyncVersion) d.hotSyncVersion = v;
    }
  }
  return d;
}

}  // namespace lf
