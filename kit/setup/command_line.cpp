#include "command_line.h"

#include "kit/KitMessages.h"
#include "kit/KitNumbers.h"
#include "kit/KitPaths.h"

namespace runtime_setup {

const char* const kUsageText =
    "RuntimeSetup <scriptname> [options]\n\nOptions:\n\n"
    "-crtstdreg\t\tCreate standard HotSync registry entries\n"
    "-remstdreg    \t\tRemove standard HotSync registry entries\n"
    "-crtreg <id>\t\tCreate HotSync registry entry with creator id = <id>\n"
    "-remreg <id>\t\tRemove HotSync registry entry with creator id = <id>\n"
    "-instprc\t\t\tInstall .PRC files specified in script\n"
    "-noprcwait\t\tDo not wait for HotSync to install .PRC files\n"
    "-instapp\t\t\tInstall Lode. Forms apps specified in script (always waits)\n"
    "-quiet\t\t\tDo not display info msgs (msgs that aren't errors)\n"
    "-restarths\t\tRestart HotSync Manager\n"
    "-condpath <path>\t\tPath to conduit (overrides script)\n"
    "-LDDI <LDDI dll name>\tDll name of LDDI plugin (overrides script)\n"
    "-major <0-99>\t\tMajor Version\n"
    "-minor <0-99>\t\tMinor Version\n"
    "-name <string>\t\tName to be shown during HotSync\n"
    "-?, -help\t\t\tShow this help message\n";

uint32_t CreatorValue(const std::string& fourChars) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4 && i < fourChars.size(); ++i) v = (v << 8) | static_cast<uint8_t>(fourChars[i]);
  return v;
}

namespace {

enum class Expect { kNothing, kCreator, kConduitPath, kPlugin, kMajor, kMinor, kName };

struct FlagSwitch {
  const char* name;
  bool SetupOptions::*flag;
  bool needsScript;
};

constexpr FlagSwitch kFlags[] = {
    {"crtstdreg", &SetupOptions::createStandard, false}, {"remstdreg", &SetupOptions::removeStandard, false},
    {"instprc", &SetupOptions::installPrc, true},        {"noprcwait", &SetupOptions::noPrcWait, false},
    {"instapp", &SetupOptions::installApps, true},       {"quiet", &SetupOptions::quiet, false},
    {"restarths", &SetupOptions::restartHotSync, false},
};

struct ValueSwitch {
  const char* name;
  Expect expect;
};

constexpr ValueSwitch kValues[] = {
    {"crtreg", Expect::kCreator}, {"remreg", Expect::kCreator}, {"condpath", Expect::kConduitPath},
    {"LDDI", Expect::kPlugin},    {"major", Expect::kMajor},    {"minor", Expect::kMinor},
    {"name", Expect::kName},
};

bool ParseVersion(const std::string& text, uint8_t& out) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  int32_t v = 0;
  if (!KitParseInt32(text, v) || v > 99) return false;
  out = static_cast<uint8_t>(v);
  return true;
}

}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& args, SetupOptions& o) {
  Expect expect = Expect::kNothing;
  for (const std::string& arg : args) {
    ++o.parameterCount;
    if (!arg.empty() && arg[0] == '-') {
      const std::string name = arg.substr(1);
      if (expect != Expect::kNothing) return KitFormat("Was expecting parameter but got switch \"%s\".", name.c_str());
      if (name == "?" || KitEqualsNoCase(name, "help")) {
        o.help = true;
        return "";
      }
      bool known = false;
      for (const FlagSwitch& f : kFlags) {
        if (KitEqualsNoCase(name, f.name)) {
          o.*f.flag = true;
          o.scriptNeeded = o.scriptNeeded || f.needsScript;
          known = true;
        }
      }
      for (const ValueSwitch& v : kValues) {
        if (KitEqualsNoCase(name, v.name)) {
          expect = v.expect;
          if (v.expect == Expect::kCreator) (KitEqualsNoCase(name, "crtreg") ? o.createOem : o.removeOem) = true;
          known = true;
        }
      }
      if (!known) return KitFormat("Invalid switch \"-%s\".", name.c_str());
      continue;
    }
    switch (expect) {
      case Expect::kNothing:
        if (!o.scriptPath.empty()) {
          return KitFormat("Script filename specified more than once.\nFirst=\"%s\"\nSecond=\"%s\"\n", o.scriptPath.c_str(),
                           arg.c_str());
        }
        o.scriptPath = arg;
        break;
      case Expect::kCreator:
        if (arg.size() != 4) return KitFormat("Specified creator id does not have 4 characters: \"%s\"", arg.c_str());
        // The id becomes part of a registry key's name.
        for (char c : arg) {
          if (c < 0x20 || c > 0x7E || c == '\\') return KitFormat("Specified creator id has invalid characters: \"%s\"", arg.c_str());
        }
        o.creatorText = arg;
        o.creator = CreatorValue(arg);
        break;
      case Expect::kConduitPath:
        o.conduitPathGiven = true;
        o.conduitPath = arg;
        break;
      case Expect::kPlugin:
        o.pluginGiven = true;
        o.plugin = arg;
        break;
      case Expect::kMajor:
      case Expect::kMinor:
        if (!ParseVersion(arg, expect == Expect::kMajor ? o.major : o.minor)) {
          return KitFormat("Specified version number is not between 0 and 99: \"%s\"", arg.c_str());
        }
        break;
      case Expect::kName:
        o.displayNameGiven = true;
        o.displayName = arg;
        break;
    }
    expect = Expect::kNothing;
  }
  if (expect != Expect::kNothing) return "Was expecting parameter but command line ended.";
  if ((o.createStandard || o.createOem) && !o.conduitPathGiven) o.scriptNeeded = true;
  return "";
}

}  // namespace runtime_setup
