// The table .PDB format: a Palm record database of type 'TABL' whose app
// info (TABLE_INFO) describes the fields and whose records hold one row
// each, every cell one length-prefixed field:
//
//   file:       header (78) | list (8 per record) | 00 00 | TABLE_INFO | records
//   TABLE_INFO: 'LFTB', u16 0x0210, 6 zero, u16 field count, 8 zero,
//               u32 table flags, 8 zero, then 44 bytes per field
//   field:      name[32], u16 width, u8 letter, u8 decimals, u16 flags, 6 zero
//   cell:       short form  L (0..254) + L bytes
//               long form   FF + u16 L + L bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/CellValue.h"
#include "kit/FieldInfo.h"
#include "kit/PalmDbFile.h"

namespace pdbbridge {

constexpr uint32_t kTableDbType = PalmFourCC("TABL");
constexpr uint32_t kTableInfoSignature = PalmFourCC("LFTB");
constexpr uint16_t kTableInfoVersion = 0x0210;
constexpr size_t kTableInfoHeadSize = 34;
constexpr size_t kFieldEntrySize = 44;
constexpr size_t kFieldNameSize = 32;
constexpr size_t kTableHeaderAreaBase = kPalmDbHeaderSize + kPalmDbGapSize;  // 80, plus 8 per record
constexpr size_t kMaxRecordSize = 0xFC00;  // the handheld's record limit
constexpr size_t kMaxTableRecords = kPalmDbMaxEntries;
constexpr uint8_t kLongFormMark = 0xFF;
constexpr size_t kLongFormFrom = 255;  // a text field's L from which the long form is used

// The type letter of a field: Text 'C'; Numeric 'F' (decimals), 'N' (width
// below 10) or 'Q'; Logical 'L'; Date 'D'; Time 'T'; Binary 'G'; TimeStamp
// 'S'. 0 for any other type.
uint8_t FieldLetter(const FieldInfo& field);
// The field type a letter stands for ('F', 'N', 'Q' are Numeric);
// kFieldUnset for an unknown letter.
uint8_t FieldTypeForLetter(uint8_t letter);

// TABLE_INFO for the first `count` fields of fields (entries past the list's
// end stay zero, letter 0 included) and the table flags. letters receives
// each entry's letter.
std::vector<uint8_t> EncodeTableInfo(const FieldInfoList& fields, uint32_t count, uint32_t flags,
                                     std::vector<uint8_t>& letters);

// Appends one field of len data bytes: the short form when len < 255
// (or when longForm is false), else the long form. Lengths above 65535
// cannot be framed; such a field is written with its length cut, and the
// caller must refuse the record (it is over the record limit anyway).
void AppendField(std::vector<uint8_t>& record, const void* data, size_t len, bool longForm = false);
// Appends only the length part of such a field (the caller adds len bytes).
void AppendFieldHead(std::vector<uint8_t>& record, size_t len, bool longForm);
// Appends the empty field 00.
inline void AppendEmptyField(std::vector<uint8_t>& record) { record.push_back(0); }

// Appends a cell of any kind but binary, by its field's letter: numbers of
// kinds 1-3 in an 'N', 'Q' or 'F' field are converted to that letter's form
// (4-byte int, 8-byte int, 8-byte double; 00 when the value cannot be
// represented), everything else by the cell's kind. False, with 00 written,
// for a kind the format does not know (the caller reports it).
bool AppendCell(std::vector<uint8_t>& record, const CellValue& cell, uint8_t letter);

// One field framed inside a record.
struct FieldSpan {
  const uint8_t* data = nullptr;
  size_t length = 0;      // L
  size_t size = 0;        // bytes the field occupies (1 + L or 3 + L)
};

// Reads the framing of the field at p with avail bytes left in the record.
// False when the length byte(s) or the L data bytes do not fit.
bool ReadField(const uint8_t* p, size_t avail, FieldSpan& out);

// Decodes a field by its letter into cell (see the reader's table); a
// length the letter cannot hold gives a null cell. False (cell null) for an
// unknown letter.
bool DecodeCell(uint8_t letter, const FieldSpan& field, CellValue& cell);

}  // namespace pdbbridge
