// The simulated handheld: a folder with the user record ("user") and one
// standard .pdb/.prc file per database under "db/", held in memory while
// attached. Sync20.so and the simhandheld tool are thin layers over it.
//
// Folder layout:
//   DIR/user          "key=value" lines: name= (at most 63 bytes), id= (decimal)
//   DIR/db/<escaped database name>.pdb   (.prc for resource databases)
// A database is written back once per close that changed it, through a
// temporary file renamed into place, so a killed process never leaves a
// half file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hotsync/sync_api.h"
#include "kit/PalmDbFile.h"

namespace simhandheld {

constexpr int kMaxOpen = 8;

// The file name a database is kept under: bytes outside 0x20-0x7E, '%', '/'
// and a leading '.' as "%XX", then ".prc" for a resource database, else ".pdb".
std::string DbFileName(const std::string& name, bool resource);

// The user record of a handheld folder.
struct UserRecord {
  std::string name;
  uint32_t id = 0;
};

// Writes DIR/user and creates DIR/db. False with a reason in error.
bool InitFolder(const std::string& dir, const UserRecord& user, std::string& error);

// Checks a database read from outside: the container's layout, a name of 1
// to 31 bytes, at most 65,535 entries. "" when good, else the reason.
std::string ValidateDatabase(const PalmDbFile& db);

class Store {
 public:
  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Loads DIR. Results as SimSync_Attach.
  int32_t Attach(const std::string& dir);
  void Detach();
  bool Attached() const { return attached_; }
  const std::string& LastError() const { return lastError_; }

  // The Sync Manager operations (sync_api.h).
  int32_t OpenDB(const char* name, int32_t card, uint8_t* handle, uint8_t mode);
  int32_t DeleteDB(const char* name, int32_t card);
  int32_t CreateDB(SyncCreateRequest* request);
  int32_t CloseDB(uint8_t handle);
  int32_t WriteRec(SyncRecordTransfer* transfer);
  int32_t WriteAppInfo(uint8_t handle, SyncAppInfoRequest* request);
  int32_t ReadUserID(SyncUserInfo* user);
  int32_t ResetSyncFlags(uint8_t handle);
  int32_t GetRecordCount(uint8_t handle, uint16_t* count);
  int32_t PurgeDeleted(uint8_t handle);
  int32_t ReadAppInfo(uint8_t handle, SyncAppInfoRequest* request);
  int32_t ReadRecordByIndex(SyncRecordTransfer* transfer);
  int32_t YieldCycles(uint16_t milliseconds);
  int32_t ReadOpenDbInfo(uint8_t handle, SyncOpenDbInfo* info);

  int32_t InstallFile(const std::string& path);
  int32_t CountCreator(uint32_t creator) const;
  uint32_t YieldCount() const { return yields_; }
  void SetClock(uint32_t palmSeconds) { clock_ = palmSeconds; }

  // The databases held, by name (for listing).
  struct Entry {
    PalmDbFile db;
    std::string fileName;   // below db/, "" for a database never stored
    int handle = 0;         // 1..8 while open
    uint8_t mode = 0;
    bool changed = false;
    bool created = false;   // made by CreateDB in this opening
  };
  const std::map<std::string, Entry>& Databases() const { return dbs_; }

  // For tests: replaces how a database file is written (path, bytes);
  // answers an errno, 0 for success. Null restores the real writer.
  using FileWriter = int (*)(const std::string& path, const std::vector<uint8_t>& bytes);
  void SetFileWriter(FileWriter writer) { writer_ = writer; }

 private:
  Entry* ByHandle(uint8_t handle);
  Entry* Writable(uint8_t handle, int32_t& result);
  int32_t Persist(Entry& entry);
  int32_t Reload(const std::string& name);
  uint32_t Now() const;
  int32_t Fail(int32_t code, const std::string& why);

  bool attached_ = false;
  std::string dir_;
  UserRecord user_;
  std::map<std::string, Entry> dbs_;
  std::string open_[kMaxOpen + 1];  // handle -> name
  uint32_t yields_ = 0;
  uint32_t clock_ = 0;
  std::string lastError_;
  FileWriter writer_ = nullptr;
};

}  // namespace simhandheld
