/*
 * Keeps a handheld's databases in memory while attached and mirrors each one to a file in the
 * folder's "db" directory. Attach fills the map dbs_, keyed by database name, and open_ ties each
 * handle to one of those names, so an operation goes from handle to name to entry. Edits touch the
 * entry alone and mark it changed; CloseDB then stores it through Persist, or falls back to the
 * stored copy with Reload. InstallFile skips the handles and stores at once. Most calls need a
 * successful Attach first, and Detach closes what is still open before it forgets the folder.
 */
#include "SimHandheld.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "db/Error.h"
#include "db/PendingFile.h"
#include "kit/KitFiles.h"
#include "kit/KitNumbers.h"
#include "kit/PalmDate.h"

namespace simhandheld {
namespace {

constexpr size_t kMaxUserName = 63;
constexpr uint32_t kMaxUniqueId = 0xFFFFFF;

// The length test comes first because compare would throw when text is shorter than the suffix and
// the start position wraps round.
bool EndsWith(const std::string& text, const char* suffix) {
  size_t n = std::strlen(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// A database name from a 32-byte field or a C string: false when null,
// empty or without a NUL within 32 bytes.
bool TakeName(const char* name, std::string& out) {
  if (name == nullptr) return false;
  // strnlen stops at the field size, so a field without a NUL is not read past its end. A 31-byte
  // name passes; 32 bytes without a NUL give n == 32 and are refused.
  size_t n = strnlen(name, kPalmDbNameSize);
  if (n == 0 || n >= kPalmDbNameSize) return false;
  out.assign(name, n);
  return true;
}

// Writes bytes as the file at path: a temporary file beside it, renamed
// over it when every byte is written. Answers 0 or an errno.
int WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
  try {
    db::PendingFile file(path);
    // Opened without O_CREAT, so the temporary must exist once the PendingFile is constructed.
    int fd = ::open(file.path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return errno;
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
      ssize_t n = ::write(fd, p, left);
      // A signal that interrupts the write before any byte went out is no failure; the same range
      // is tried again.
      if (n < 0 && errno == EINTR) continue;
      // A write of 0 bytes sets no errno and would loop for ever, so it counts as EIO.
      if (n <= 0) {
        // errno is saved before close, which may overwrite it.
        int e = n < 0 ? errno : EIO;
        ::close(fd);
        return e;
      }
      // write may take fewer bytes than asked. With 10 left and 4 taken, the next turn writes 6
      // from offset 4.
      p += n;
      left -= static_cast<size_t>(n);
    }
    // close can report a late write error, so the rename waits until it has succeeded.
    if (::close(fd) != 0) return errno;
    file.commitReplace();
    return 0;
  } catch (const db::Error& e) {
    // An error without a system code must still come out nonzero, since 0 means success to the
    // callers.
    return e.osError != 0 ? e.osError : EIO;
  }
}

// Reads the "key=value" lines into a local record and copies it to out at the end, so out is
// untouched on failure. Unknown keys and lines without '=' are skipped, a repeated key takes its
// last value, and a missing id stays 0.
bool ParseUser(const std::string& text, UserRecord& out, std::string& error) {
  UserRecord user;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // Without a final line break, end is text.size() and pos becomes one more, which ends the
    // loop.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Splits at the first '=', so "name=a=b" gives the name "a=b".
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "name") {
      if (value.size() > kMaxUserName) {
        error = "user name longer than 63 bytes";
        return false;
      }
      user.name = value;
    } else if (key == "id") {
      int64_t id = 0;
      // Parsed as 64 bits so that the range can be tested before narrowing: 4294967295 is
      // accepted, 4294967296 is refused and not wrapped to 0.
      if (!KitParseInt64(value, id) || id < 0 || id > 0xFFFFFFFFll) {
        error = "bad user id \"" + value + "\"";
        return false;
      }
      user.id = static_cast<uint32_t>(id);
    }
  }
  out = user;
  return true;
}

}  // namespace

