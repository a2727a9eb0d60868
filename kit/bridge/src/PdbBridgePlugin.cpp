// PdbBridge.so: the device-database plug-in object and its three exports.
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "BitmapFamily.h"
#include "BridgeMessages.h"
#include "lodeutil.h"
#include "PdbTableReader.h"
#include "PdbTableWriter.h"
#include "TableDriverProxy.h"
#include "bridge/DeviceDatabasePlugin.h"
#include "kit/KitPaths.h"
#include "kit/LfddbException.h"

namespace {

using namespace pdbbridge;

// The LodeDither plug-in of the installed kit: <kit>/Bin/LodeDither.so.
// An empty or over-long kit folder gives a path the loader refuses.
std::string LodeDitherPath() {
  char folder[kKitMaxPath] = {};
  LF_GetLodeFormsDir(folder, static_cast<int32_t>(sizeof folder));
  const std::string file = KitJoinPath("Bin", KitPluginFileName("LodeDither.dll"));
  std::string path = KitJoinPath(folder, file);
  // An empty join falls back to plain concatenation, so the result is never an empty string.
  return path.empty() ? std::string(folder) + "/" + file : path;
}

// Matches the converter PutTableToPdb expects. The null size asks for the 1-bit picture's own
// size, and the caller must release the family with free().
bool ConvertPicture(const std::string& path, unsigned char** family, uint32_t* size, LogCallback log) {
  CDitherLoader loader(LodeDitherPath());
  return loader.ConvertBitmapFamily(path.c_str(), nullptr, family, size, log);
}

// Runs a conversion: the loader exception passes to the host, everything
// else ends in a box and false.
template <typename Work>
bool Guarded(const std::string& path, Work work) {
  try {
    // The work runs before Guarded returns, so the callers' lambdas may capture their arguments by
    // reference.
    return work();
  } catch (const CLfddb_Exception&) {
    // This handler stands before the std::exception one: in the other order a loader exception
    // derived from std::exception would end in a box and not reach the host.
    throw;
  } catch (const std::exception& e) {
    ShowPdbBridgeError(e.what(), path);
  } catch (...) {
    ShowPdbBridgeError("unknown error", path);
  }
  return false;
}

// Holds no data of its own: each transfer builds its driver and request afresh, and both
// directions run inside Guarded.
class CPalmDatabasePlugin final : public CDeviceDatabasePlugin {
 public:
  bool PutTableToPalmPilot(const char* dbName, const char* tablePath, const char* pdbPath, uint32_t creator,
                           uint32_t flags, const std::string& driverLib, LogCallback log) override {
    // Null arguments become empty strings here, since building a std::string from a null pointer
    // is undefined.
    const std::string table = tablePath ? tablePath : "";
    return Guarded(table, [&] {
      PutTableRequest request;
      request.dbName = dbName ? dbName : "";
      request.tablePath = table;
      request.pdbPath = pdbPath ? pdbPath : "";
      request.creator = creator;
      request.flags = flags;
      request.log = log;
      // The driver is passed as a factory so that it is created inside the guarded call, where a
      // loader exception can be told from other failures.
      return PutTableToPdb(request, [&driverLib] { return std::make_unique<CTableDriverProxy>(driverLib); },
                           ConvertPicture);
    });
  }

  // Takes pdbPath before tablePath, the reverse of PutTableToPalmPilot, and reports errors against
  // the .PDB path.
  bool GetTableFromPalmPilot(const char* /*dbName*/, const char* pdbPath, const char* tablePath,
                             const std::string& driverLib) override {
    const std::string pdb = pdbPath ? pdbPath : "";
    return Guarded(pdb, [&] {
      return GetTableFromPdb(pdb, tablePath ? tablePath : "",
                             [&driverLib] { return std::make_unique<CTableDriverProxy>(driverLib); });
    });
  }

  std::string GetPluginName() override { return "PdbBridge"; }
  uint32_t GetPluginId() override { return kDeviceDatabasePluginId; }
  std::string GetPluginDescription() override { return "Palm DB"; }
  bool QueryCapabilityA() override { return false; }
  bool QueryCapabilityB() override { return true; }
  bool CanGetTableFromPalmPilot() override { return true; }
};

}  // namespace

// Gives null when memory runs out, so no bad_alloc crosses the C interface.
extern "C" KIT_EXPORT CDeviceDatabasePlugin* LDDI_New() { return new (std::nothrow) CPalmDatabasePlugin; }

extern "C" KIT_EXPORT void LDDI_Delete(CDeviceDatabasePlugin* plugin) {
  // The cast names the concrete class, so plugin must come from LDDI_New; deleting null does
  // nothing.
  delete static_cast<CPalmDatabasePlugin*>(plugin);
}

extern "C" KIT_EXPORT uint32_t LDDI_GetVersion() { return kDeviceDatabasePluginVersion; }
