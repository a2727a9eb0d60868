// Desktop table -> table .PDB file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bridge/DeviceDatabasePlugin.h"
#include "kit/TableDriver.h"

namespace pdbbridge {

// Makes the driver of a conversion; may throw CLfddb_Exception, which
// leaves the conversion unchanged.
using DriverFactory = std::function<std::unique_ptr<CTableDriver>()>;

// Turns the picture at path into a bitmap family: on success *family is a
// malloc block (released by the caller with free()) of *size bytes. See
// CDitherLoader::ConvertBitmapFamily. A plain function pointer: the log's
// format attribute would not survive a std::function.
using BitmapConverter = bool (*)(const std::string& path, unsigned char** family, uint32_t* size, LogCallback log);

struct PutTableRequest {
  std::string dbName;     // the handheld database name, at most 31 bytes
  std::string tablePath;
  std::string pdbPath;
  uint32_t creator = 0;
  uint32_t flags = 0;     // bit 0: backup attribute; all of it: TABLE_INFO flags
  LogCallback log = nullptr;
};

// Reads the table at request.tablePath through the driver makeDriver gives
// and writes it as a table .PDB at request.pdbPath: into a temporary file
// beside it, renamed over the path only when every byte was written, so a
// failure leaves no file and an earlier one untouched. Binary cells
// "HSBM" + path become bitmap families through convert, "HSRW" + path the
// named file's bytes; their problems go to request.log and leave the field
// empty. Returns true when the file was written; false after a fatal error,
// already shown with ShowPdbBridgeError and the table path. Throws only
// what makeDriver throws and exceptions other than std::bad_alloc that no
// step expects (the plug-in catches those).
bool PutTableToPdb(const PutTableRequest& request, const DriverFactory& makeDriver, BitmapConverter convert);

}  // namespace pdbbridge