// Escaping '%' itself keeps the mapping one to one: the name "a/b" becomes "a%2Fb.pdb", while a
// name that is literally "a%2Fb" becomes "a%252Fb.pdb". Attach relies on this when it compares a
// file's name with the name stored inside it.
std::string DbFileName(const std::string& name, bool resource) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    // Made unsigned so that bytes from 0x80 up give table indexes of 0 to 15 below and not
    // negative ones.
    const auto c = static_cast<unsigned char>(name[i]);
    // A leading dot is escaped because Attach passes over dot files; ".x" is kept as "%2Ex.pdb".
    if (c < 0x20 || c > 0x7E || c == '%' || c == '/' || (i == 0 && c == '.')) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + (resource ? ".prc" : ".pdb");
}

// May be run on an existing folder: the user file is replaced and the databases stay. The user
// file comes last, and Attach refuses a folder without it, so an interrupted first run does not
// pass for a finished handheld.
bool InitFolder(const std::string& dir, const UserRecord& user, std::string& error) {
  // A line break in the name would end its line early, and ParseUser would read the rest as a
  // further line, perhaps a second "id=".
  if (user.name.size() > kMaxUserName || user.name.find('\n') != std::string::npos) {
    error = "user name longer than 63 bytes or with a line break";
    return false;
  }
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    error = dir + ": " + std::strerror(errno);
    return false;
  }
  std::string db = dir + "/db";
  if (::mkdir(db.c_str(), 0755) != 0 && errno != EEXIST) {
    error = db + ": " + std::strerror(errno);
    return false;
  }
  std::string text = "name=" + user.name + "\nid=" + KitFormatUInt64(user.id) + "\n";
  int e = WriteFileReplacing(dir + "/user", std::vector<uint8_t>(text.begin(), text.end()));
  if (e != 0) {
    error = dir + "/user: " + std::strerror(e);
    return false;
  }
  return true;
}

std::string ValidateDatabase(const PalmDbFile& db) {
  if (db.header.name.empty()) return "empty database name";
  if (db.header.name.size() > kPalmDbMaxNameLength) return "database name without a NUL within 32 bytes";
  if (db.records.size() > kPalmDbMaxEntries || db.resources.size() > kPalmDbMaxEntries) return "too many entries";
  return std::string();
}

// Keeps the reason for LastError and passes the code through, so a caller can fail in one return
// statement. Plain returns of an error code leave the previous reason in place.
int32_t Store::Fail(int32_t code, const std::string& why) {
  lastError_ = why;
  return code;
}

// A clock set to 0 means the real time; any other value is used as it stands, which makes stored
// dates repeatable.
uint32_t Store::Now() const { return clock_ != 0 ? clock_ : PalmDateNow(); }

// Everything is read into locals and moved into the members only at the end, so a failed Attach
// leaves the store detached with no half-loaded databases. One bad database file fails the whole
// call.
int32_t Store::Attach(const std::string& dir) {
  lastError_.clear();
  if (attached_) return Fail(SYNC_ERR_ALREADY_OPEN, "a handheld is attached already");
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Fail(SYNC_ERR_NOT_FOUND, dir + ": no such folder");
  std::vector<uint8_t> bytes;
  if (KitReadRegularFile(dir + "/user", bytes, 4096) != kReadOk) {
    return Fail(SYNC_ERR_NOT_FOUND, dir + "/user: missing or unreadable");
  }
  UserRecord user;
  std::string why;
  if (!ParseUser(std::string(bytes.begin(), bytes.end()), user, why)) return Fail(SYNC_ERR_BAD_ARGUMENT, dir + "/user: " + why);

  std::map<std::string, Entry> dbs;
  const std::string dbDir = dir + "/db";
  if (DIR* d = ::opendir(dbDir.c_str())) {
    std::string bad;
    while (dirent* e = ::readdir(d)) {
      std::string file = e->d_name;
      // Dot files, and temporaries an interrupted write left behind.
      if (file.empty() || file[0] == '.' || EndsWith(file, ".tmp")) continue;
      Entry entry;
      PalmDbStatus status = entry.db.Load(dbDir + "/" + file);
      std::string reason = status == kPalmDbOk ? ValidateDatabase(entry.db) : PalmDbStatusText(status);
      // A file under any other name would not be the one Persist writes for this database, and the
      // next save would go to a different path.
      if (reason.empty() && DbFileName(entry.db.header.name, entry.db.IsResourceDb()) != file) {
        reason = "file name does not match the database name \"" + entry.db.header.name + "\"";
      }
      // The name check above lets both "X.pdb" and "X.prc" through for a database X, but the map
      // has room for one entry per name.
      if (reason.empty() && dbs.count(entry.db.header.name) != 0) {
        reason = "a second database named \"" + entry.db.header.name + "\"";
      }
      if (!reason.empty()) {
        bad = dbDir + "/" + file + ": " + reason;
        // Leaves the loop rather than returning, so that the directory is closed before the
        // failure is reported.
        break;
      }
      entry.fileName = file;
      // The key is copied first because the move takes the contents of entry.
      std::string name = entry.db.header.name;
      dbs.emplace(name, std::move(entry));
    }
    ::closedir(d);
    // A missing "db" folder is an empty handheld, not an error; Persist makes the folder when
    // something is first stored.
    if (!bad.empty()) return Fail(SYNC_ERR_BAD_ARGUMENT, bad);
  } else if (errno != ENOENT) {
    return Fail(SYNC_ERR_NOT_FOUND, dbDir + ": " + std::strerror(errno));
  }
  dir_ = dir;
  user_ = user;
  dbs_ = std::move(dbs);
  for (auto& name : open_) name.clear();
  yields_ = 0;
  attached_ = true;
  return 0;
}

