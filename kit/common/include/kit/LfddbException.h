// The exception a table-driver proxy throws when a driver library cannot be
// used. It lives in the shared kit library, so one type (vtable and
// typeinfo) serves every module of a process: a host catches it by type
// after the plug-in that threw it has returned.
#pragma once

#include <cstdint>
#include <string>

#include "kit/KitExport.h"

// Thrown by value, caught by reference. The codes 1 to 4 are those of
// KitDriverLoadResult (kit/PluginLoader.h).
class KIT_EXPORT CLfddb_Exception {
 public:
  explicit CLfddb_Exception(int32_t code = 0) : code_(code) {}
  CLfddb_Exception(const CLfddb_Exception&) = default;
  CLfddb_Exception& operator=(const CLfddb_Exception&) = default;
  virtual ~CLfddb_Exception();

  int32_t GetCode() const { return code_; }
  // The fixed text of the code: 0 "generic error", 1 "plugin has no entry
  // point", 2 "unable to load plugin", 3 "unable to create plugin object",
  // 4 "plugin version is not supported", any other "unknown error".
  std::string GetText() const;

 private:
  int32_t code_;
};
