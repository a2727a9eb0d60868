// What RuntimeSetup works with: the command line's values and the script's
// sections [Installer], [PRC_Files] and every section whose name begins with
// "App", with their defaults.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"

namespace runtime_setup {

// A file from the script with the creator of its section (four characters).
struct ScriptFile {
  std::string path;  // full
  std::string creator;
  bool operator==(const ScriptFile&) const = default;
};

struct SetupConfig {
  std::string engineTitle = "Lodestar Forms Engine Install";
  std::string appTitle = "Lodestar Forms App Install";
  std::string engineInstructions =
      "Ready to copy the Lodestar Forms engine to Handheld. Press the \"Install\" button to install or press "
      "\"Cancel\" to abort.";
  std::string appInstructions =
      "Press \"Install\" to begin installation of the application on your Handheld.\r\n\r\nPress \"Cancel\" to abort.";
  std::string conduitPath;  // from -condpath or the script; "" when neither
  std::string plugin = "PdbBridge.dll";
  std::string displayName = "Lodestar Forms EE App";
  std::vector<std::string> prcFiles;
  std::vector<ScriptFile> apps;
  std::vector<ScriptFile> tables;
};

// The defaults with the values the command line gave.
SetupConfig InitialConfig(const SetupOptions& options);

// The full form of path, relative to the current folder, normalised (the
// file need not exist) into out. Returns "" or the error text for a result
// of 260 bytes or more.
std::string MakeFullPath(const std::string& path, std::string& out);

// Reads the script options.scriptPath into config: [Installer] (titles,
// instructions with "\n" as CR LF, ConduitPath when a registration needs it
// and -condpath was not given, LDDI and Name unless given), [PRC_Files]
// (PrcFile0, 1 ... up to the first missing) and each "App..." section
// (Creator and AppFile required, TableFile0, 1 ...). A value that is empty
// or begins with '|' counts as missing. Returns "" or the first error's text.
std::string ReadScript(const SetupOptions& options, SetupConfig& config);

// The folder a relative conduit path is taken from: $LODESTAR_SYSTEM_DIR,
// else the library folder beside an installed program (../lib holding
// LodeConduit.so), else the folder the kit's libraries were built into.
std::string SystemDir();

// The folder of the running program; "" when it cannot be read.
std::string ProgramDir();

// Makes config.conduitPath full: a path not beginning with '/' is taken
// relative to SystemDir(). Returns "" or the error text.
std::string ResolveConduitPath(SetupConfig& config);

}  // namespace runtime_setup