// Does nothing when not attached, so it can be called twice. The databases must be closed while
// dbs_ and dir_ are still filled, since CloseDB looks up the entry and writes below that folder.
void Store::Detach() {
  if (!attached_) return;
  // A handheld keeps what was written even when the conduit never closed it.
  for (int h = 1; h <= kMaxOpen; ++h) {
    if (!open_[h].empty()) CloseDB(static_cast<uint8_t>(h));
  }
  dbs_.clear();
  attached_ = false;
  dir_.clear();
  user_ = UserRecord();
}

// Answers null for handle 0, for one above kMaxOpen and for one not in use. The pointer leads into
// a map node: adding or removing other databases leaves it valid, erasing this one does not.
Store::Entry* Store::ByHandle(uint8_t handle) {
  if (handle == 0 || handle > kMaxOpen || open_[handle].empty()) return nullptr;
  auto it = dbs_.find(open_[handle]);
  return it == dbs_.end() ? nullptr : &it->second;
}

// The gate for the calls that edit a database. Null comes with the code to return in result:
// NOT_OPEN for a bad handle, BAD_MODE for one opened without the write bit.
Store::Entry* Store::Writable(uint8_t handle, int32_t& result) {
  Entry* entry = ByHandle(handle);
  if (entry == nullptr) {
    result = SYNC_ERR_NOT_OPEN;
  } else if ((entry->mode & SYNC_MODE_WRITE) == 0) {
    result = SYNC_ERR_BAD_MODE;
    entry = nullptr;
  } else {
    result = 0;
  }
  return entry;
}

// A database can be open once at a time and gets the lowest free handle; with all eight taken the
// answer is NO_MEMORY. The caller's handle is written on success only.
int32_t Store::OpenDB(const char* name, int32_t card, uint8_t* handle, uint8_t mode) {
  if (!attached_) return SYNC_ERR_BAD_MODE;
  std::string n;
  if (handle == nullptr || card != 0 || !TakeName(name, n)) return SYNC_ERR_BAD_ARGUMENT;
  auto it = dbs_.find(n);
  if (it == dbs_.end()) return SYNC_ERR_NOT_FOUND;
  if (it->second.handle != 0) return SYNC_ERR_ALREADY_OPEN;
  for (int h = 1; h <= kMaxOpen; ++h) {
    if (open_[h].empty()) {
      open_[h] = n;
      it->second.handle = h;
      it->second.mode = mode;
      // Both flags describe the current opening alone, so they start out false.
      it->second.changed = false;
      it->second.created = false;
      *handle = static_cast<uint8_t>(h);
      return 0;
    }
  }
  return SYNC_ERR_NO_MEMORY;
}

