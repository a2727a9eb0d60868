/*
 * Runs one HotSync from loading the libraries to unloading them, and carries out the queued
 * commands in between. Run opens a log session, reads the application directory from the handheld,
 * publishes user and creator through LodeServices, then takes commands from the queue until it is
 * empty. DispatchCommand turns a command's type into a call of the install or table functions and
 * logs the outcome. The directory must be read first: without it no command runs and the session
 * counts as failed.
 */
#include "session.h"

#include <cstring>

#include "conduit_log.h"
#include "db_wrappers.h"
#include "install_switch.h"
#include "kit/ByteOrder.h"
#include "kit/KitPaths.h"
#include "lode_services.h"
#include "record_transfer.h"
#include "sync_table.h"
#include "table_commands.h"

namespace lodeconduit {
namespace {

constexpr uint16_t kAppDirectorySize = 26;
constexpr uint16_t kUserIdFromVersion = 0x0102;

// "%s" of a line replaced by the command's file.
std::string Line(const char* format, const std::string& file) {
  std::string text = format;
  const size_t at = text.find("%s");
  // Only the first "%s" is replaced, and the text is never used as a printf format, so a percent
  // sign in a file name stays as it is.
  if (at != std::string::npos) text.replace(at, 2, file);
  return text;
}

void Outcome(int32_t result, const char* ok, const char* failed, const std::string& file) {
  LogLine(Line(result ? ok : failed, file), kLogText, 1);
}

constexpr const char* kAppOk = "  -- App %s downloaded to handheld.";
constexpr const char* kAppFailed = "  -- Downloading of app %s to handheld failed.";
constexpr const char* kSendOk = "  -- Table %s downloaded to handheld.";
constexpr const char* kSendFailed = "  -- Downloading of table %s to handheld failed.";
constexpr const char* kReceiveOk = "  -- Table %s uploaded from handheld.";
constexpr const char* kReceiveFailed = "  -- Uploading of table %s from handheld failed.";
constexpr const char* kBadCommand = "Lode. Forms: Bad command code in command file.";

}  // namespace

int32_t DispatchCommand(int32_t type, const std::string& file, uint32_t creator, const std::string& plugin,
                        int32_t flags, int32_t major, int32_t minor) {
  // The shared file field and every path buffer hold 259 bytes: a longer
  // file would be cut, and the cut path written to.
  if (!KitPathFits(file)) {
    // A refused app or table transfer logs the same line as one that failed; the other types
    // answer 0 without a line.
    switch (type) {
      case 1: case 7: Outcome(0, kAppOk, kAppFailed, file); break;
      case 3: case 8: Outcome(0, kSendOk, kSendFailed, file); break;
      case 4: Outcome(0, kReceiveOk, kReceiveFailed, file); break;
      default: break;
    }
    return 0;
  }
  Lode().SetCmdType(type);
  Lode().SetCmdFilename(file);
  const std::string plugIn = plugin.empty() ? kDefaultPlugin : plugin;
  int32_t r = 0;
  switch (type) {
    case 1:
    case 7:
      // Type 1 ignores the queued creator and installs under the kit's own; type 7 uses the queued
      // one. Types 3 and 8 differ in the same way.
      r = InstallToHandheld(file, type == 1 ? kCreatorQLQF : creator, flags, major, minor);
      Outcome(r, kAppOk, kAppFailed, file);
      return r;
    case 2:
      LogLine("Lode. Forms: DeletePilotApp not implemented.", kLogText, 0);
      return 0;
    case 3:
    case 8:
      r = SendTableToHandheld(file, type == 3 ? kCreatorQLQF : creator, plugIn, flags, major, minor);
      Outcome(r, kSendOk, kSendFailed, file);
      return r;
    case 4:
      r = ReceiveTableFromHandheld(file, creator, plugIn, major, minor);
      Outcome(r, kReceiveOk, kReceiveFailed, file);
      return r;
    case 5:
      LogLine("Lode. Forms: DeletePilotTable not implemented.", kLogText, 0);
      return 0;
    // Does nothing and counts as a success, so it leaves the session's result as it was.
    case 6:
      return 1;
    case 9:
      return Lode().InstallPRC(file) ? 1 : 0;
    case 10:
      return InstallToPdbFiles(file, creator, flags, major, minor);
    case 11:
      return ConvertTableToPdb(file, creator, plugIn, flags, major, minor);
    default:
      // A command that did nothing must not count as done.
      LogLine(kBadCommand, kLogText, 0);
      return 0;
  }
}

bool ConduitSession::ReadAppDirectory() {
  // Cleared first, so a failed read leaves zeros and not the values of an earlier session.
  directory_ = AppDirectoryInfo();
  uint8_t handle = 0;
  if (!DbOpen(handle, kRuntimeDbName)) return false;
  uint8_t block[kAppDirectorySize] = {};
  if (!DbReadAppInfo(handle, block, kAppDirectorySize)) {
    ShowConduitError("1120Could not read application directory info block from handheld.");
    DbClose(handle);
    return false;
  }
  directory_.signature = PalmLoad32(block);
  directory_.version = PalmLoad16(block + 4);
  // The version decides whether bytes 6 to 9 are a user id: 0x0102 takes them, 0x0101 gives 0.
  directory_.userId = directory_.version >= kUserIdFromVersion ? PalmLoad32(block + 6) : 0;
  DbClose(handle);
  return true;
}

int32_t ConduitSession::Run(const HotSyncProperties* properties) {
  int32_t overall = 0;
  if (libraries_.Load()) {
    // A file-writing command earlier in this process may have left the
    // backend and the box logger in place.
    SetCurrentSyncTable(LiveSyncTable());
    UseLogAddEntryLogger();
    LogLine("", kLogSessionStart, 0);
    LodeServices& lode = Lode();
    if (ReadAppDirectory()) {
      std::string userName;
      uint32_t creator = 0;
      if (properties != nullptr) {
        // strnlen stops at the end of the field, so a name that fills it without a terminating
        // zero is still read within bounds.
        userName.assign(properties->user_name, strnlen(properties->user_name, sizeof properties->user_name));
        creator = properties->creator;
      }
      lode.SetUserName(userName);
      lode.SetUserID(static_cast<int32_t>(directory_.userId));
      lode.SetCreatorId(creator);
      SyncUserInfo user{};
      const SyncApiTable& t = LiveSyncTable();
      // An id that could not be read is published as 0, whatever the call left in the struct.
      if (t.ReadUserID(&user) != 0) user.user_id = 0;
      lode.SetHotSyncUserId(static_cast<int32_t>(user.user_id));
      lode.BroadcastSyncNotice(kSyncStarted, 0);
      ResetRecordTransfer();

      // Success is assumed from here on, so an empty queue gives a successful session.
      overall = 1;
      QueuedCommand c;
      while (lode.NextCommand(c)) {
        const int32_t r = DispatchCommand(c.type, c.file, c.creator, c.plugin, c.flags, c.major, c.minor);
        lode.BroadcastSyncNotice(kCommandFinished, r);
        // One failure marks the whole session but does not stop it: results 1, 0, 1 give overall
        // 1, 0, 0, and the third command still runs.
        overall = overall && r ? 1 : 0;
      }
    }
    // Reached after a failed directory read too, with overall 0, so the log session opened above
    // gets its closing line.
    lode.BroadcastSyncNotice(kSyncFinished, overall);
    lode.SetHotSyncUserId(0);
    LogLine(kConduitName, overall ? kLogSessionOk : kLogSessionFailed, 0);
  }
  libraries_.Unload();
  return overall ? 0 : kSessionFailed;
}

}  // namespace lodeconduit
