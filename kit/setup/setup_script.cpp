#include "setup_script.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "ini_file.h"
#include "kit/KitMessages.h"
#include "kit/KitPaths.h"

namespace runtime_setup {

SetupConfig InitialConfig(const SetupOptions& options) {
  SetupConfig c;
  if (options.conduitPathGiven) c.conduitPath = options.conduitPath;
  if (options.pluginGiven) c.plugin = options.plugin;
  if (options.displayNameGiven) c.displayName = options.displayName;
  return c;
}

std::string MakeFullPath(const std::string& path, std::string& out) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  if (ec) full = path;
  out = full.lexically_normal().string();
  if (!KitPathFits(out)) return KitFormat("Path is longer than 259 characters: \"%s\"", out.c_str());
  return "";
}

std::string ProgramDir() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

std::string SystemDir() {
  const char* dir = std::getenv("LODESTAR_SYSTEM_DIR");
  if (dir != nullptr && *dir != '\0') return dir;
  // An installed program finds the kit's libraries in ../lib beside it; a
  // program run from the build tree uses the build's library folder.
  const std::string program = ProgramDir();
  if (!program.empty()) {
    const std::string installed = KitJoinPath(KitDirName(program), TB_INSTALL_LIBDIR);
    std::error_code ec;
    if (std::filesystem::is_regular_file(KitJoinPath(installed, "LodeConduit.so"), ec)) return installed;
  }
  return TB_KIT_LIBRARY_DIR;
}

std::string ResolveConduitPath(SetupConfig& config) {
  if (config.conduitPath.empty()) return "";
  std::string path = config.conduitPath;
  if (path[0] != '/') path = SystemDir() + "/" + path;
  return MakeFullPath(path, config.conduitPath);
}

namespace {

class ScriptReader {
 public:
  ScriptReader(const IniFile& ini, const SetupOptions& options, SetupConfig& config)
      : ini_(ini), options_(options), config_(config) {}

  // The value, or nullopt when missing; a missing required key sets the error.
  std::optional<std::string> Value(const std::string& section, const std::string& key, bool required) {
    std::optional<std::string> v = ini_.Get(section, key);
    if (v && !v->empty() && (*v)[0] != '|') return v;
    if (required) {
      error = KitFormat("[%s] section missing required key: '%s'", section.c_str(), key.c_str());
    }
    return std::nullopt;
  }

  // A value made a full path; false after an error.
  bool Path(const std::string& value, std::string& out) {
    error = MakeFullPath(value, out);
    return error.empty();
  }

  bool Installer(const std::string& section) {
    auto text = [&](const char* key, std::string& field, bool lines) {
      if (auto v = Value(section, key, false)) field = lines ? ExpandLines(*v) : *v;
    };
    text("EngWinTitle", config_.engineTitle, false);
    text("AppWinTitle", config_.appTitle, false);
    text("EngInstruct", config_.engineInstructions, true);
    text("AppInstruct", config_.appInstructions, true);
    if ((options_.createOem || options_.createStandard) && !options_.conduitPathGiven) {
      auto v = Value(section, "ConduitPath", true);
      if (!v) return false;
      config_.conduitPath = *v;
    }
    if (!options_.pluginGiven) text("LDDI", config_.plugin, false);
    if (!options_.displayNameGiven) text("Name", config_.displayName, false);
    return true;
  }

  bool PrcFiles(const std::string& section) {
    for (int n = 0;; ++n) {
      auto v = Value(section, "PrcFile" + std::to_string(n), false);
      if (!v) return true;
      std::string path;
      if (!Path(*v, path)) return false;
      config_.prcFiles.push_back(path);
    }
  }

  bool App(const std::string& section) {
    auto creator = Value(section, "Creator", true);
    if (!creator) return false;
    if (creator->size() < 4) {
      error = KitFormat("Specified creator id does not have 4 characters: \"%s\"", creator->c_str());
      return false;
    }
    const std::string id = creator->substr(0, 4);
    auto app = Value(section, "AppFile", true);
    if (!app) return false;
    std::string path;
    if (!Path(*app, path)) return false;
    config_.apps.push_back({path, id});
    for (int n = 0;; ++n) {
      auto v = Value(section, "TableFile" + std::to_string(n), false);
      if (!v) return true;
      if (!Path(*v, path)) return false;
      config_.tables.push_back({path, id});
    }
  }

  std::string error;

 private:
  // Backslash, n -> CR LF.
  static std::string ExpandLines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
        out += "\r\n";
        ++i;
      } else {
        out += text[i];
      }
    }
    return out;
  }

  const IniFile& ini_;
  const SetupOptions& options_;
  SetupConfig& config_;
};

}  // namespace

std::string ReadScript(const SetupOptions& options, SetupConfig& config) {
  if (options.scriptPath.empty()) return "Name of script file not specified.";
  std::string path;
  std::string error = MakeFullPath(options.scriptPath, path);
  if (!error.empty()) return error;
  IniFile ini;
  if (!LoadIniFile(path, ini) || ini.SectionNames().empty()) {
    return KitFormat("Error opening script file '%s'.", path.c_str());
  }
  ScriptReader reader(ini, options, config);
  for (const std::string& section : ini.SectionNames()) {
    bool ok = true;
    if (KitEqualsNoCase(section, "Installer")) {
      ok = reader.Installer(section);
    } else if (KitEqualsNoCase(section, "PRC_Files")) {
      ok = reader.PrcFiles(section);
    } else if (KitStartsWithNoCase(section, "App")) {
      ok = reader.App(section);
    }
    if (!ok) return reader.error;
  }
  return "";
}

}  // namespace runtime_setup
