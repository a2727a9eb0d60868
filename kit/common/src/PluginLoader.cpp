/*
 * Opens shared libraries with dlopen and manages the table driver object made by one of them. Each
 * load first lets go of what was held, so after a failure nothing stays loaded and error_ holds
 * the reason. Load keeps a driver only once the exports, the object and its interface version have
 * passed; LoadForTable derives the library name from the table file and then calls Load.
 */
#include "kit/PluginLoader.h"

#include <dlfcn.h>

#include "kit/KitPaths.h"

KitLibrary::~KitLibrary() { Unload(); }

bool KitLibrary::LoadPath(const std::string& path) {
  Unload();
  error_.clear();
  if (path.empty()) {
    error_ = "no library name";
    return false;
  }
  // RTLD_NOW makes a library with unresolved functions fail here rather than at a later call;
  // RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    // dlerror clears its message when read, so it is called once and the result kept.
    const char* why = dlerror();
    error_ = why ? why : "dlopen failed";
    return false;
  }
  return true;
}

bool KitLibrary::LoadPlugin(const std::string& folder, const std::string& name) {
  std::string file = KitPluginFileName(name);
  if (file.empty()) {
    Unload();
    error_ = "refused plug-in name \"" + name + "\"";
    return false;
  }
  std::string path = KitJoinPath(folder, file);
  if (path.empty()) {
    Unload();
    error_ = "plug-in path too long";
    return false;
  }
  return LoadPath(path);
}

void* KitLibrary::Symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  // The address is valid only until Unload closes the library.
  return dlsym(handle_, name);
}

void KitLibrary::Unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

KitTableDriverHandle::~KitTableDriverHandle() { Release(); }

void KitTableDriverHandle::Release() {
  // The object must go before the library is unloaded, since delete_ is code inside that library.
  if (driver_ != nullptr && delete_ != nullptr) delete_(driver_);
  driver_ = nullptr;
  delete_ = nullptr;
  library_.Unload();
}

KitDriverLoadResult KitTableDriverHandle::Load(const std::string& libraryPath) {
  Release();
  error_.clear();
  if (libraryPath.empty() || !KitPathFits(libraryPath)) {
    error_ = libraryPath.empty() ? "no driver library for this table file" : "driver path too long";
    return kDriverLoadFailed;
  }
  if (!library_.LoadPath(libraryPath)) {
    error_ = library_.Error();
    return kDriverLoadFailed;
  }
  auto make = reinterpret_cast<LFDDB_NewFn>(library_.Symbol("LFDDB_New"));
  auto destroy = reinterpret_cast<LFDDB_DeleteFn>(library_.Symbol("LFDDB_Delete"));
  auto version = reinterpret_cast<LFDDB_GetVersionFn>(library_.Symbol("LFDDB_GetVersion"));
  if (make == nullptr || destroy == nullptr || version == nullptr) {
    error_ = "driver library lacks an LFDDB export";
    library_.Unload();
    return kDriverNoEntryPoint;
  }
  CTableDriver* driver = make();
  if (driver == nullptr) {
    error_ = "LFDDB_New returned no object";
    library_.Unload();
    return kDriverNoObject;
  }
  if (version() != kTableDriverVersion) {
    error_ = "driver interface version is not supported";
    // driver_ is not set yet, so Release would not delete this object; it is destroyed here, while
    // the library is still loaded.
    destroy(driver);
    library_.Unload();
    return kDriverBadVersion;
  }
  driver_ = driver;
  delete_ = destroy;
  return kDriverLoaded;
}

KitDriverLoadResult KitTableDriverHandle::LoadForTable(const std::string& folder, const std::string& tableFile) {
  std::string file = KitTableDriverFileName(tableFile);
  if (file.empty()) {
    Release();
    error_ = "no driver library for this table file";
    return kDriverLoadFailed;
  }
  return Load(KitJoinPath(folder, file));
}