// An open database is refused, since its handle would be left naming an entry that is gone.
int32_t Store::DeleteDB(const char* name, int32_t card) {
  if (!attached_) return SYNC_ERR_BAD_MODE;
  std::string n;
  if (card != 0 || !TakeName(name, n)) return SYNC_ERR_BAD_ARGUMENT;
  auto it = dbs_.find(n);
  if (it == dbs_.end()) return SYNC_ERR_NOT_FOUND;
  if (it->second.handle != 0) return SYNC_ERR_ALREADY_OPEN;
  if (!it->second.fileName.empty()) {
    std::string path = dir_ + "/db/" + it->second.fileName;
    // The file goes before the entry, so a failed unlink keeps the database listed. A file that is
    // missing already counts as deleted.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Fail(SYNC_ERR_NOT_OPEN, path + ": " + std::strerror(errno));
  }
  dbs_.erase(it);
  return 0;
}

// The new database is open for reading and writing at once and exists only in memory until it is
// closed.
int32_t Store::CreateDB(SyncCreateRequest* request) {
  if (!attached_) return SYNC_ERR_BAD_MODE;
  std::string n;
  if (request == nullptr || request->card != 0 || !TakeName(request->name, n)) return SYNC_ERR_BAD_ARGUMENT;
  if (dbs_.count(n) != 0) return SYNC_ERR_EXISTS;
  int free = 0;
  // Counting down leaves the lowest free handle: with 1 and 3 in use, the last assignment is 2.
  for (int h = kMaxOpen; h >= 1; --h) {
    if (open_[h].empty()) free = h;
  }
  if (free == 0) return SYNC_ERR_NO_MEMORY;
  Entry entry;
  PalmDbHeader& header = entry.db.header;
  header.name = n;
  header.attributes = static_cast<uint16_t>(request->attributes & 0xFFFF);
  header.version = request->version;
  header.creationDate = header.modificationDate = Now();
  header.type = request->type;
  header.creator = request->creator;
  entry.handle = free;
  entry.mode = SYNC_MODE_READ | SYNC_MODE_WRITE;
  // Marked changed so that even a database closed without any record gets stored; created tells
  // CloseDB to leave the fresh header as it is.
  entry.changed = entry.created = true;
  dbs_.emplace(n, std::move(entry));
  open_[free] = n;
  request->handle = static_cast<uint8_t>(free);
  return 0;
}

// Serializes to memory, then replaces the file. A failure before that touches no database file and
// leaves entry.fileName as it was, which Reload depends on.
int32_t Store::Persist(Entry& entry) {
  PalmDbFile& db = entry.db;
  uint32_t seed = db.header.uniqueIdSeed;
  // Raises the seed to the largest id present and never lowers it: seed 5 with records 3 and 9 is
  // stored as 9, seed 12 stays 12.
  for (const PalmDbRecord& r : db.records) seed = std::max(seed, r.uniqueId);
  db.header.uniqueIdSeed = seed;
  std::vector<uint8_t> bytes;
  PalmDbStatus status = db.Serialize(bytes);
  if (status != kPalmDbOk) return Fail(SYNC_ERR_NOT_OPEN, db.header.name + ": " + PalmDbStatusText(status));
  const std::string dbDir = dir_ + "/db";
  if (::mkdir(dbDir.c_str(), 0755) != 0 && errno != EEXIST) return Fail(SYNC_ERR_NOT_OPEN, dbDir + ": " + std::strerror(errno));
  const std::string file = DbFileName(db.header.name, db.IsResourceDb());
  const std::string path = dbDir + "/" + file;
  int e = writer_ != nullptr ? writer_(path, bytes) : WriteFileReplacing(path, bytes);
  if (e != 0) return Fail(SYNC_ERR_NOT_OPEN, path + ": " + std::strerror(e));
  // The names differ when InstallFile replaces a database by one of the other kind, such as
  // "X.pdb" by "X.prc". The old file goes only after the new one is in place; left behind, it
  // would make Attach report a second database of that name.
  if (!entry.fileName.empty() && entry.fileName != file) ::unlink((dbDir + "/" + entry.fileName).c_str());
  entry.fileName = file;
  return 0;
}

