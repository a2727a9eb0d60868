/*
 * Splits, joins and compares paths as plain text, without touching the file system, and derives
 * the file names of plugin and table-driver libraries. An empty string is the failure answer of
 * the joining and name-building functions, so KitTableDriverPath checks each step before it goes
 * on. Case is folded for ASCII letters only, independent of the locale.
 */
#include "kit/KitPaths.h"

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool KitPathFits(std::string_view path) { return path.size() < kKitMaxPath; }

std::string KitJoinPath(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  // A path of kKitMaxPath characters or more is dropped whole, not cut, as a cut path could name
  // another file.
  if (!KitPathFits(out)) return std::string();
  return out;
}

std::string KitDirName(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string KitBaseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string KitStemName(std::string_view path) {
  std::string base = KitBaseName(path);
  size_t dot = base.rfind('.');
  // A leading dot starts no extension: ".profile" stays whole, while "a.tar.gz" becomes "a.tar".
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base;
}

std::string KitPluginFileName(std::string_view name) {
  // A separator or ".." anywhere gives an empty result, so "a..b" is refused too.
  if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) {
    return std::string();
  }
  std::string out(name);
  if (KitEndsWithNoCase(out, ".dll")) {
    out.resize(out.size() - 4);
    out += ".so";
  }
  return out;
}

std::string KitTableDriverFileName(std::string_view tableFile) {
  if (tableFile.size() < 3) return std::string();
  // The last three characters decide, with no look at the dot before them: "sales.mdb" gives
  // "DeskMDB.so", while "x.db" fails because ".db" holds a dot.
  std::string_view ext = tableFile.substr(tableFile.size() - 3);
  std::string out = "Desk";
  for (char c : ext) {
    if (!IsAsciiAlnum(c)) return std::string();
    out += Upper(c);
  }
  return out + ".so";
}

std::string KitTableDriverPath(std::string_view kitFolder, std::string_view tableFile) {
  std::string file = KitTableDriverFileName(tableFile);
  if (file.empty()) return std::string();
  std::string dir = KitJoinPath(kitFolder, "Bin/LFDDB");
  if (dir.empty()) return std::string();
  return KitJoinPath(dir, file);
}

bool KitEqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool KitEndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && KitEqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool KitStartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && KitEqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view KitTrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // Some non-blank exists here, so the backward search finds one at or after first.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
