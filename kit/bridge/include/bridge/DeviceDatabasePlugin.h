// The device-database plug-in interface: a library (PdbBridge.so) that turns
// a desktop table into a table .PDB file and back. Hosts load it with dlopen
// and bind its three exports by name; they include this header only.
//
// Both conversions may throw CLfddb_Exception (kit/LfddbException.h) when
// the table-driver library cannot be used; nothing else leaves them. Every
// other failure is shown in a kit box and answered with false.
#pragma once

#include <cstdint>
#include <string>

#include "kit/KitExport.h"

// The host's message sink for per-record warnings. The plug-in always calls
// it as log("%s", text); the format attribute makes the compiler check that.
typedef void (*LogCallback)(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The plug-in interface version LDDI_GetVersion answers.
constexpr uint32_t kDeviceDatabasePluginVersion = 2;
// 'LDDI', the first character in the high byte.
constexpr uint32_t kDeviceDatabasePluginId = 0x4C444449;

// Slot order is the interface: hosts call through the vtable across dlopen.
class KIT_EXPORT CDeviceDatabasePlugin {
 public:
  // Writes the table at tablePath (read through the driver library at
  // driverLib, an absolute path) as a table .PDB at pdbPath named dbName (at
  // most 31 bytes), of the given creator; bit 0 of flags sets the backup
  // attribute. A .PDB already at pdbPath is replaced only by a complete new
  // file. log, or none, receives the per-record warnings.
  virtual bool PutTableToPalmPilot(const char* dbName, const char* tablePath, const char* pdbPath, uint32_t creator,
                                   uint32_t flags, const std::string& driverLib, LogCallback log) = 0;
  // Reads the table .PDB at pdbPath into the desktop table at tablePath
  // (an existing file keeps its table, emptied first). dbName is not read.
  // A damaged .PDB is refused before the table is touched.
  virtual bool GetTableFromPalmPilot(const char* dbName, const char* pdbPath, const char* tablePath,
                                     const std::string& driverLib) = 0;
  virtual std::string GetPluginName() = 0;         // "PdbBridge"
  virtual uint32_t GetPluginId() = 0;              // kDeviceDatabasePluginId
  virtual std::string GetPluginDescription() = 0;  // "Palm DB"
  virtual bool QueryCapabilityA() = 0;             // false
  virtual bool QueryCapabilityB() = 0;             // true
  virtual bool CanGetTableFromPalmPilot() = 0;     // true

 protected:
  // Not virtual: objects are released only by LDDI_Delete of their library.
  ~CDeviceDatabasePlugin() = default;
};

// The exports, bound by name:
// LDDI_New: a new plug-in object, null when memory runs out.
// LDDI_Delete: releases an object made by LDDI_New; null is ignored.
// LDDI_GetVersion: kDeviceDatabasePluginVersion.
using LDDI_NewFn = CDeviceDatabasePlugin* (*)();
using LDDI_DeleteFn = void (*)(CDeviceDatabasePlugin*);
using LDDI_GetVersionFn = uint32_t (*)();
