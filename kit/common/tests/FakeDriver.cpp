// Driver libraries for the loaders' checks, counting the objects they make
// and delete: FAKE_NO_OBJECT makes LFDDB_New return null, FAKE_NO_VERSION
// leaves LFDDB_GetVersion out, FAKE_CURRENT_VERSION answers 0x101;
// otherwise the version is wrong (0x100).
#include <cstdlib>

#include "kit/TableDriver.h"

namespace {
int made = 0;
int newCalls = 0;
int deleteCalls = 0;
// Overrides enough of the interface to be instantiated, but holds no table: opening, creating and
// moving fail, and both counts are zero.
class Fake : public CTableDriver {
 public:
  bool CreateTable(const std::string&, bool) override { return false; }
  bool Open(const std::string&, bool) override { return false; }
  void Close() override {}
  void ResetFields() override {}
  bool IsValidTableFileName(const std::string&, const std::string&, bool) override { return false; }
  std::string MakeTableFileName(const std::string&, const std::string&) override { return ""; }
  bool AddField(FieldInfo) override { return true; }
  uint32_t GetFieldCount() override { return 0; }
  const FieldInfoList& GetFieldList() override { return fields_; }
  bool AddRecord(const CellValueList&) override { return false; }
  uint32_t GetRecordCount() override { return 0; }
  const CellValueList& ReadRecord() override { return rows_; }
  MoveStatus MoveFirst() override { return kMoveFailed; }
  MoveStatus MoveLast() override { return kMoveFailed; }
  MoveStatus MoveNext() override { return kMoveFailed; }
  MoveStatus MovePrevious() override { return kMoveFailed; }
  bool OpenForRead(const std::string&) override { return false; }
  std::string GetDescription() override { return ""; }
  std::string GetExtension() override { return ""; }
  bool GetDriverFlag() override { return false; }

 private:
  // GetFieldList and ReadRecord return references, so these empty lists have to live as long as
  // the object.
  FieldInfoList fields_;
  CellValueList rows_;
};
}  // namespace

extern "C" KIT_EXPORT CTableDriver* LFDDB_New() {
  ++newCalls;
#ifdef FAKE_NO_OBJECT
  return nullptr;
#else
  ++made;
  return new Fake;
#endif
}
extern "C" KIT_EXPORT void LFDDB_Delete(CTableDriver* d) {
  ++deleteCalls;
  if (d != nullptr) --made;
  delete d;
}
#ifndef FAKE_NO_VERSION
extern "C" KIT_EXPORT uint32_t LFDDB_GetVersion() {
#ifdef FAKE_CURRENT_VERSION
  return kTableDriverVersion;
#else
  return 0x100;
#endif
}
#endif
// Calls of LFDDB_New and LFDDB_Delete so far.
extern "C" KIT_EXPORT int FakeNewCalls() { return newCalls; }
extern "C" KIT_EXPORT int FakeDeleteCalls() { return deleteCalls; }
// Objects alive: the loader must delete what it made before refusing.
extern "C" KIT_EXPORT int FakeObjectsAlive() { return made; }
