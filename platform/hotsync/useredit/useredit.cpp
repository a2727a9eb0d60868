// USEREDIT.so: the HotSync user list of the simulated HotSync installation.
// See useredit.h for the file format and the functions.
#include "useredit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#define USEREDIT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct User {
  uint32_t id = 0;
  uint16_t flags = 0;
  std::string folder;
  std::string name;
};

struct State {
  bool started = false;
  std::string dataDir;  // with its final '/'
  std::vector<User> users;
  size_t cursor = 0;
};

// Never destroyed, so callers may end the list from their own unload hooks
// after this library's static destructors ran; Reset frees everything it
// holds, so nothing is left behind when the library is unloaded.
State& S() {
  alignas(State) static unsigned char storage[sizeof(State)];
  static State* state = new (storage) State;
  return *state;
}

void Reset(State& s) {
  s.started = false;
  std::vector<User>().swap(s.users);
  std::string().swap(s.dataDir);
  s.cursor = 0;
}

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > 31) return false;
  return name.find_first_of("\t\r\n") == std::string_view::npos;
}

bool NameTaken(std::string_view name, uint32_t exceptId) {
  for (const User& u : S().users)
    if (u.id != exceptId && SameNoCase(u.name, name)) return true;
  return false;
}

void Fill(const User& u, PalmUserRec* rec) {
  std::memset(rec, 0, sizeof *rec);
  rec->id = u.id;
  std::memcpy(rec->name, u.name.data(), u.name.size());
  std::memcpy(rec->folder, u.folder.data(), u.folder.size());
  rec->flags = u.flags;
}

// Parses the list file's text; false on any malformed line.
bool ParseList(const std::string& text, std::vector<User>& users) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    std::string_view field[4];
    for (int i = 0; i < 3; ++i) {
      size_t tab = line.find('\t');
      if (tab == std::string_view::npos) return false;
      field[i] = line.substr(0, tab);
      line.remove_prefix(tab + 1);
    }
    field[3] = line;
    User u;
    if (!ParseNumber(field[0], u.id) || !ParseNumber(field[1], u.flags)) return false;
    if (field[2].size() >= sizeof(PalmUserRec::folder) || !ValidName(field[3])) return false;
    u.folder = field[2];
    u.name = field[3];
    for (const User& other : users)
      if (other.id == u.id) return false;
    users.push_back(std::move(u));
  }
  return true;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A folder name for a user name: '/', control bytes and a leading '.'
// become '_', made unique (ignoring case) among the list and on disk.
std::string FolderFor(const std::string& name) {
  std::string base = name;
  for (char& c : base)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  if (!base.empty() && base[0] == '.') base[0] = '_';
  for (int n = 1;; ++n) {
    std::string candidate = n == 1 ? base : base + "_" + std::to_string(n);
    bool taken = Exists(S().dataDir + candidate);
    for (const User& u : S().users) taken = taken || SameNoCase(u.folder, candidate);
    if (!taken) return candidate;
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t k = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    done += static_cast<size_t>(k);
  }
  return true;
}

}  // namespace

USEREDIT_EXPORT int32_t InitUserManager(const char* dataDirWithSlash) {
  State& s = S();
  Reset(s);
  if (dataDirWithSlash == nullptr || *dataDirWithSlash == '\0') return 0;
  std::string dir = dataDirWithSlash;
  if (dir.back() != '/') dir += '/';
  if (!IsDirectory(dir)) return 0;
  std::string text;
  int fd = ::open((dir + "users.lst").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno != ENOENT) return 0;
  if (fd >= 0) {
    char buf[8192];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    if (n < 0) return 0;
  }
  std::vector<User> users;
  if (!ParseList(text, users)) return 0;
  s.dataDir = dir;
  s.users = std::move(users);
  s.started = true;
  return 1;
}

USEREDIT_EXPORT void UninitUserManager(void) { Reset(S()); }

USEREDIT_EXPORT int32_t FindFirstUser(PalmUserRec* rec, int32_t) {
  State& s = S();
  s.cursor = 0;
  if (!s.started || rec == nullptr || s.users.empty()) return 0;
  Fill(s.users[s.cursor++], rec);
  return 1;
}

USEREDIT_EXPORT int32_t FindNextUser(PalmUserRec* rec, int32_t) {
  State& s = S();
  if (!s.started || rec == nullptr || s.cursor >= s.users.size()) return 0;
  Fill(s.users[s.cursor++], rec);
  return 1;
}

USEREDIT_EXPORT int32_t FindUserByID(uint32_t id, PalmUserRec* rec, int32_t) {
  if (!S().started || rec == nullptr) return 0;
  for (const User& u : S().users) {
    if (u.id == id) {
      Fill(u, rec);
      return 1;
    }
  }
  return 0;
}

USEREDIT_EXPORT int32_t AddUser(PalmUserRec* inout, int32_t) {
  State& s = S();
  if (!s.started || inout == nullptr) return 0;
  std::string name(inout->name, strnlen(inout->name, sizeof inout->name));
  if (!ValidName(name) || NameTaken(name, 0)) return 0;
  uint32_t id = inout->id;
  uint32_t largest = 0;
  for (const User& u : s.users) {
    if (u.id == id) id = 0;
    if (u.id > largest) largest = u.id;
  }
  if (id == 0) {
    if (largest == UINT32_MAX) return 0;
    id = largest + 1;
  }
  User u;
  u.id = id;
  u.name = name;
  u.folder = FolderFor(name);
  if (::mkdir((s.dataDir + u.folder).c_str(), 0755) != 0) return 0;
  s.users.push_back(u);
  Fill(u, inout);
  return 1;
}

USEREDIT_EXPORT int32_t DeleteUser(uint32_t id, int32_t) {
  State& s = S();
  if (!s.started) return 0;
  for (auto it = s.users.begin(); it != s.users.end(); ++it) {
    if (it->id == id) {
      s.users.erase(it);
      return 1;
    }
  }
  return 0;
}

USEREDIT_EXPORT int32_t RenameUser(uint32_t id, const char* name, int32_t) {
  State& s = S();
  if (!s.started || name == nullptr || !ValidName(name) || NameTaken(name, id)) return 0;
  for (User& u : s.users) {
    if (u.id == id) {
      u.name = name;
      return 1;
    }
  }
  return 0;
}

USEREDIT_EXPORT int32_t SaveUserChanges(int32_t) {
  State& s = S();
  if (!s.started) return 0;
  std::string text = "# HotSync users: id, flags, folder, name\n";
  for (const User& u : s.users)
    text += std::to_string(u.id) + "\t" + std::to_string(u.flags) + "\t" + u.folder + "\t" + u.name + "\n";
  std::string file = s.dataDir + "users.lst";
  int lock = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) return 0;
  while (::flock(lock, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(lock);
      return 0;
    }
  }
  std::string temp = file + ".tmp" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), file.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  ::close(lock);
  return ok ? 1 : 0;
}
