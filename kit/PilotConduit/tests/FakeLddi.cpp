// Device-database plug-ins for the conduit's tests, one module per variant
// (FAKE_LDDI_<variant>). The good one copies $FAKE_LDDI_PDB to the .PDB path
// on a send and the .PDB to the table path on a receive. FakeLddi_News
// counts LDDI_New calls.
#include <cstdlib>
#include <filesystem>

#include "bridge/DeviceDatabasePlugin.h"
#include "kit/LfddbException.h"

// Stands in for a real device-database plug-in by copying whole files instead of converting
// tables. A host obtains the object from LDDI_New, calls its put or get method, and returns it to
// LDDI_Delete. The build macros replace single behaviours, such as a null object, another version
// number or a thrown CLfddb_Exception, so each module shows the conduit one kind of plug-in. The
// counter has C linkage and is exported, so it can be found by its plain name in the loaded
// module.
extern "C" KIT_EXPORT int FakeLddi_News;
int FakeLddi_News = 0;

namespace {

class FakePlugin final : public CDeviceDatabasePlugin {
 public:
  bool PutTableToPalmPilot(const char*, const char*, const char* pdbPath, uint32_t, uint32_t, const std::string&,
                           LogCallback log) override {
#ifdef FAKE_LDDI_THROWS
    throw CLfddb_Exception(2);
#endif
    if (log != nullptr) log("%s", "converted");
    const char* source = std::getenv("FAKE_LDDI_PDB");
    std::error_code ec;
    // With the variable unset, the && stops before copy_file and the send reports false. The
    // error_code overload also turns a failed copy into false, not an exception.
    return source != nullptr &&
           std::filesystem::copy_file(source, pdbPath, std::filesystem::copy_options::overwrite_existing, ec);
  }
  bool GetTableFromPalmPilot(const char*, const char* pdbPath, const char* tablePath, const std::string&) override {
#ifdef FAKE_LDDI_THROWS
    throw CLfddb_Exception(2);
#endif
    std::error_code ec;
    return std::filesystem::copy_file(pdbPath, tablePath, std::filesystem::copy_options::overwrite_existing, ec);
  }
  std::string GetPluginName() override { return "Fake"; }
  uint32_t GetPluginId() override { return kDeviceDatabasePluginId; }
  std::string GetPluginDescription() override { return "Fake"; }
  bool QueryCapabilityA() override { return false; }
  bool QueryCapabilityB() override { return true; }
  bool CanGetTableFromPalmPilot() override {
#ifdef FAKE_LDDI_NO_GET
    return false;
#else
    return true;
#endif
  }
};

}  // namespace

extern "C" {
KIT_EXPORT CDeviceDatabasePlugin* LDDI_New() {
  ++FakeLddi_News;
#ifdef FAKE_LDDI_NULL_OBJECT
  return nullptr;
#else
  return new FakePlugin;
#endif
}
KIT_EXPORT void LDDI_Delete(CDeviceDatabasePlugin* p) { delete static_cast<FakePlugin*>(p); }
#ifndef FAKE_LDDI_NO_VERSION
KIT_EXPORT uint32_t LDDI_GetVersion() {
#ifdef FAKE_LDDI_V3
  return 3;
#else
  return kDeviceDatabasePluginVersion;
#endif
}
#endif
}
