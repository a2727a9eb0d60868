/*
 * Runs one HotSync: reads the settings from the registry, attaches a handheld folder through
 * Sync20.so, finds its user, installs waiting files and calls the registered conduits. ReadConfig
 * produces the settings that HostSync works from, and Run sets the order, with the install step
 * and each conduit reporting its own failures so that the rest can go on. The libraries are loaded
 * at run time and reached through looked-up function pointers. Messages go through HostLine, which
 * uses the log library once LoadLibraries has found its entry point.
 */
#include "HostSync.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "hotsync/conduit_api.h"
#include "hotsync/hslog_api.h"
#include "hotsync/sync_api.h"
#include "kit/KitPaths.h"
#include "kit/PalmDbFile.h"
#include "registry.h"
#include "useredit.h"

namespace hotsync_host {
namespace {

// The two places a HotSync installation keeps its per-user key, first found wins.
constexpr const char* kPalmKeys[] = {"Software\\U.S. Robotics\\Pilot Desktop", "Software\\Palm Computing\\Pilot Desktop"};

// Null until LoadLibraries sets it, and HostLine falls back to stderr while it is. It points into
// the library held by log_, so it is usable only while that stays loaded.
decltype(&LogAddEntry) g_logAddEntry = nullptr;

// A missing value and one of another type both read as "". The data is cut at its first NUL, since
// registry strings usually carry their terminator; without one, find gives npos and the whole text
// is kept.
std::string Text(const registry::Hive_File& hive, const std::string& key, const char* name) {
  std::optional<registry::Value> v = hive.Get(key, name);
  if (!v || v->type != registry::Value_Type::Sz) return std::string();
  return v->data.substr(0, v->data.find('\0'));
}

// The cast is unchecked: Fn has to match the exported function. Taking it as decltype of the
// declaration in the API header keeps the two in step. The result needs a null test before use.
template <typename Fn>
Fn Bound(const KitLibrary& lib, const char* name) {
  return reinterpret_cast<Fn>(lib.Symbol(name));
}

// Refuses a value that does not fit with its NUL, since a shortened path would name another place:
// 255 bytes fit, 256 do not. The field is left untouched on refusal.
bool CopyField(char (&field)[256], const std::string& value) {
  if (value.size() >= sizeof field) return false;
  std::memset(field, 0, sizeof field);
  std::memcpy(field, value.data(), value.size());
  return true;
}

}  // namespace

void HostLine(const std::string& text) {
  const std::string line = "HotSync Manager: " + text;
  if (g_logAddEntry != nullptr) {
    g_logAddEntry(line.c_str(), -1, 1);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

// Collects what could be read and puts a reason in skipped for each registration left out. If the
// registry cannot be loaded, the result is a default config with no folders set.
HostConfig ReadConfig(const std::string& programPath, std::vector<std::string>& skipped) {
  HostConfig config;
  registry::Hive_File user(registry::Hive::Current_User);
  try {
    user.Load();
  } catch (const registry::Registry_Error& e) {
    skipped.push_back(std::string("registry: ") + e.what());
    return config;
  }
  for (const char* key : kPalmKeys) {
    if (user.Key_Exists(key)) {
      config.palmKey = key;
      // Only one key is used, even when both exist.
      break;
    }
  }
  std::string hotSyncPath;
  if (!config.palmKey.empty()) {
    const std::string core = config.palmKey + "\\Core";
    config.dataFolder = Text(user, core, "Path");
    hotSyncPath = Text(user, core, "HotSyncPath");
  }
  // Without a path in the registry, the libraries are looked for beside the running program.
  if (hotSyncPath.empty()) hotSyncPath = programPath;
  config.hotSyncFolder = KitDirName(hotSyncPath);
  if (config.palmKey.empty()) return config;

  for (const std::string& sub : user.Subkeys(config.palmKey)) {
    // Every subkey whose name starts with "Application", in any letter case, is one conduit
    // registration; the others are passed over without a message.
    if (!KitStartsWithNoCase(sub, "Application")) continue;
    const std::string key = config.palmKey + "\\" + sub;
    Registration r;
    r.key = sub;
    r.conduit = Text(user, key, "Conduit");
    std::optional<registry::Value> creator = user.Get(key, "Creator");
    // An absent value and one that as_dword cannot turn into a number both end as nullopt and are
    // reported as "no creator".
    std::optional<uint32_t> number = creator ? creator->as_dword() : std::nullopt;
    // The empty test must come first, as it guards the look at the first character.
    if (r.conduit.empty() || r.conduit[0] != '/') {
      skipped.push_back(sub + ": no absolute conduit path");
      continue;
    }
    if (!number) {
      skipped.push_back(sub + ": no creator");
      continue;
    }
    r.creator = *number;
    r.directory = Text(user, key, "Directory");
    r.file0 = Text(user, key, "File0");
    r.remote0 = Text(user, key, "Remote0");
    r.name = Text(user, key, "Name");
    config.registrations.push_back(std::move(r));
  }
  return config;
}

// Creates the key that holds the Install flags if it is not there. A failure is only logged.
void EnsureManagerKey(const HostConfig& config) {
  if (config.palmKey.empty()) return;
  const std::string key = config.palmKey + "\\HotSync Manager";
  try {
    // The callback answers whether it altered the hive: false when the key exists, true after
    // creating it.
    registry::Update_Hive(registry::Hive::Current_User, [&](registry::Hive_File& hive) {
      if (hive.Key_Exists(key)) return false;
      hive.Create_Key(key);
      return true;
    });
  } catch (const registry::Registry_Error& e) {
    HostLine(std::string("could not create ") + key + ": " + e.what());
  }
}

// Can be called again before each run, because a library already loaded is kept. A log library
// without LogAddEntry leaves the pointer null, and messages go to stderr.
bool HostSync::LoadLibraries(std::string& error) {
  if (!sync_.IsLoaded() && !sync_.LoadPlugin(config_.hotSyncFolder, "Sync20.so")) {
    error = "cannot load Sync20.so: " + sync_.Error();
    return false;
  }
  if (!log_.IsLoaded() && !log_.LoadPlugin(config_.hotSyncFolder, "HsLog20.so")) {
    error = "cannot load HsLog20.so: " + log_.Error();
    return false;
  }
  g_logAddEntry = Bound<decltype(&LogAddEntry)>(log_, "LogAddEntry");
  return true;
}

// Answers "" after a complete run, else the reason it stopped. Once attach has succeeded, each way
// out must call detach, since that is what closes open databases and frees the store for the next
// run.
std::string HostSync::Run(const std::string& dir) {
  std::string error;
  if (!LoadLibraries(error)) return error;
  auto attach = Bound<decltype(&SimSync_Attach)>(sync_, "SimSync_Attach");
  auto detach = Bound<decltype(&SimSync_Detach)>(sync_, "SimSync_Detach");
  auto lastError = Bound<decltype(&SimSync_LastError)>(sync_, "SimSync_LastError");
  auto readUser = Bound<decltype(&SyncReadUserID)>(sync_, "SyncReadUserID");
  auto countCreator = Bound<decltype(&SimSync_CountCreator)>(sync_, "SimSync_CountCreator");
  auto logAttach = Bound<decltype(&HsLog_Attach)>(log_, "HsLog_Attach");
  auto logDetach = Bound<decltype(&HsLog_Detach)>(log_, "HsLog_Detach");
  if (!attach || !detach || !lastError || !readUser || !countCreator || !logAttach || !logDetach) {
    return "the HotSync libraries lack an entry point";
  }
  if (attach(dir.c_str()) != 0) return std::string("handheld ") + dir + ": " + lastError();

  // The handheld's user, looked up in the desktop's user list.
  SyncUserInfo handheldUser{};
  readUser(&handheldUser);
  PalmUserRec user{};
  std::string reason;
  // The record was zeroed before the call, so a user id that was not filled in is also 0 and stops
  // here.
  if (handheldUser.user_id == 0) {
    reason = "the handheld has no HotSync user id";
  } else if (config_.dataFolder.empty()) {
    reason = "no HotSync data folder";
  } else {
    KitLibrary users;
    auto init = users.LoadPlugin(config_.hotSyncFolder, "USEREDIT.so")
                    ? Bound<InitUserManagerFn>(users, "InitUserManager") : nullptr;
    auto byId = Bound<FindUserByIDFn>(users, "FindUserByID");
    auto uninit = Bound<UninitUserManagerFn>(users, "UninitUserManager");
    if (!init || !byId || !uninit) {
      reason = "cannot use the user list: " + users.Error();
    } else {
      std::string data = config_.dataFolder;
      // back() needs a non-empty string, which the test of dataFolder above ensures.
      if (data.back() != '/') data += '/';
      // The lookup runs only when init succeeds, and the record is copied into user, which
      // outlives the user list closed on the next line.
      const bool found = init(data.c_str()) != 0 && byId(handheldUser.user_id, &user, 0) != 0;
      uninit();
      if (!found) reason = "unknown HotSync user id " + std::to_string(handheldUser.user_id);
    }
  }
  // Both fields are read as C strings below, so the last byte is forced to NUL. When the lookup
  // was not made, folder is empty, but the earlier reason is kept.
  user.name[sizeof user.name - 1] = '\0';
  user.folder[sizeof user.folder - 1] = '\0';
  if (reason.empty() && user.folder[0] == '\0') reason = "the user has no folder";
  if (!reason.empty()) {
    detach();
    return reason;
  }
  const std::string userFolder = KitJoinPath(config_.dataFolder, user.folder);
  // A log that cannot be opened does not stop the HotSync.
  if (int e = logAttach((userFolder + "/HotSync.log").c_str()); e != 0) {
    HostLine("cannot open the HotSync log: " + std::string(std::strerror(e)));
  }
  HostLine(std::string("HotSync started for ") + user.name);
  // Installing comes before the conduits because countCreator looks at the databases now held: a
  // file installed here can be the one that makes its conduit run.
  InstallWaitingFiles(user.id, userFolder);
  for (const Registration& r : config_.registrations) {
    // A conduit runs only when its creator owns a database on the handheld.
    if (countCreator(r.creator) > 0) RunConduit(r, user.name, userFolder);
  }
  HostLine("HotSync finished");
  // Comes after the last message, which still has to reach the log file.
  logDetach();
  detach();
  return std::string();
}

// Installs the files in the user's Install folder and removes each one that succeeded. Failed
// files stay for the next run, and the flag in the registry is then left set. A missing folder
// counts as nothing waiting.
void HostSync::InstallWaitingFiles(uint32_t userId, const std::string& userFolder) {
  auto install = Bound<decltype(&SimSync_InstallFile)>(sync_, "SimSync_InstallFile");
  auto lastError = Bound<decltype(&SimSync_LastError)>(sync_, "SimSync_LastError");
  const std::string folder = userFolder + "/Install";
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    }
    closedir(d);
  }
  // readdir gives no fixed order; sorting makes it repeatable, which decides which of two files
  // holding the same database name is installed last and stays.
  std::sort(names.begin(), names.end());
  bool left = false;
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    struct stat st {};
    // Directories are passed over and do not count as left. When stat fails, st is still zeroed,
    // so the entry fails the regular-file test below and is reported.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    if (!S_ISREG(st.st_mode)) {
      HostLine("could not install " + name + ": not a regular file");
      left = true;
      continue;
    }
    PalmDbFile db;
    // Loaded here for a precise status text and for the name in the log line; the install call
    // gets the path and reads the file itself.
    const PalmDbStatus status = db.Load(path);
    if (status != kPalmDbOk) {
      HostLine("could not install " + name + ": " + PalmDbStatusText(status));
      left = true;
    } else if (install(path.c_str()) != 0) {
      HostLine("could not install " + name + ": " + lastError());
      left = true;
    } else {
      // Removed only after install has answered 0, by which time the database is stored in the
      // handheld folder.
      unlink(path.c_str());
      HostLine("installed " + db.header.name);
    }
  }
  if (left || config_.palmKey.empty()) return;
  const std::string key = config_.palmKey + "\\HotSync Manager";
  // The id is written as a signed number, so 5 gives "Install5" and 4294967295 gives "Install-1".
  const std::string flag = "Install" + std::to_string(static_cast<int32_t>(userId));
  try {
    registry::Update_Hive(registry::Hive::Current_User, [&](registry::Hive_File& hive) {
      std::optional<registry::Value> v = hive.Get(key, flag);
      // A flag that is absent or already 0 needs no write, and an absent one is not created.
      if (!v || v->as_dword() == 0u) return false;
      hive.Set(key, flag, registry::Value::dword(0));
      return true;
    });
  } catch (const registry::Registry_Error& e) {
    HostLine("could not clear " + flag + ": " + e.what());
  }
}

