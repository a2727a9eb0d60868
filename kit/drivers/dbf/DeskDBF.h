// DeskDBF: the table driver for dBase tables (.dbf) with memo files (.dbt).
//
// Tables written here are plain dBase files whose field descriptors carry
// the kit's field type in bytes 12..15 (type, 'M', 'F', 'L'), so Time and
// TimeStamp fields survive a round trip; foreign dBase files read as their
// letters say. Text bytes are written and read as they are.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "kit/TableDriver.h"

class CDeskDBF : public CTableDriver {
 public:
  CDeskDBF();
  ~CDeskDBF() override;
  CDeskDBF(const CDeskDBF&) = delete;
  CDeskDBF& operator=(const CDeskDBF&) = delete;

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

  // The clock whose local date CreateTable writes into the header
  // (default: time()). For tests.
  void SetClock(time_t (*clock)()) { clock_ = clock; }

  // Longest memo a table holds (bytes of data).
  static constexpr uint32_t kMaxMemo = 64511;

 private:
  // One field as it lies in the record.
  struct Column {
    std::string name;   // as in the descriptor (at most 11 bytes)
    char letter = 'C';
    uint8_t type = kFieldText;
    uint32_t offset = 0;  // into the record; the deletion flag is at 0
    uint32_t length = 0;
    uint8_t decimals = 0;
  };
  struct PendingMemo {
    size_t column;
    std::string data;
  };

  bool BuildLayout();
  bool ReadHeader();
  bool EncodeRow(const CellValueList& row, std::string& record, std::vector<PendingMemo>& memos);
  bool WriteMemo(const std::string& data, uint32_t& block);
  void DecodeField(const Column& col, const char* bytes, CellValue& cell);
  bool ReadMemo(uint64_t block, std::string& data);
  bool OpenMemoForReading();
  void ShowWriteError(int err);
  void ResetState();

  FieldInfoList fields_;
  CellValueList rows_;
  std::vector<Column> layout_;

  std::string path_;
  std::string memoPath_;
  std::string memoBase_;
  int fd_ = -1;
  int memoFd_ = -1;
  bool memoTried_ = false;
  bool memoErrorShown_ = false;
  bool readOnly_ = false;
  bool created_ = false;  // CreateTable made the open table: Close finishes it
  bool hasMemo_ = false;

  unsigned char header_[32] = {};
  uint32_t headerLength_ = 0;
  uint32_t recordLength_ = 1;
  uint32_t recordCount_ = 0;
  uint32_t memoBlockSize_ = 512;
  uint32_t nextFreeBlock_ = 0;

  uint32_t current_ = 0;
  bool lastKnown_ = false;
  uint32_t last_ = 0;

  time_t (*clock_)() = nullptr;
};