// Puts the named database back as its file holds it (or forgets it when it
// was never stored), after a failed write.
int32_t Store::Reload(const std::string& name) {
  auto it = dbs_.find(name);
  if (it == dbs_.end()) return 0;
  if (it->second.fileName.empty()) {
    dbs_.erase(it);
    return 0;
  }
  // A new Entry has handle 0 and both flags false, so the database comes back closed and without
  // the edits that could not be stored.
  Entry fresh;
  fresh.fileName = it->second.fileName;
  if (fresh.db.Load(dir_ + "/db/" + fresh.fileName) != kPalmDbOk) {
    // With no readable copy to return to, the database leaves the map; its file is not removed.
    dbs_.erase(it);
    return SYNC_ERR_NOT_OPEN;
  }
  it->second = std::move(fresh);
  return 0;
}

// The handle is free afterwards whether or not the write succeeds. Only a changed database is
// written, and when that fails Reload drops the edits and the code from Persist is returned.
int32_t Store::CloseDB(uint8_t handle) {
  Entry* entry = ByHandle(handle);
  if (entry == nullptr) return SYNC_ERR_NOT_OPEN;
  // A copy, because the slot is cleared next and Reload still needs the name.
  std::string name = open_[handle];
  open_[handle].clear();
  entry->handle = 0;
  entry->mode = 0;
  if (!entry->changed) return 0;
  entry->changed = false;
  // A database stored for the first time keeps the number and dates CreateDB gave it; a later
  // changed session adds 1 and sets the date, once however many edits it made.
  if (!entry->created) {
    entry->db.header.modificationNumber += 1;
    entry->db.header.modificationDate = Now();
  }
  entry->created = false;
  int32_t result = Persist(*entry);
  if (result != 0) Reload(name);
  return result;
}

// Adds or replaces one record or resource. In a resource database record_id carries the type and
// record_index the id, and a resource matching both is overwritten. In a record database a nonzero
// id replaces its record or, if not found, is added under that id.
int32_t Store::WriteRec(SyncRecordTransfer* t) {
  if (t == nullptr) return SYNC_ERR_BAD_ARGUMENT;
  int32_t result = 0;
  Entry* entry = Writable(t->handle, result);
  if (entry == nullptr) return result;
  if (t->record_size > 0xFFFF || (t->data == nullptr && t->record_size != 0)) return SYNC_ERR_BAD_ARGUMENT;
  // The bytes are copied, so the caller may reuse its buffer; size 0 with a null pointer gives an
  // empty record.
  std::vector<uint8_t> data(t->data, t->data + t->record_size);
  PalmDbFile& db = entry->db;
  if (db.IsResourceDb()) {
    for (PalmDbResource& r : db.resources) {
      if (r.type == t->record_id && r.id == t->record_index) {
        r.data = std::move(data);
        entry->changed = true;
        return 0;
      }
    }
    if (db.resources.size() >= kPalmDbMaxEntries) return SYNC_ERR_NO_MEMORY;
    db.resources.push_back({t->record_id, t->record_index, std::move(data)});
    entry->changed = true;
    return 0;
  }
  // The high four bits come from the attributes and the low four from the category: 0x4F with
  // category 3 gives 0x43.
  const uint8_t attributes = static_cast<uint8_t>((t->attributes & 0xF0) | (t->category & 0x0F));
  // Record ids are 24 bits wide. 0x01000005 is taken as 5, and 0x01000000 becomes 0 and so asks
  // for a new id.
  uint32_t id = t->record_id & kMaxUniqueId;
  if (id == 0) {
    // The new id is one above both the seed and the ids in use: seed 10 with a highest record of
    // 12 gives 13. At 0xFFFFFF there is no next id, so the write is refused. The caller gets the
    // id back in record_id.
    uint32_t highest = db.header.uniqueIdSeed;
    for (const PalmDbRecord& r : db.records) highest = std::max(highest, r.uniqueId);
    if (highest >= kMaxUniqueId) return SYNC_ERR_NO_MEMORY;
    id = highest + 1;
    t->record_id = id;
  } else {
    for (PalmDbRecord& r : db.records) {
      if (r.uniqueId == id) {
        r.attributes = attributes;
        r.data = std::move(data);
        entry->changed = true;
        return 0;
      }
    }
  }
  if (db.records.size() >= kPalmDbMaxEntries) return SYNC_ERR_NO_MEMORY;
  db.records.push_back({attributes, id, std::move(data)});
  entry->changed = true;
  return 0;
}

