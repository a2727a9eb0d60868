/*
 * Imports a table .PDB in two passes over the same bytes. ValidateTablePdb first walks the layout,
 * TABLE_INFO and the fields of the live records, and leaves a view of offsets. GetTableFromPdb
 * then makes the driver, declares the columns, creates the table and decodes the rows through that
 * view. The second pass relies on the first for its bounds, so the file bytes must stay unchanged
 * between them.
 */
#include "PdbTableReader.h"

#include <cstring>
#include <new>

#include "BridgeMessages.h"
#include "TableLayout.h"
#include "kit/ByteOrder.h"
#include "kit/KitFiles.h"

namespace pdbbridge {

bool ValidateTablePdb(std::span<const uint8_t> file, TablePdbView& out) {
  out = TablePdbView{};
  // The list is read as record entries whatever the attributes say.
  if (PalmDbReadLayout(file, out.layout, PalmDbListKind::kRecords) != kPalmDbOk) return false;
  const PalmDbBlock& info = out.layout.appInfo;
  // A zero offset means no app info; the size test makes the field count at byte 12 readable.
  if (info.offset == 0 || info.size < kTableInfoHeadSize) return false;
  const uint32_t m = PalmLoad16(file.data() + info.offset + 12);
  // With 34 bytes of head and 44 per field, 3 fields need 34 + 132 = 166 bytes. The product is
  // taken in 64 bits.
  if (kTableInfoHeadSize + kFieldEntrySize * static_cast<uint64_t>(m) > info.size) return false;
  out.tableInfo = info.offset;
  out.fieldCount = m;
  for (size_t i = 0; i < out.layout.records.size(); ++i) {
    if (out.layout.records[i].attributes & kPalmRecDeleted) continue;
    const PalmDbBlock& extent = out.layout.data[i];
    const uint8_t* p = file.data() + extent.offset;
    size_t left = extent.size;
    for (uint32_t f = 0; f < m; ++f) {
      FieldSpan field;
      // ReadField gets only the bytes left in this record, so a field running past its end fails
      // the whole file, not just the row.
      if (!ReadField(p, left, field)) return false;
      p += field.size;
      left -= field.size;
    }
  }
  return true;
}

bool GetTableFromPdb(const std::string& pdbPath, const std::string& tablePath, const DriverFactory& makeDriver) {
  auto fail = [&pdbPath](const char* text) {
    ShowPdbBridgeError(text, pdbPath);
    return false;
  };
  std::vector<uint8_t> file;
  switch (KitReadRegularFile(pdbPath, file)) {
    case kReadOk:
      break;
    case kReadNoMemory:
      return fail("No memory to read in the PDB file");
    case kReadShort:
      return fail("Unable to read all of PDB file");
    default:
      return fail("Unable to open PDB file");
  }
  if (file.empty()) return fail("PDB file is empty");
  TablePdbView view;
  if (!ValidateTablePdb(file, view)) return fail("PDB file is damaged");

  std::unique_ptr<CTableDriver> driver = makeDriver();
  std::vector<uint8_t> letters(view.fieldCount);
  for (uint32_t f = 0; f < view.fieldCount; ++f) {
    const uint8_t* e = file.data() + view.tableInfo + kTableInfoHeadSize + kFieldEntrySize * f;
    FieldInfo field;
    // One byte longer than the stored name, so a name that fills its whole slot still ends in NUL.
    char name[kFieldNameSize + 1] = {};
    std::memcpy(name, e, kFieldNameSize);
    field.SetName(name);
    field.SetWidth(PalmLoad16(e + 32));
    // Kept for the row pass, where DecodeCell needs the file's own letter and not the driver's
    // type.
    letters[f] = e[34];
    field.SetDecimals(e[35]);
    field.flags = e[36] & 1;
    uint8_t type = FieldTypeForLetter(letters[f]);
    if (type == kFieldUnset) {
      ShowPdbBridgeError("Unknown field type", pdbPath);
      // An unknown letter is reported and the column made as text, so the import goes on.
      type = kFieldText;
    }
    field.SetType(type);
    driver->AddField(field);
  }
  // The columns must all be added before this call, which creates the table from them.
  if (!driver->CreateTable(tablePath, false)) return fail("Unable to create a new table in desktop file");

  CellValueList row(view.fieldCount);
  for (size_t i = 0; i < view.layout.records.size(); ++i) {
    // Must skip the same records as ValidateTablePdb: the fields of deleted ones were not checked.
    if (view.layout.records[i].attributes & kPalmRecDeleted) continue;
    const uint8_t* p = file.data() + view.layout.data[i].offset;
    size_t left = view.layout.data[i].size;
    for (uint32_t f = 0; f < view.fieldCount; ++f) {
      FieldSpan field;
      ReadField(p, left, field);  // checked by ValidateTablePdb
      p += field.size;
      left -= field.size;
      if (!DecodeCell(letters[f], field, row[f])) ShowPdbBridgeError("Unknown field type", pdbPath);
    }
    if (!driver->AddRecord(row)) return false;
  }
  driver->Close();
  return true;
}

}  // namespace pdbbridge
