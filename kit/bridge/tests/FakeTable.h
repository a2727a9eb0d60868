// An in-process table driver for the conversion tests: rows to hand out,
// a record of what was added, and switches for the failures to provoke.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/TableDriver.h"

namespace bridgetest {

// Lets a test script a table driver and look afterwards at what was done to it. The test owns this
// plain struct; FakeTable keeps only a reference to it and a cursor, so counters and written rows
// stay readable after the conversion has destroyed the driver. Factory wraps the struct in the
// callable that the conversion functions take, and each call makes a new driver on the same state.
// The struct therefore has to outlive both the callable and the drivers.
struct FakeTableState {
  // Read side.
  FieldInfoList fields;
  std::vector<CellValueList> rows;
  long recordCount = -1;       // what GetRecordCount answers; -1: rows.size()
  long rowsBeforeFailure = -1; // moves past this many rows fail; -1: never
  bool openFails = false;
  // Write side.
  FieldInfoList added;
  std::vector<CellValueList> written;
  bool createFails = false;
  long addFailsAt = -1;        // AddRecord of this row (0-based) fails
  // What happened.
  int opens = 0, creates = 0, closes = 0, deletes = 0;
  std::string createdPath;
};

class FakeTable final : public CTableDriver {
 public:
  explicit FakeTable(FakeTableState& s) : s_(s) {}
  ~FakeTable() override { ++s_.deletes; }

  bool CreateTable(const std::string& path, bool) override {
    ++s_.creates;
    s_.createdPath = path;
    return !s_.createFails;
  }
  bool Open(const std::string&, bool) override {
    ++s_.opens;
    return !s_.openFails;
  }
  void Close() override { ++s_.closes; }
  void ResetFields() override { s_.added.clear(); }
  bool IsValidTableFileName(const std::string&, const std::string&, bool) override { return true; }
  std::string MakeTableFileName(const std::string& n, const std::string& e) override { return n + "." + e; }
  bool AddField(FieldInfo f) override {
    s_.added.push_back(f);
    return true;
  }
  uint32_t GetFieldCount() override { return static_cast<uint32_t>(s_.fields.size()); }
  const FieldInfoList& GetFieldList() override { return s_.fields; }
  bool AddRecord(const CellValueList& row) override {
    // The size of written is the index of the row being added. With addFailsAt = 1 row 0 is kept
    // and the next is refused; written stays at 1, so further calls fail too.
    if (s_.addFailsAt == static_cast<long>(s_.written.size())) return false;
    s_.written.push_back(row);
    return true;
  }
  uint32_t GetRecordCount() override {
    return static_cast<uint32_t>(s_.recordCount >= 0 ? s_.recordCount : static_cast<long>(s_.rows.size()));
  }
  const CellValueList& ReadRecord() override {
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    static const CellValueList none;
    return current_ < s_.rows.size() ? s_.rows[current_] : none;
  }
  MoveStatus MoveFirst() override { return MoveTo(0); }
  MoveStatus MoveLast() override { return kMoveFailed; }
  MoveStatus MoveNext() override { return MoveTo(current_ + 1); }
  MoveStatus MovePrevious() override { return kMoveFailed; }
  bool OpenForRead(const std::string& p) override { return Open(p, true); }
  std::string GetDescription() override { return "fake"; }
  std::string GetExtension() override { return "FAK"; }
  bool GetDriverFlag() override { return false; }

 private:
  MoveStatus MoveTo(size_t i) {
    // Tested before the end of the rows: with three rows and rowsBeforeFailure = 2, rows 0 and 1
    // are reached and the move to 2 fails.
    if (s_.rowsBeforeFailure >= 0 && static_cast<long>(i) >= s_.rowsBeforeFailure) return kMoveFailed;
    // A move past the end leaves the cursor on the last row reached. An empty table reports
    // failure rather than its end.
    if (i >= s_.rows.size()) return s_.rows.empty() ? kMoveFailed : kMoveAtLast;
    current_ = i;
    return kMoveDone;
  }

  FakeTableState& s_;
  size_t current_ = 0;
};

inline auto Factory(FakeTableState& s) {
  // Captures the state by reference; the spelled-out pointer type makes the callable yield the
  // base class.
  return [&s] { return std::unique_ptr<CTableDriver>(std::make_unique<FakeTable>(s)); };
}

}  // namespace bridgetest