int32_t Store::WriteAppInfo(uint8_t handle, SyncAppInfoRequest* request) {
  if (request == nullptr) return SYNC_ERR_BAD_ARGUMENT;
  int32_t result = 0;
  Entry* entry = Writable(handle, result);
  if (entry == nullptr) return result;
  if (request->data == nullptr && request->requested != 0) return SYNC_ERR_BAD_ARGUMENT;
  // Replaces the whole block. A request for 0 bytes empties it, after which ReadAppInfo answers
  // NOT_FOUND.
  entry->db.appInfo.assign(request->data, request->data + request->requested);
  entry->changed = true;
  return 0;
}

int32_t Store::ReadUserID(SyncUserInfo* user) {
  if (user == nullptr) return SYNC_ERR_BAD_ARGUMENT;
  if (!attached_) return SYNC_ERR_BAD_MODE;
  std::memset(user->name, 0, sizeof user->name);
  // Copies at most one byte less than the field, so the zero fill above leaves a closing NUL.
  std::memcpy(user->name, user_.name.data(), std::min(user_.name.size(), sizeof user->name - 1));
  user->user_id = user_.id;
  return 0;
}

int32_t Store::ResetSyncFlags(uint8_t handle) {
  int32_t result = 0;
  Entry* entry = Writable(handle, result);
  if (entry == nullptr) return result;
  for (PalmDbRecord& r : entry->db.records) {
    // Only a flag really cleared marks the database changed; otherwise closing would rewrite the
    // file and raise the modification number for nothing.
    if (r.attributes & kPalmRecDirty) {
      r.attributes &= static_cast<uint8_t>(~kPalmRecDirty);
      entry->changed = true;
    }
  }
  return 0;
}

int32_t Store::GetRecordCount(uint8_t handle, uint16_t* count) {
  if (count == nullptr) return SYNC_ERR_BAD_ARGUMENT;
  Entry* entry = ByHandle(handle);
  if (entry == nullptr) return SYNC_ERR_NOT_OPEN;
  // The 16-bit count is wide enough because ValidateDatabase and WriteRec hold both lists to
  // kPalmDbMaxEntries.
  const PalmDbFile& db = entry->db;
  *count = static_cast<uint16_t>(db.IsResourceDb() ? db.resources.size() : db.records.size());
  return 0;
}

int32_t Store::PurgeDeleted(uint8_t handle) {
  int32_t result = 0;
  Entry* entry = Writable(handle, result);
  if (entry == nullptr) return result;
  auto& records = entry->db.records;
  size_t before = records.size();
  // Later records move down to fill the gaps, so an index obtained before the purge may name
  // another record after it.
  std::erase_if(records, [](const PalmDbRecord& r) { return (r.attributes & kPalmRecDeleted) != 0; });
  if (records.size() != before) entry->changed = true;
  return 0;
}

int32_t Store::ReadAppInfo(uint8_t handle, SyncAppInfoRequest* request) {
  if (request == nullptr) return SYNC_ERR_BAD_ARGUMENT;
  Entry* entry = ByHandle(handle);
  if (entry == nullptr) return SYNC_ERR_NOT_OPEN;
  if (request->data == nullptr && request->requested != 0) return SYNC_ERR_BAD_ARGUMENT;
  const auto& block = entry->db.appInfo;
  if (block.empty()) return SYNC_ERR_NOT_FOUND;
  // Copies what fits: a 300-byte block read with a request of 100 gives size_read 100. The full
  // size is available from ReadOpenDbInfo.
  size_t n = std::min<size_t>(request->requested, block.size());
  if (n > 0) std::memcpy(request->data, block.data(), n);
  request->size_read = static_cast<uint16_t>(n);
  return 0;
}

