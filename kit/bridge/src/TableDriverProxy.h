// A table driver that lives in another library: the bridge's one way to
// reach DeskMDB or DeskDBF.
#pragma once

#include <string>

#include "kit/PluginLoader.h"
#include "kit/TableDriver.h"

namespace pdbbridge {

class CTableDriverProxy final : public CTableDriver {
 public:
  // Loads the driver library at libraryPath (absolute paths only: a bare or
  // relative name would be searched elsewhere), binds LFDDB_New,
  // LFDDB_Delete and LFDDB_GetVersion, makes the object and checks its
  // version, in that order. Throws CLfddb_Exception with the failing step's
  // code (2 does not load, 1 no entry point, 3 no object, 4 bad version);
  // nothing stays loaded then. The loader's reason goes to stderr.
  explicit CTableDriverProxy(const std::string& libraryPath);
  // Deletes the driver object through its library's LFDDB_Delete, then
  // closes the library.
  ~CTableDriverProxy() override;
  CTableDriverProxy(const CTableDriverProxy&) = delete;
  CTableDriverProxy& operator=(const CTableDriverProxy&) = delete;

  // The twenty operations, forwarded unchanged; lists stay the driver's.
  bool CreateTable(const std::string& path, bool recreate) override;
  bool Open(const std::string& path, bool forReading) override;
  void Close() override;
  void ResetFields() override;
  bool IsValidTableFileName(const std::string& name, const std::string& ext, bool showError) override;
  std::string MakeTableFileName(const std::string& name, const std::string& ext) override;
  bool AddField(FieldInfo field) override;
  uint32_t GetFieldCount() override;
  const FieldInfoList& GetFieldList() override;
  bool AddRecord(const CellValueList& row) override;
  uint32_t GetRecordCount() override;
  const CellValueList& ReadRecord() override;
  MoveStatus MoveFirst() override;
  MoveStatus MoveLast() override;
  MoveStatus MoveNext() override;
  MoveStatus MovePrevious() override;
  bool OpenForRead(const std::string& path) override;
  std::string GetDescription() override;
  std::string GetExtension() override;
  bool GetDriverFlag() override;

 private:
  KitTableDriverHandle handle_;
};

}  // namespace pdbbridge