// Loads one conduit, calls it and logs the result. Each failure is logged and returns, so the
// remaining registrations still get their turn.
void HostSync::RunConduit(const Registration& r, const std::string& userName, const std::string& userFolder) {
  KitLibrary conduit;
  if (!conduit.LoadPath(r.conduit)) {
    HostLine("skipped " + r.key + ": " + conduit.Error());
    return;
  }
  auto open = Bound<decltype(&OpenConduit)>(conduit, "OpenConduit");
  auto name = Bound<decltype(&GetConduitName)>(conduit, "GetConduitName");
  auto version = Bound<decltype(&GetConduitVersion)>(conduit, "GetConduitVersion");
  if (!open || !name || !version) {
    HostLine("skipped " + r.key + ": an entry point is missing");
    return;
  }
  char conduitName[256] = {};
  name(conduitName, sizeof conduitName);
  // The conduit fills this buffer itself, so the last byte is set to NUL before it is used as a
  // string.
  conduitName[sizeof conduitName - 1] = '\0';
  version();
  HotSyncProperties properties{};
  properties.creator = r.creator;
  std::string local = KitJoinPath(userFolder, r.directory);
  // The conduit gets its folder with a closing '/', so a file name can be appended directly.
  if (!local.empty() && local.back() != '/') local += '/';
  // The fields are filled from left to right up to the first value that is too long; the conduit
  // is then not opened at all.
  if (!CopyField(properties.user_name, userName) || !CopyField(properties.local_folder, local) ||
      !CopyField(properties.local_name, r.file0) || !CopyField(properties.remote_name, r.remote0) ||
      !CopyField(properties.registration, config_.palmKey + "\\" + r.key)) {
    HostLine("skipped " + r.key + ": a path does not fit");
    return;
  }
  const int32_t result = open(nullptr, &properties);
  char hex[16];
  // The cast shows a negative result by its bits: -1 is logged as 0xFFFFFFFF. Eight digits and the
  // NUL fit in the 16 bytes.
  std::snprintf(hex, sizeof hex, "%" PRIX32, static_cast<uint32_t>(result));
  HostLine(std::string(conduitName) + " returned 0x" + hex);
}

}  // namespace hotsync_host
