// DeskMDB: the table driver for the exchange table files, each holding one
// table "LFTable". The files are SQLite databases reached through the
// database layer (platform/db); kit text (Windows-1252) is converted to and
// from UTF-8 at this boundary.
//
// Open holds one read transaction until Close (a static view of the rows);
// CreateTable holds an exclusive one, so a whole fill commits at Close, or
// not at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/TableDriver.h"

namespace db {
class Database;
class Statement;
}  // namespace db

class CDeskMDB : public CTableDriver {
 public:
  CDeskMDB();
  ~CDeskMDB() override;
  CDeskMDB(const CDeskMDB&) = delete;
  CDeskMDB& operator=(const CDeskMDB&) = delete;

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

  // The column declaration CreateTable writes for a field (without the
  // name), e.g. "VARCHAR(20) COLLATE NOCASE".
  static std::string ColumnDeclaration(const FieldInfo& field);
  // The FieldInfo type, width and decimals ReadSchema gives a declared type.
  static void MapDeclaredType(const std::string& declared, FieldInfo& field);

 private:
  bool ReadSchema();
  void DropStatements();
  bool CanMove();
  bool ConvertCell(const FieldInfo& field, int column, CellValue& cell, std::string& problem);
  bool BindCell(const FieldInfo& field, int param, const CellValue* cell, std::string& problem);
  void FailCreate();

  bool forReading_ = false;
  std::string path_;
  FieldInfoList fields_;
  CellValueList rows_;

  std::unique_ptr<db::Database> db_;
  std::unique_ptr<db::Statement> select_;
  std::unique_ptr<db::Statement> insert_;
  std::vector<int> selectColumns_;  // first result column of each field
  bool inTransaction_ = false;
  std::vector<int64_t> rowids_;  // the static cursor
  size_t current_ = 0;
};
