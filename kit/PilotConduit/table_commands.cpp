/*
 * Carries out the three table commands: converting a table to a .PDB file, sending one to the
 * handheld and receiving one from it. Each works out its paths, binds a device database plug-in
 * and lets it translate between the table file and a .PDB on the desktop. A send then reads that
 * .PDB back, checks it and copies it to the handheld; a receive first copies the handheld's
 * database into the .PDB. Handheld access goes through LiveSyncTable, so the Sync Manager must be
 * bound before a send or receive.
 */
#include "table_commands.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "bridge/DeviceDatabasePlugin.h"
#include "conduit_log.h"
#include "file_output.h"
#include "handheld_names.h"
#include "kit/KitFiles.h"
#include "kit/KitMessages.h"
#include "kit/KitPaths.h"
#include "kit/LfddbException.h"
#include "kit/PalmDbFile.h"
#include "kit/PluginLoader.h"
#include "lode_services.h"
#include "sync_table.h"

namespace lodeconduit {
namespace {

// The largest value a 16-bit size field holds, so the casts to uint16_t below lose nothing.
constexpr uint32_t kMaxBlock = 0xFFFF;
constexpr uint64_t kMaxPdbFile = 64u << 20;

enum class Command { Export, Send, Receive };

// Receive has no activity of its own and logs under the export's.
int32_t ActivityOf(Command c) { return c == Command::Send ? kLogSendTable : kLogPluginExport; }

// The plug-in's messages, formatted into 1024 bytes, as time-stamped log lines.
__attribute__((format(printf, 2, 0))) void LogFormatted(int32_t activity, const char* format, va_list args) {
  char buf[1024];
  // A longer message is cut to 1023 characters and a terminating zero.
  std::vsnprintf(buf, sizeof buf, format, args);
  LogLine(buf, activity, 1);
}

// The plug-in's log callback has no parameter for the activity, so each activity has its own
// function.
void LogForHandheldSend(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogForHandheldSend(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogFormatted(kLogSendTable, format, args);
  va_end(args);
}

void LogForPdbExport(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogForPdbExport(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogFormatted(kLogPluginExport, format, args);
  va_end(args);
}

// The plug-in's library and object; the object is released through the
// library's LDDI_Delete before the library is unloaded.
struct PluginBinding {
  KitLibrary library;
  LDDI_DeleteFn release = nullptr;
  CDeviceDatabasePlugin* object = nullptr;
  // A destructor's body runs before the members are destroyed, so library is still loaded when
  // release is called. After a failed Bind either pointer may be null.
  ~PluginBinding() {
    if (object != nullptr && release != nullptr) release(object);
  }
};

// The paths of one table command.
struct TablePaths {
  std::string pluginName;   // as the command gave it ("PdbBridge" for none)
  std::string pluginFolder;
  std::string driver;
  std::string pdb;
  std::string handheldName;
};

TablePaths PathsFor(const std::string& file, uint32_t creator, const std::string& plugin, int32_t major,
                    int32_t minor) {
  TablePaths p;
  // A plug-in name of "0" counts as none, just like an empty one.
  p.pluginName = plugin.empty() || plugin == "0" ? "PdbBridge" : plugin;
  const std::string kit = Lode().LodeFormsDir();
  // Without a kit folder, pluginFolder and driver stay empty; Usable and Bind go by that.
  if (!kit.empty()) {
    p.pluginFolder = KitJoinPath(kit, "Bin/LDDI");
    p.driver = KitTableDriverPath(kit, file);
  }
  p.pdb = MakeDesktopPdbPath(file, creator, major, minor, kKindTable);
  p.handheldName = MakeHandheldDbName(file, creator, major, minor, kKindTable);
  return p;
}

// False when the command cannot run: no .PDB path, or a kit folder but no
// driver for the table (nothing is loaded then). Without a kit folder the
// command goes on, to report that its plug-in does not load.
bool Usable(const TablePaths& paths) {
  return !paths.pdb.empty() && (paths.pluginFolder.empty() || !paths.driver.empty());
}

// Loads and binds the plug-in for one command, reporting as that command
// does. False when it cannot be used.
bool Bind(Command command, const TablePaths& paths, PluginBinding& b) {
  // A name without an extension is a library name: the loader adds ".so".
  std::string name = paths.pluginName;
  if (name.find('.') == std::string::npos) name += ".so";
  // The tests run from left to right: LoadPlugin is reached only with a folder and a name that
  // KitPluginFileName accepts.
  if (paths.pluginFolder.empty() || KitPluginFileName(name).empty() || !b.library.LoadPlugin(paths.pluginFolder, name)) {
    // An export that finds no plug-in fails without a log line; send and receive name the path
    // they tried.
    if (command != Command::Export) {
      const std::string shown =
          paths.pluginFolder.empty() ? paths.pluginName : paths.pluginFolder + "/" + paths.pluginName;
      LogLine("Unable to find or open " + shown, ActivityOf(command), 0);
    }
    return false;
  }
  auto make = reinterpret_cast<LDDI_NewFn>(b.library.Symbol("LDDI_New"));
  // Stored before any object is made, so that the destructor can free the object on every later
  // return.
  b.release = reinterpret_cast<LDDI_DeleteFn>(b.library.Symbol("LDDI_Delete"));
  auto version = reinterpret_cast<LDDI_GetVersionFn>(b.library.Symbol("LDDI_GetVersion"));
  if (make == nullptr || b.release == nullptr || version == nullptr) return false;
  // A receive makes its object before the version check, the other commands after it. On a version
  // mismatch the destructor of b frees the object already made.
  if (command == Command::Receive && (b.object = make()) == nullptr) return false;
  if (version() != kDeviceDatabasePluginVersion) {
    LogLine(command == Command::Export ? "### Cannot load LDDI plugin [bad version]"
                                       : "### Unable to load LDDI plugin [bad version]",
            ActivityOf(command), 0);
    return false;
  }
  if (command != Command::Receive) b.object = make();
  return b.object != nullptr;
}

// Shows the exception's code and text in a message box and logs the same line; the caller then
// answers 0.
void ReportLoaderException(Command command, const CLfddb_Exception& e) {
  const std::string text =
      KitFormat("Unable to load the necessary plugin (error: %d [%s])", e.GetCode(), e.GetText().c_str());
  KitMessageBox(text, kKitBoxOk);
  LogLine(text, command == Command::Send ? kLogSendTable : kLogPluginExport, 0);
}

// Checks a table .PDB before anything on the handheld is touched: the
// container's layout, a name of 1 to 31 bytes, a record database, the app
// info and every record within the 0xFFFF bytes a transfer holds.
bool ValidateForHandheld(const std::vector<uint8_t>& bytes, PalmDbLayout& layout) {
  if (PalmDbReadLayout(bytes, layout, PalmDbListKind::kRecords) != kPalmDbOk) return false;
  const PalmDbHeader& h = layout.header;
  if (h.name.empty() || h.name.size() > kPalmDbMaxNameLength) return false;
  // CopyPdbToHandheld writes records only, so a resource database is refused.
  if (h.attributes & kPalmDbAttrResource) return false;
  // The request carries the size in 16 bits: a block of 0x10000 bytes would be cast to 0.
  if (layout.appInfo.size > kMaxBlock) return false;
  for (const PalmDbBlock& d : layout.data) {
    if (d.size > kMaxBlock) return false;
  }
  return true;
}

// Copies a checked .PDB onto the handheld, through the live table.
int32_t CopyPdbToHandheld(const std::vector<uint8_t>& bytes, const PalmDbLayout& layout) {
  const SyncApiTable& t = LiveSyncTable();
  // The live table's slots are null until BindSyncApi has succeeded and again after
  // ClearLiveSyncTable. The test comes before the delete, so a missing function costs the handheld
  // nothing.
  if (!t.DeleteDB || !t.CreateDB || !t.WriteDBAppInfoBlock || !t.WriteRec || !t.CloseDB) return 0;
  const PalmDbHeader& h = layout.header;
  // The result is not checked: on a first send there is no old database to delete, and CreateDB
  // decides whether the copy can go on.
  t.DeleteDB(h.name.c_str(), 0);
  SyncCreateRequest request{};
  // The terminator is not copied; the request starts zeroed, and ValidateForHandheld has limited
  // the name to 31 bytes.
  std::memcpy(request.name, h.name.data(), h.name.size());
  request.creator = h.creator;
  request.attributes = h.attributes;
  request.version = h.version;
  request.type = h.type;
  if (t.CreateDB(&request) != 0) return 0;
  int32_t result = 1;
  if (h.appInfoOffset != 0) {
    SyncAppInfoRequest info{};
    info.requested = static_cast<uint16_t>(layout.appInfo.size);
    // The same request struct serves reads, so its data pointer is not const; here it points
    // straight into the file's bytes, without a copy.
    info.data = const_cast<uint8_t*>(bytes.data() + layout.appInfo.offset);
    result = t.WriteDBAppInfoBlock(request.handle, &info) == 0 ? 1 : 0;
  }
  // records[i] holds the attributes and data[i] the place of the same record. The first failed
  // write ends the loop, but the database is still closed below.
  for (size_t i = 0; i < layout.records.size() && result == 1; ++i) {
    SyncRecordTransfer r{};
    r.handle = request.handle;
    // The file packs flags and category into one byte, the transfer block has a field for each. A
    // byte of 0x43 gives attributes 0x40 and, from the low bits, category 3.
    r.attributes = static_cast<uint8_t>(layout.records[i].attributes & 0xF0);
    r.category = static_cast<uint16_t>(layout.records[i].attributes & kPalmRecCategoryMask);
    r.record_size = layout.data[i].size;
    r.data = const_cast<uint8_t*>(bytes.data() + layout.data[i].offset);
    result = t.WriteRec(&r) == 0 ? 1 : 0;
  }
  // A database the handheld failed to store was not sent.
  if (t.CloseDB(request.handle) != 0) result = 0;
  return result;
}

}  // namespace

// Maps an errno value from writing the .PDB to the text for the log. Values without a case get a
// general text that has no four-digit code.
const char* ReceiveFileErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return "1400Error file access was denied by host.";
    case EBADF:
    case EINVAL:
    case EISDIR:
      return "1410Error invalid file.";
    case EIO:
      return "1420Error hardware I/O malfunction.";
    case EBUSY:
    case ETXTBSY:
      return "1430Error sharing violation.";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "1350Error out of disk space.";
    default:
      return "Error - Unknown error when saving record to table.";
  }
}

int32_t ConvertTableToPdb(const std::string& file, uint32_t creator, const std::string& plugin, int32_t flags,
                          int32_t major, int32_t minor) {
  const TablePaths paths = PathsFor(file, creator, plugin, major, minor);
  if (!Usable(paths)) return 0;
  // Declared outside the try, so the plug-in's library is still loaded while an exception thrown
  // from its code is being handled.
  PluginBinding b;
  try {
    if (!Bind(Command::Export, paths, b)) return 0;
    // The plug-in is given the .PDB path as its target; an export ends here, without touching the
    // handheld.
    return b.object->PutTableToPalmPilot(paths.handheldName.c_str(), file.c_str(), paths.pdb.c_str(), creator,
                                         static_cast<uint32_t>(flags), paths.driver, LogForPdbExport)
               ? 1
               : 0;
  } catch (const CLfddb_Exception& e) {
    ReportLoaderException(Command::Export, e);
    return 0;
  }
}

int32_t SendTableToHandheld(const std::string& file, uint32_t creator, const std::string& plugin, int32_t flags,
                            int32_t major, int32_t minor) {
  const TablePaths paths = PathsFor(file, creator, plugin, major, minor);
  if (!Usable(paths)) return 0;
  PluginBinding b;
  try {
    if (!Bind(Command::Send, paths, b)) return 0;
    // The same call as for an export, but with the send's log function; the .PDB it leaves on the
    // desktop is the source of the copy below.
    if (!b.object->PutTableToPalmPilot(paths.handheldName.c_str(), file.c_str(), paths.pdb.c_str(), creator,
                                       static_cast<uint32_t>(flags), paths.driver, LogForHandheldSend)) {
      return 0;
    }
  } catch (const CLfddb_Exception& e) {
    ReportLoaderException(Command::Send, e);
    return 0;
  }
  std::vector<uint8_t> bytes;
  // An empty file or one above 64 MB ends the send here, with the handheld unchanged.
  if (KitReadRegularFile(paths.pdb, bytes, kMaxPdbFile) != kReadOk || bytes.empty()) return 0;
  PalmDbLayout layout;
  // The last point at which a refusal leaves the handheld's old database in place: the copy begins
  // by deleting it.
  if (!ValidateForHandheld(bytes, layout)) return 0;
  return CopyPdbToHandheld(bytes, layout);
}

int32_t ReceiveTableFromHandheld(const std::string& file, uint32_t creator, const std::string& plugin, int32_t major,
                                 int32_t minor) {
  const TablePaths paths = PathsFor(file, creator, plugin, major, minor);
  if (!Usable(paths)) return 0;
  PluginBinding b;
  try {
    if (!Bind(Command::Receive, paths, b)) return 0;
    // Asked before the handheld is read, so a plug-in that can only send costs no transfer and
    // leaves an existing .PDB as it was.
    if (!b.object->CanGetTableFromPalmPilot()) {
      const std::string text = KitFormat("GetTableFromPalmPilot() is not supported by device database plugin: \"%s\"",
                                         paths.pluginName.c_str());
      KitMessageBox(text, kKitBoxOk);
      LogLine(text, kLogPluginExport, 0);
      return 0;
    }
    // The plug-in imports from the .PDB, so the handheld's database has to be there first. If that
    // copy fails, the table file is not touched.
    if (!ReadHandheldDbToPdb(paths.handheldName, paths.pdb)) return 0;
    return b.object->GetTableFromPalmPilot(paths.handheldName.c_str(), paths.pdb.c_str(), file.c_str(), paths.driver)
               ? 1
               : 0;
  } catch (const CLfddb_Exception& e) {
    ReportLoaderException(Command::Receive, e);
    return 0;
  }
}

int32_t ReadHandheldDbToPdb(const std::string& name, const std::string& pdbPath) {
  const SyncApiTable& t = LiveSyncTable();
  if (!t.OpenDB || !t.CloseDB || !t.ReadDBAppInfoBlock || !t.GetDBRecordCount || !t.ReadOpenDbInfo ||
      !t.ReadRecordByIndex) {
    return 0;
  }
  uint8_t handle = 0;
  // After a failed open there is nothing to close. From here on the failures handled below run on
  // to CloseDB at the end instead of returning.
  if (t.OpenDB(name.c_str(), 0, &handle, SYNC_MODE_READ) != 0) return 0;
  int32_t result = 0;
  try {
    // One buffer serves the app info and then each record in turn; its content is copied into file
    // before the next read overwrites it.
    std::vector<uint8_t> buffer(kMaxBlock);
    PalmDbFile file;
    SyncAppInfoRequest info{};
    info.requested = static_cast<uint16_t>(kMaxBlock);
    info.data = buffer.data();
    // No readable block: the file gets none.
    if (t.ReadDBAppInfoBlock(handle, &info) == 0) file.appInfo.assign(buffer.begin(), buffer.begin() + info.size_read);
    uint16_t n = 0;
    SyncOpenDbInfo db{};
    // If either call fails, result stays 0 and no file is written.
    if (t.GetDBRecordCount(handle, &n) == 0 && t.ReadOpenDbInfo(handle, &db) == 0) {
      PalmDbHeader& h = file.header;
      h.name = name;
      h.attributes = db.attributes;
      h.version = db.version;
      h.creationDate = db.creation_date;
      h.modificationDate = db.modification_date;
      h.backupDate = db.backup_date;
      h.modificationNumber = db.modification_number;
      h.type = db.type;
      h.creator = db.creator;
      result = 1;
      file.records.reserve(n);
      // n is at most 65535, so i reaches it without wrapping around.
      for (uint16_t i = 0; i < n && result == 1; ++i) {
        SyncRecordTransfer r{};
        r.handle = handle;
        r.record_index = i;
        r.data = buffer.data();
        r.buffer_size = static_cast<uint16_t>(kMaxBlock);
        // A record that cannot be read whole fails the copy: a table with
        // missing rows would import as damaged or as empty rows.
        if (t.ReadRecordByIndex(&r) != 0 || r.record_size > r.buffer_size) {
          result = 0;
          break;
        }
        // Joins what CopyPdbToHandheld takes apart: attributes 0x40 and category 3 become 0x43.
        const uint8_t attributes = static_cast<uint8_t>((r.attributes & 0xF0) | (r.category & kPalmRecCategoryMask));
        file.records.push_back({attributes, 0, std::vector<uint8_t>(buffer.begin(), buffer.begin() + r.record_size)});
      }
      if (result == 1) {
        std::vector<uint8_t> bytes;
        // The whole database is built in memory first, so a failed read or layout leaves an
        // existing .PDB untouched.
        if (file.Serialize(bytes) != kPalmDbOk) {
          result = 0;
        } else if (int error = WriteFileReplacing(pdbPath, bytes); error != 0) {
          LogLine(ReceiveFileErrorText(error), kLogFileError, 1);
          result = 0;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    // Caught here and not passed on, so that the handle is still closed when memory runs out.
    result = 0;
  }
  t.CloseDB(handle);
  return result;
}

}  // namespace lodeconduit
