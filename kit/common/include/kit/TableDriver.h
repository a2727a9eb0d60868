// The table-driver interface: one desktop table file format behind the same
// operations, loaded as a plug-in (DeskMDB.so, DeskDBF.so).
//
// Lists returned by GetFieldList and ReadRecord belong to the driver and stay
// valid until the next change of the field list / the next ReadRecord;
// callers copy what they keep. Drivers report their errors themselves in kit
// boxes (kit/KitMessages.h) and answer false, an empty list or
// kMoveFailed; no operation throws.
#pragma once

#include <cstdint>
#include <new>
#include <string>

#include "kit/CellValue.h"
#include "kit/FieldInfo.h"
#include "kit/KitExport.h"

// Result of the four moves.
enum MoveStatus : uint32_t {
  kMoveDone = 0,
  kMoveFailed = 1,   // the table is empty, or the move failed (a box was shown)
  kMoveAtFirst = 2,  // the current row was already the first
  kMoveAtLast = 3,   // the current row was already the last
};

// The interface version every driver library reports.
constexpr uint32_t kTableDriverVersion = 0x101;

// Operations in slot order: a proxy forwards them one for one.
class KIT_EXPORT CTableDriver {
 public:
  // Closes whatever is open and frees the field and row lists.
  virtual ~CTableDriver();
  // Creates the table file from the current field list, ready for AddRecord.
  virtual bool CreateTable(const std::string& path, bool recreate) = 0;
  // Opens an existing table; forReading also loads the field list.
  virtual bool Open(const std::string& path, bool forReading) = 0;
  // Writes what is pending and closes the table.
  virtual void Close() = 0;
  // Empties the field list and the row list.
  virtual void ResetFields() = 0;
  // Whether name is a legal table file name; with showError a refusal shows
  // the driver's rule.
  virtual bool IsValidTableFileName(const std::string& name, const std::string& ext, bool showError) = 0;
  // A legal table file name built from name, with "." and ext.
  virtual std::string MakeTableFileName(const std::string& name, const std::string& ext) = 0;
  // Appends a field; always true.
  virtual bool AddField(FieldInfo field) = 0;
  virtual uint32_t GetFieldCount() = 0;
  virtual const FieldInfoList& GetFieldList() = 0;
  // Appends one row (one cell per field, in field order).
  virtual bool AddRecord(const CellValueList& row) = 0;
  virtual uint32_t GetRecordCount() = 0;
  // The current row, one cell per field; empty when there is none.
  virtual const CellValueList& ReadRecord() = 0;
  virtual MoveStatus MoveFirst() = 0;
  virtual MoveStatus MoveLast() = 0;
  virtual MoveStatus MoveNext() = 0;
  virtual MoveStatus MovePrevious() = 0;
  // Opens for reading and loads the field list; a box on failure.
  virtual bool OpenForRead(const std::string& path) = 0;
  // File-dialog description of the format.
  virtual std::string GetDescription() = 0;
  // Table file extension without the point.
  virtual std::string GetExtension() = 0;
  // A constant of the driver that nothing reads.
  virtual bool GetDriverFlag() = 0;
};

// The three exports of a driver library, bound by name.
using LFDDB_NewFn = CTableDriver* (*)();
using LFDDB_DeleteFn = void (*)(CTableDriver*);
using LFDDB_GetVersionFn = uint32_t (*)();

// Expands, in a driver's source, to its three exports: LFDDB_New (a new
// DriverClass, null when memory runs out), LFDDB_Delete (deletes inside the
// library that made the object; null ignored) and LFDDB_GetVersion (0x101).
#define KIT_DEFINE_TABLE_DRIVER_EXPORTS(DriverClass)                      \
  extern "C" KIT_EXPORT CTableDriver* LFDDB_New() {                       \
    try {                                                                 \
      return new (std::nothrow) DriverClass();                            \
    } catch (...) {                                                       \
      return nullptr;                                                     \
    }                                                                     \
  }                                                                       \
  extern "C" KIT_EXPORT void LFDDB_Delete(CTableDriver* driver) {         \
    try {                                                                 \
      delete driver;                                                      \
    } catch (...) {                                                       \
    }                                                                     \
  }                                                                       \
  extern "C" KIT_EXPORT uint32_t LFDDB_GetVersion() { return kTableDriverVersion; }
