// Driver libraries for the proxy's loader checks, counting the objects made
// and deleted: FAKE_NO_VERSION lacks LFDDB_GetVersion, FAKE_OLD_VERSION
// answers 0x100, FAKE_NO_OBJECT makes no object.
#include "kit/TableDriver.h"

namespace {
// Counts the calls to LFDDB_New and LFDDB_Delete in two module-wide integers and hands out a
// driver that holds no table. A test opens the library itself, lets the proxy load it as well, and
// reads the counts through FakeNewCalls and FakeDeleteCalls. Both see the same integers, because
// dlopen of one path gives one loaded copy per process. The build switches decide which loader
// check the library trips.
int newCalls = 0;
int deleteCalls = 0;

class Fake final : public CTableDriver {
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
  const CellValueList& ReadRecord() override { return row_; }
  MoveStatus MoveFirst() override { return kMoveFailed; }
  MoveStatus MoveLast() override { return kMoveFailed; }
  MoveStatus MoveNext() override { return kMoveFailed; }
  MoveStatus MovePrevious() override { return kMoveFailed; }
  bool OpenForRead(const std::string&) override { return false; }
  std::string GetDescription() override { return "fake"; }
  std::string GetExtension() override { return "FAK"; }
  bool GetDriverFlag() override { return false; }

 private:
  FieldInfoList fields_;
  CellValueList row_;
};
}  // namespace

extern "C" KIT_EXPORT CTableDriver* LFDDB_New() {
  // Counted before the object is made, so the build that returns null still reports one call.
  ++newCalls;
#ifdef FAKE_NO_OBJECT
  return nullptr;
#else
  return new Fake;
#endif
}
extern "C" KIT_EXPORT void LFDDB_Delete(CTableDriver* d) {
  // A null pointer is counted too, which would expose a caller that deletes an object it never
  // received.
  ++deleteCalls;
  delete d;
}
#ifndef FAKE_NO_VERSION
extern "C" KIT_EXPORT uint32_t LFDDB_GetVersion() {
#ifdef FAKE_OLD_VERSION
  return 0x100;
#else
  return kTableDriverVersion;
#endif
}
#endif
extern "C" KIT_EXPORT int FakeNewCalls() { return newCalls; }
extern "C" KIT_EXPORT int FakeDeleteCalls() { return deleteCalls; }
