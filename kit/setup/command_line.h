// The command line of RuntimeSetup: switches begin with '-' (a '/' begins a
// path), names compare without ASCII case; any other parameter is a switch's
// value or the script path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runtime_setup {

struct SetupOptions {
  bool createStandard = false;  // -crtstdreg
  bool removeStandard = false;  // -remstdreg
  bool createOem = false;       // -crtreg <id>
  bool removeOem = false;       // -remreg <id>
  bool installPrc = false;      // -instprc
  bool noPrcWait = false;       // -noprcwait
  bool installApps = false;     // -instapp
  bool quiet = false;           // -quiet
  bool restartHotSync = false;  // -restarths
  bool help = false;            // -?, -help
  bool scriptNeeded = false;
  uint8_t major = 0;
  uint8_t minor = 0;
  std::string scriptPath;
  // The creator of -crtreg / -remreg (the last given serves both) and its
  // value, first character in the most significant byte.
  std::string creatorText;
  uint32_t creator = 0;
  bool conduitPathGiven = false;
  std::string conduitPath;
  bool pluginGiven = false;
  std::string plugin;
  bool displayNameGiven = false;
  std::string displayName;
  size_t parameterCount = 0;  // parameters taken (parsing stops at help or an error)
};

// The usage text of "RuntimeSetup Usage".
extern const char* const kUsageText;

// Parses the parameters (without the program name) into out. Returns "" or
// the first error's text (parsing stops there; out holds what was set).
std::string ParseCommandLine(const std::vector<std::string>& args, SetupOptions& out);

// The value of a four-character creator, first character most significant.
uint32_t CreatorValue(const std::string& fourChars);

}  // namespace runtime_setup
