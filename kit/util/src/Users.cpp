/*
 * Forwards the exported user calls to a user-list library that is loaded and bound by name at run
 * time. Except for LF_AbandonUserChanges, the calls go through EnsureUserManager, which starts the
 * list on first need, and then use a function pointer kept in the single UserLibrary behind g_lib.
 * Records cross over in a local PalmUserRec, so a caller's record changes only when the library
 * returns nonzero. Nothing here takes a lock.
 */
#include "Users.h"

#include <cstring>

#include "Discovery.h"
#include "kit/PluginLoader.h"
#include "lode_ipc.h"
#include "lodeutil.h"
#include "useredit.h"

namespace lf {
namespace {

// started implies bound, and bound implies that every pointer is set; callers rely on this and
// test no pointer themselves.
struct UserLibrary {
  KitLibrary library;
  bool tried = false;
  bool bound = false;
  bool started = false;
  InitUserManagerFn init = nullptr;
  UninitUserManagerFn uninit = nullptr;
  FindFirstUserFn findFirst = nullptr;
  FindNextUserFn findNext = nullptr;
  FindUserByIDFn findById = nullptr;
  AddUserFn add = nullptr;
  DeleteUserFn remove = nullptr;
  RenameUserFn rename = nullptr;
  SaveUserChangesFn save = nullptr;
};

// Made at the first user call and freed by StopUserManager at unload: a
// plain pointer, so the unload hook can use it whatever the order of static
// destructors.
UserLibrary* g_lib = nullptr;

UserLibrary& Lib() {
  if (g_lib == nullptr) g_lib = new UserLibrary;
  return *g_lib;
}

template <typename Fn>
bool BindOne(UserLibrary& u, Fn& fn, const char* name) {
  fn = reinterpret_cast<Fn>(u.library.Symbol(name));
  return fn != nullptr;
}

bool Bind() {
  UserLibrary& u = Lib();
  if (u.tried) return u.bound;
  // Set before loading, so a failure is remembered too: later calls return false without a new try
  // until StopUserManager drops this state.
  u.tried = true;
  const std::string& folder = Discovered().hotSyncDir;
  if (folder.empty() || !u.library.LoadPlugin(folder, "USEREDIT.DLL")) {
    if (!u.library.LoadPath("USEREDIT.so")) return false;
  }
  bool all = BindOne(u, u.init, "InitUserManager");
  // The lookup stands left of &&, so it still runs when an earlier name was missing.
  all = BindOne(u, u.uninit, "UninitUserManager") && all;
  all = BindOne(u, u.findFirst, "FindFirstUser") && all;
  all = BindOne(u, u.findNext, "FindNextUser") && all;
  all = BindOne(u, u.findById, "FindUserByID") && all;
  all = BindOne(u, u.add, "AddUser") && all;
  all = BindOne(u, u.remove, "DeleteUser") && all;
  all = BindOne(u, u.rename, "RenameUser") && all;
  all = BindOne(u, u.save, "SaveUserChanges") && all;
  u.bound = all;
  return all;
}

// started follows init's result, so after a 0 the next EnsureUserManager calls init again with the
// pointers already bound.
int32_t StartList(UserLibrary& u) {
  std::string data = Discovered().hotSyncDataDir;
  // back() needs a non-empty string, which EnsureUserManager checks before the first start;
  // "/data" is passed on as "/data/".
  if (data.back() != '/') data += '/';
  int32_t r = u.init(data.c_str());
  u.started = r != 0;
  return r;
}

// The kit's record from the library's: the name always terminated, the
// folder only when it fits 260 bytes (never cut).
void CopyRecord(const PalmUserRec& from, LodeUserRecord* to) {
  std::memset(to, 0, sizeof *to);
  to->id = from.id;
  std::memcpy(to->name, from.name, sizeof to->name - 1);
  size_t n = strnlen(from.folder, sizeof from.folder);
  if (n < sizeof to->folder) std::memcpy(to->folder, from.folder, n);
  to->flags = from.flags;
}

}  // namespace

bool EnsureUserManager() {
  EnsureInit();
  UserLibrary& u = Lib();
  if (u.started) return true;
  // The folder is tested first, so a missing data folder does not use up Bind's single try.
  if (Discovered().hotSyncDataDir.empty() || !Bind()) return false;
  return StartList(u) != 0;
}

void StopUserManager() {
  if (g_lib == nullptr) return;
  // uninit is code inside the library that the delete unloads, so it has to run first.
  if (g_lib->started) g_lib->uninit();
  delete g_lib;  // unloads the user-list library
  g_lib = nullptr;
}

}  // namespace lf

extern "C" {

int32_t LF_FindFirstUser(LodeUserRecord* rec, int32_t pass) {
  if (rec == nullptr || !lf::EnsureUserManager()) return 0;
  PalmUserRec p{};
  int32_t r = lf::Lib().findFirst(&p, pass);
  if (r != 0) lf::CopyRecord(p, rec);
  return r;
}

int32_t LF_FindNextUser(LodeUserRecord* rec, int32_t pass) {
  if (rec == nullptr || !lf::EnsureUserManager()) return 0;
  PalmUserRec p{};
  int32_t r = lf::Lib().findNext(&p, pass);
  if (r != 0) lf::CopyRecord(p, rec);
  return r;
}

int32_t LF_FindUserByID(uint32_t id, LodeUserRecord* rec, int32_t pass) {
  if (rec == nullptr || !lf::EnsureUserManager()) return 0;
  PalmUserRec p{};
  int32_t r = lf::Lib().findById(id, &p, pass);
  if (r != 0) lf::CopyRecord(p, rec);
  return r;
}

int32_t LF_AddUser(LodeUserRecord* rec, int32_t pass) {
  if (rec == nullptr || !lf::EnsureUserManager()) return 0;
  PalmUserRec p{};
  std::memcpy(p.name, rec->name, sizeof p.name - 1);  // cut to 31 bytes
  int32_t r = lf::Lib().add(&p, pass);
  if (r != 0) lf::CopyRecord(p, rec);
  return r;
}

int32_t LF_DeleteUser(uint32_t id, int32_t pass) {
  if (!lf::EnsureUserManager()) return 0;
  return lf::Lib().remove(id, pass);
}

int32_t LF_RenameUser(uint32_t id, const char* name, int32_t pass) {
  if (!lf::EnsureUserManager()) return 0;
  return lf::Lib().rename(id, name != nullptr ? name : "", pass);
}

int32_t LF_CommitUserChanges(int32_t pass) {
  if (!lf::EnsureUserManager()) return 0;
  return lf::Lib().save(pass);
}

// Drops pending changes by stopping the list without calling save and starting it again on the
// same folder. A list that is not started is not started here: the result is 0 with error 4001.
int32_t LF_AbandonUserChanges(int32_t* error) {
  lf::EnsureInit();
  lf::UserLibrary& u = lf::Lib();
  if (!u.started) {
    if (error != nullptr) *error = 4001;
    return 0;
  }
  u.uninit();
  u.started = false;
  return lf::StartList(u);
}

}  // extern "C"