// Indexes count from 0 in stored order, so with 3 records index 3 is NOT_FOUND. Splits the
// attribute byte that WriteRec put together back into flags and category.
int32_t Store::ReadRecordByIndex(SyncRecordTransfer* t) {
  if (t == nullptr) return SYNC_ERR_BAD_ARGUMENT;
  Entry* entry = ByHandle(t->handle);
  if (entry == nullptr) return SYNC_ERR_NOT_OPEN;
  if (entry->db.IsResourceDb()) return SYNC_ERR_BAD_MODE;
  if (t->data == nullptr && t->buffer_size != 0) return SYNC_ERR_BAD_ARGUMENT;
  const auto& records = entry->db.records;
  if (t->record_index >= records.size()) return SYNC_ERR_NOT_FOUND;
  const PalmDbRecord& r = records[t->record_index];
  t->record_id = r.uniqueId;
  t->attributes = static_cast<uint8_t>(r.attributes & 0xF0);
  t->category = static_cast<uint16_t>(r.attributes & kPalmRecCategoryMask);
  // The full size is reported even when the buffer is smaller: a 250-byte record read into 100
  // bytes copies 100 and reports 250, which tells the caller it was cut.
  t->record_size = static_cast<uint32_t>(r.data.size());
  size_t n = std::min<size_t>(t->buffer_size, r.data.size());
  if (n > 0) std::memcpy(t->data, r.data.data(), n);
  return 0;
}

// Does not wait; it counts the calls for YieldCount.
int32_t Store::YieldCycles(uint16_t) {
  ++yields_;
  return 0;
}

int32_t Store::ReadOpenDbInfo(uint8_t handle, SyncOpenDbInfo* info) {
  if (info == nullptr) return SYNC_ERR_BAD_ARGUMENT;
  Entry* entry = ByHandle(handle);
  if (entry == nullptr) return SYNC_ERR_NOT_OPEN;
  const PalmDbFile& db = entry->db;
  // Zeroed first so that the name ends in a NUL and no field keeps old contents.
  std::memset(info, 0, sizeof *info);
  std::memcpy(info->name, db.header.name.data(), std::min(db.header.name.size(), sizeof info->name - 1));
  info->attributes = db.header.attributes;
  info->version = db.header.version;
  info->creation_date = db.header.creationDate;
  info->modification_date = db.header.modificationDate;
  info->backup_date = db.header.backupDate;
  info->modification_number = db.header.modificationNumber;
  info->type = db.header.type;
  info->creator = db.header.creator;
  info->record_count = static_cast<uint32_t>(db.IsResourceDb() ? db.resources.size() : db.records.size());
  info->app_info_size = static_cast<uint32_t>(db.appInfo.size());
  return 0;
}

// Adds or replaces a database and stores it at once. The map is updated only after Persist
// succeeds, so a failed install leaves the earlier database in memory. The header keeps its own
// dates and modification number.
int32_t Store::InstallFile(const std::string& path) {
  lastError_.clear();
  if (!attached_) return Fail(SYNC_ERR_BAD_MODE, "no handheld attached");
  Entry entry;
  PalmDbStatus status = entry.db.Load(path);
  if (status == kPalmDbCannotRead) return Fail(SYNC_ERR_NOT_FOUND, path + ": " + PalmDbStatusText(status));
  std::string reason = status == kPalmDbOk ? ValidateDatabase(entry.db) : PalmDbStatusText(status);
  if (!reason.empty()) return Fail(SYNC_ERR_BAD_ARGUMENT, path + ": " + reason);
  const std::string name = entry.db.header.name;
  auto it = dbs_.find(name);
  if (it != dbs_.end()) {
    // Replacing an open database would reset the entry its handle leads to, losing the mode and
    // unsaved edits.
    if (it->second.handle != 0) return Fail(SYNC_ERR_ALREADY_OPEN, "\"" + name + "\" is open");
    entry.fileName = it->second.fileName;  // replaced (and renamed when the kind changes)
  }
  int32_t result = Persist(entry);
  if (result != 0) return result;
  dbs_[name] = std::move(entry);
  return 0;
}

// Counts what is in memory, so a database just installed, or created and not yet closed, is
// included.
int32_t Store::CountCreator(uint32_t creator) const {
  int32_t n = 0;
  for (const auto& [name, entry] : dbs_) {
    if (entry.db.header.creator == creator) ++n;
  }
  return n;
}

}  // namespace simhandheld
