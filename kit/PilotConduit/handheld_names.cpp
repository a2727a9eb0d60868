/*
 * Both public functions take their name from Build and differ in what follows: one cuts it to the
 * handheld's limit, the other adds an extension and the folder. Creator 'Abcd', version 1.2, kind
 * '$' and the stem "my orders" give "EAbcd0102$MY_ORDERS".
 */
#include "handheld_names.h"

#include "kit/KitPaths.h"

namespace lodeconduit {
namespace {

constexpr size_t kMaxStem = 21;
constexpr size_t kMaxDbName = 31;

std::string TwoDigits(int32_t v) {
  // Only the low byte counts, so 256 gives "00". Values from 100 to 255 give three digits.
  const unsigned n = static_cast<unsigned>(v) & 0xFFu;
  return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

std::string Build(std::string_view file, uint32_t creator, int32_t major, int32_t minor, char kind, bool cut) {
  std::string stem = KitStemName(file);
  if (cut && stem.size() > kMaxStem) stem.resize(kMaxStem);
  for (char& c : stem) {
    // Compared as unsigned ASCII ranges, so the locale plays no part.
    const auto u = static_cast<unsigned char>(c);
    if (u == ' ') c = '_';
    else if (u >= 'a' && u <= 'z') c = static_cast<char>(u - 'a' + 'A');
  }
  std::string name = "E";
  // The creator as a C string of four characters: a NUL byte ends it.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((creator >> shift) & 0xFF);
    if (c == '\0') break;
    name += c;
  }
  name += TwoDigits(major) + TwoDigits(minor);
  name += kind;
  name += stem;
  return name;
}

}  // namespace

std::string MakeHandheldDbName(std::string_view file, uint32_t creator, int32_t major, int32_t minor, char kind) {
  std::string name = Build(file, creator, major, minor, kind, true);
  // Normally 10 + 21 bytes fit exactly; three-digit version numbers make this cut necessary.
  if (name.size() > kMaxDbName) name.resize(kMaxDbName);
  return name;
}

std::string MakeDesktopPdbPath(std::string_view file, uint32_t creator, int32_t major, int32_t minor, char kind) {
  std::string name = Build(file, creator, major, minor, kind, false);
  name += kind == kKindResources ? ".PRC" : ".PDB";
  return KitJoinPath(KitDirName(file), name);
}

}  // namespace lodeconduit
