/*
 * Loads a table driver from a separate library and passes each table operation on to it through
 * one loader handle. The constructor either ends with a working driver object or throws, so the
 * forwarding methods use handle_ without testing it. They add no state, locking or error handling:
 * results, references and exceptions come back as the driver gives them.
 */
#include "TableDriverProxy.h"

#include <cstdio>

#include "kit/LfddbException.h"

namespace pdbbridge {

CTableDriverProxy::CTableDriverProxy(const std::string& libraryPath) {
  // This starting code covers the paths that never reach Load, so an empty or relative one is
  // reported as a failed load. The empty test has to come first, since front() on an empty string
  // is undefined.
  KitDriverLoadResult result = kDriverLoadFailed;
  if (!libraryPath.empty() && libraryPath.front() == '/') result = handle_.Load(libraryPath);
  if (result != kDriverLoaded) {
    std::fprintf(stderr, "PdbBridge: driver library \"%s\": %s\n", libraryPath.c_str(),
                 handle_.Error().empty() ? "not an absolute path" : handle_.Error().c_str());
    // Throwing here skips this class's destructor, but handle_ is already constructed and is still
    // destroyed.
    throw CLfddb_Exception(result);
  }
}

CTableDriverProxy::~CTableDriverProxy() = default;

bool CTableDriverProxy::CreateTable(const std::string& path, bool recreate) { return handle_->CreateTable(path, recreate); }
bool CTableDriverProxy::Open(const std::string& path, bool forReading) { return handle_->Open(path, forReading); }
void CTableDriverProxy::Close() { handle_->Close(); }
void CTableDriverProxy::ResetFields() { handle_->ResetFields(); }
bool CTableDriverProxy::IsValidTableFileName(const std::string& name, const std::string& ext, bool showError) {
  return handle_->IsValidTableFileName(name, ext, showError);
}
std::string CTableDriverProxy::MakeTableFileName(const std::string& name, const std::string& ext) {
  return handle_->MakeTableFileName(name, ext);
}
bool CTableDriverProxy::AddField(FieldInfo field) { return handle_->AddField(field); }
uint32_t CTableDriverProxy::GetFieldCount() { return handle_->GetFieldCount(); }
// The reference leads into the loaded library's object, so it must not outlive this proxy.
const FieldInfoList& CTableDriverProxy::GetFieldList() { return handle_->GetFieldList(); }
bool CTableDriverProxy::AddRecord(const CellValueList& row) { return handle_->AddRecord(row); }
uint32_t CTableDriverProxy::GetRecordCount() { return handle_->GetRecordCount(); }
const CellValueList& CTableDriverProxy::ReadRecord() { return handle_->ReadRecord(); }
MoveStatus CTableDriverProxy::MoveFirst() { return handle_->MoveFirst(); }
MoveStatus CTableDriverProxy::MoveLast() { return handle_->MoveLast(); }
MoveStatus CTableDriverProxy::MoveNext() { return handle_->MoveNext(); }
MoveStatus CTableDriverProxy::MovePrevious() { return handle_->MovePrevious(); }
bool CTableDriverProxy::OpenForRead(const std::string& path) { return handle_->OpenForRead(path); }
std::string CTableDriverProxy::GetDescription() { return handle_->GetDescription(); }
std::string CTableDriverProxy::GetExtension() { return handle_->GetExtension(); }
bool CTableDriverProxy::GetDriverFlag() { return handle_->GetDriverFlag(); }

}  // namespace pdbbridge
