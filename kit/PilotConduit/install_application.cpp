// The application installer behind commands 1, 7 and 10: reads and checks
// the whole application file first, then writes its forms and resource
// databases through the current operation table.
#include <string>
#include <string_view>

#include "app_info_writer.h"
#include "conduit_log.h"
#include "db_wrappers.h"
#include "forms_install.h"
#include "handheld_names.h"
#include "install_switch.h"
#include "pda_reader.h"
#include "record_transfer.h"
#include "text_widths.h"

namespace lodeconduit {

namespace {

constexpr int32_t kMaxVersion = 99;

// The databases through the wrappers of the current operation table.
class SyncTableTarget final : public FormsInstallTarget {
 public:
  uint8_t* Buffer() override { return TransferBuffer(); }
  bool Recreate(const std::string& name, uint32_t creator, uint32_t type, uint32_t flags) override {
    return DbRecreate(handle_, name, creator, type, flags);
  }
  bool WriteAppInfo(size_t size) override {
    return size <= kTransferBufferSize && DbWriteAppInfo(handle_, TransferBuffer(), static_cast<uint16_t>(size));
  }
  bool WriteRecord(size_t size) override { return DbWriteRecord(handle_, 0, size); }
  bool WriteResource(uint32_t type, uint16_t id, size_t size) override {
    return DbWriteResource(handle_, type, id, size);
  }
  bool Close() override { return DbClose(handle_); }
  bool Delete(const std::string& name) override { return DbDelete(name); }
  void ShowError(const std::string& codedText, const std::string& detail) override {
    ShowConduitError(codedText, detail);
  }
  void LogLine(const std::string& text) override { lodeconduit::LogLine(text, kLogText, 0); }

 private:
  uint8_t handle_ = 0;
};

// A table's file name as the designer stored it: a Windows path whose
// folder is dropped like a desktop file's.
std::string_view WithoutWindowsFolder(std::string_view name) {
  const size_t slash = name.find_last_of('\\');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

int32_t InstallApplication(const std::string& file, uint32_t creator, int32_t flags, int32_t major, int32_t minor) {
  // Three-digit versions do not fit the 31-byte database names.
  if (major < 0 || major > kMaxVersion || minor < 0 || minor > kMaxVersion) {
    ShowConduitError("Major and minor version must be 0 to 99 - ", file);
    LogLine(InstallFailedLine(""), kLogText, 0);
    return 0;
  }
  PdaApplication app;
  const PdaReadResult read = ReadPdaFile(file, app, [](const char* warning) { ShowConduitError(warning); });
  if (!read.ok()) {
    ShowConduitError(read.error, read.NamesFile() ? file : std::string());
    LogLine(InstallFailedLine(""), kLogText, 0);
    return 0;
  }
  FormsDbNames names;
  names.forms = MakeHandheldDbName(file, creator, major, minor, kKindForms);
  names.resources = MakeHandheldDbName(file, creator, major, minor, kKindResources);
  const uint32_t tableCreator = TableDbCreator(app, creator);
  for (const PdaTable& t : app.tables) {
    names.tables.push_back(MakeHandheldDbName(WithoutWindowsFolder(t.name), tableCreator, major, minor, kKindTable));
  }
  SyncTableTarget target;
  return InstallFormsApplication(app, names, creator, static_cast<uint32_t>(flags), DefaultTextWidths(), target);
}

}  // namespace lodeconduit
