// Loading kit plug-ins with dlopen: a library by plug-in name from a folder,
// and a table driver by the extension of a table file.
#pragma once

#include <cstdint>
#include <string>

#include "kit/KitExport.h"
#include "kit/TableDriver.h"

// One loaded shared library; unloaded by the destructor.
class KIT_EXPORT KitLibrary {
 public:
  KitLibrary() = default;
  ~KitLibrary();
  KitLibrary(const KitLibrary&) = delete;
  KitLibrary& operator=(const KitLibrary&) = delete;

  // Loads the library at a full path (RTLD_NOW | RTLD_LOCAL). False when it
  // does not load; Error() then tells why. An earlier library is unloaded first.
  bool LoadPath(const std::string& path);
  // Loads plug-in `name` from `folder`: the name goes through
  // KitPluginFileName (".dll" -> ".so"; '/' and ".." refused) and the path
  // must fit a kit path buffer.
  bool LoadPlugin(const std::string& folder, const std::string& name);
  // Address of an exported symbol, null when missing or nothing is loaded.
  void* Symbol(const char* name) const;
  void Unload();
  bool IsLoaded() const { return handle_ != nullptr; }
  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

// Why a driver library could not be used. The codes are those of the
// bridge's loader exception.
enum KitDriverLoadResult : int32_t {
  kDriverLoaded = 0,
  kDriverNoEntryPoint = 1,   // one of the three exports is missing
  kDriverLoadFailed = 2,     // the library does not load (or has no name)
  kDriverNoObject = 3,       // LFDDB_New returned null
  kDriverBadVersion = 4,     // LFDDB_GetVersion is not 0x101
};

// A driver object together with the library that made it. The destructor
// deletes the object through the library's LFDDB_Delete, then unloads it.
class KIT_EXPORT KitTableDriverHandle {
 public:
  KitTableDriverHandle() = default;
  ~KitTableDriverHandle();
  KitTableDriverHandle(const KitTableDriverHandle&) = delete;
  KitTableDriverHandle& operator=(const KitTableDriverHandle&) = delete;

  // Loads the library at libraryPath, binds the three exports, makes the
  // object and checks the version, in that order. On failure nothing stays
  // loaded (an object already made is deleted) and the code says why.
  KitDriverLoadResult Load(const std::string& libraryPath);
  // Load() of folder + "/" + KitTableDriverFileName(tableFile): the driver
  // for a table file by its extension ("x.mdb" -> DeskMDB.so).
  KitDriverLoadResult LoadForTable(const std::string& folder, const std::string& tableFile);
  void Release();

  CTableDriver* get() const { return driver_; }
  CTableDriver* operator->() const { return driver_; }
  // dlerror() text or the reason of the last failed Load.
  const std::string& Error() const { return error_; }

 private:
  KitLibrary library_;
  std::string error_;
  CTableDriver* driver_ = nullptr;
  LFDDB_DeleteFn delete_ = nullptr;
};
