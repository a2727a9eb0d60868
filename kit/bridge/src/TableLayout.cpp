/*
 * Converts between cell values and the bytes of a table record, and builds the block that
 * describes the fields. The type letter ties both directions together: EncodeTableInfo derives it
 * from each field, AppendCell uses it to pick a number's binary form, and DecodeCell needs the
 * same letter to read the bytes back. Framing is kept apart from content, with AppendFieldHead
 * writing the length and ReadField checking it before DecodeCell touches the data. The functions
 * keep no state and append to the caller's vector.
 */
#include "TableLayout.h"

#include <algorithm>
#include <cstring>

#include "kit/ByteOrder.h"

namespace pdbbridge {

uint8_t FieldLetter(const FieldInfo& field) {
  switch (field.type) {
    case kFieldText:
      return 'C';
    case kFieldNumeric:
      // Decimals are tested before width, so a field with decimals is 'F' however narrow it is.
      // For whole numbers, nine digits reach 999999999 and fit a signed 32-bit integer, while ten
      // digits can exceed 2147483647 and need 'Q'.
      if (field.decimals != 0) return 'F';
      return field.width < 10 ? 'N' : 'Q';
    case kFieldLogical:
      return 'L';
    case kFieldDate:
      return 'D';
    case kFieldTime:
      return 'T';
    case kFieldBinary:
      return 'G';
    case kFieldTimeStamp:
      return 'S';
    default:
      return 0;
  }
}

uint8_t FieldTypeForLetter(uint8_t letter) {
  switch (letter) {
    case 'C':
      return kFieldText;
    case 'F':
    case 'N':
    case 'Q':
      return kFieldNumeric;
    case 'L':
      return kFieldLogical;
    case 'D':
      return kFieldDate;
    case 'T':
      return kFieldTime;
    case 'G':
      return kFieldBinary;
    case 'S':
      return kFieldTimeStamp;
    default:
      return kFieldUnset;
  }
}

std::vector<uint8_t> EncodeTableInfo(const FieldInfoList& fields, uint32_t count, uint32_t flags,
                                     std::vector<uint8_t>& letters) {
  // The zero fill supplies the reserved bytes, the padding after short names and the entries that
  // have no field. Two fields take 34 + 2 * 44 = 122 bytes.
  std::vector<uint8_t> info(kTableInfoHeadSize + kFieldEntrySize * static_cast<size_t>(count), 0);
  PalmStore32(info.data(), kTableInfoSignature);
  PalmStore16(info.data() + 4, kTableInfoVersion);
  PalmStore16(info.data() + 12, static_cast<uint16_t>(count));
  PalmStore32(info.data() + 22, flags);
  letters.assign(count, 0);
  const size_t known = std::min<size_t>(count, fields.size());
  for (size_t i = 0; i < known; ++i) {
    const FieldInfo& f = fields[i];
    uint8_t* e = info.data() + kTableInfoHeadSize + kFieldEntrySize * i;
    // The first 32 bytes of the name: a 32-byte name has no terminator.
    std::memcpy(e, f.name, strnlen(f.name, kFieldNameSize));
    PalmStore16(e + 32, f.width);
    e[34] = letters[i] = FieldLetter(f);
    e[35] = f.decimals;
  }
  return info;
}

void AppendFieldHead(std::vector<uint8_t>& record, size_t len, bool longForm) {
  // A length of 254 is the byte FE, but 255 would be FF, which ReadField takes as the long form
  // mark. So 255 and above use three bytes even when longForm is false.
  if (!longForm && len < kLongFormFrom) {
    record.push_back(static_cast<uint8_t>(len));
    return;
  }
  uint8_t head[3] = {kLongFormMark, 0, 0};
  PalmStore16(head + 1, static_cast<uint16_t>(std::min<size_t>(len, 0xFFFF)));
  record.insert(record.end(), head, head + 3);
}

void AppendField(std::vector<uint8_t>& record, const void* data, size_t len, bool longForm) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  AppendFieldHead(record, len, longForm);
  if (len != 0) record.insert(record.end(), bytes, bytes + len);
}

namespace {

void AppendInt32(std::vector<uint8_t>& record, int32_t v) {
  uint8_t b[4];
  PalmStore32(b, static_cast<uint32_t>(v));
  AppendField(record, b, sizeof b);
}

void AppendInt64(std::vector<uint8_t>& record, int64_t v) {
  uint8_t b[8];
  PalmStore64(b, static_cast<uint64_t>(v));
  AppendField(record, b, sizeof b);
}

void AppendDouble(std::vector<uint8_t>& record, double v) {
  uint64_t bits;
  // The bit pattern is copied rather than converted, so the double travels through the integer
  // path in the same byte order, and DecodeCell reverses both steps.
  std::memcpy(&bits, &v, sizeof bits);
  AppendInt64(record, static_cast<int64_t>(bits));
}

// Two decimal digits of v (0..99) at out.
void PutTwoDigits(char* out, int v) {
  out[0] = static_cast<char>('0' + v / 10);
  out[1] = static_cast<char>('0' + v % 10);
}

}  // namespace

bool AppendCell(std::vector<uint8_t>& record, const CellValue& cell, uint8_t letter) {
  const uint8_t kind = cell.GetKind();
  // A number in a field with some other letter falls through to the switch below and is written in
  // the form of its own kind.
  if (kind == kCellInt32 || kind == kCellInt64 || kind == kCellDouble) {
    if (letter == 'N') {
      int32_t v;
      if (cell.ToInt32(v)) AppendInt32(record, v);
      else AppendEmptyField(record);
      return true;
    }
    if (letter == 'Q') {
      int64_t v;
      if (cell.ToInt64(v)) AppendInt64(record, v);
      else AppendEmptyField(record);
      return true;
    }
    if (letter == 'F') {
      double v;
      if (cell.ToDouble(v)) AppendDouble(record, v);
      else AppendEmptyField(record);
      return true;
    }
  }
  switch (kind) {
    case kCellText: {
      const char* text = cell.GetText();
      // Trailing blanks are dropped and a zero byte added, so "ab  " becomes 03 'a' 'b' 00. Text
      // that is missing or all blanks becomes 01 00, which DecodeCell reads as empty text, unlike
      // the null it makes of a bare 00. With the terminator counted, 254 characters already need
      // the long form.
      size_t len = text ? cell.GetLength() : 0;
      while (len > 0 && text[len - 1] == ' ') --len;
      AppendFieldHead(record, len + 1, false);  // L counts the terminator
      if (len != 0) record.insert(record.end(), text, text + len);
      record.push_back(0);
      return true;
    }
    case kCellInt32:
      AppendInt32(record, cell.GetInt32());
      return true;
    case kCellInt64:
      AppendInt64(record, cell.GetInt64());
      return true;
    case kCellDouble:
      AppendDouble(record, cell.GetDouble());
      return true;
    case kCellBool: {
      const uint8_t b = cell.GetBool() ? 'T' : 'F';
      AppendField(record, &b, 1);
      return true;
    }
    case kCellDate: {
      const int32_t v = cell.GetDate();
      // Eight digits exactly: anything else would not match the length.
      if (cell.GetLength() == 0 || v < 0 || v > 99999999) {
        AppendEmptyField(record);
        return true;
      }
      // The digits are split in pairs: 20240315 gives 20, 24, 03 and 15. The range test above
      // keeps the first pair within two digits.
      char d[8];
      PutTwoDigits(d, v / 1000000);
      PutTwoDigits(d + 2, v / 10000 % 100);
      PutTwoDigits(d + 4, v / 100 % 100);
      PutTwoDigits(d + 6, v % 100);
      AppendField(record, d, sizeof d);
      return true;
    }
    case kCellTime: {
      const int32_t v = cell.GetTime();
      if (cell.GetLength() == 0 || v < 0) {
        AppendEmptyField(record);
        return true;
      }
      // The value packs hours, minutes and seconds in decimal, so 93005 is written as "09:30:05".
      char t[8];
      PutTwoDigits(t, v / 10000 % 100);
      t[2] = ':';
      PutTwoDigits(t + 3, v / 100 % 100);
      t[5] = ':';
      PutTwoDigits(t + 6, v % 100);
      AppendField(record, t, sizeof t);
      return true;
    }
    case kCellTimestamp:
      if (cell.GetLength() == 0) AppendEmptyField(record);
      else AppendInt64(record, static_cast<int64_t>(cell.GetTimestamp()));
      return true;
    case kCellNull:
      AppendEmptyField(record);
      return true;
    default:
      AppendEmptyField(record);
      return false;
  }
}

bool ReadField(const uint8_t* p, size_t avail, FieldSpan& out) {
  if (avail < 1) return false;
  size_t head = 1;
  size_t len = p[0];
  if (p[0] == kLongFormMark) {
    if (avail < 3) return false;
    head = 3;
    len = PalmLoad16(p + 1);
  }
  // The checks above guarantee that avail is at least head, so the subtraction cannot wrap. On
  // failure out is left as it was.
  if (len > avail - head) return false;
  out.data = p + head;
  out.length = len;
  out.size = head + len;
  return true;
}

namespace {

bool AllDigits(const uint8_t* p, size_t n) {
  return std::all_of(p, p + n, [](uint8_t c) { return c >= '0' && c <= '9'; });
}

int32_t Digits(const uint8_t* p, size_t n) {
  int32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = v * 10 + (p[i] - '0');
  return v;
}

}  // namespace

bool DecodeCell(uint8_t letter, const FieldSpan& field, CellValue& cell) {
  const uint8_t* d = field.data;
  const size_t l = field.length;
  // Starting from null lets the cases below simply skip a field of the wrong length or content.
  // They still return true, because false is kept for an unknown letter.
  cell.SetNull();
  switch (letter) {
    case 'C':
      // The text ends at the first zero byte or at the field's end, so a field without a
      // terminator is not read past its length.
      if (l != 0) cell.SetText(reinterpret_cast<const char*>(d), static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(d), l)));
      return true;
    case 'N':
      if (l == 4) cell.SetInt32(static_cast<int32_t>(PalmLoad32(d)));
      return true;
    case 'Q':
      if (l == 8) cell.SetInt64(static_cast<int64_t>(PalmLoad64(d)));
      return true;
    case 'F':
      if (l == 8) {
        uint64_t bits = PalmLoad64(d);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        cell.SetDouble(v);
      }
      return true;
    case 'S':
      if (l == 8) cell.SetTimestamp(PalmLoad64(d));
      return true;
    case 'L':
      // An empty logical field reads as false, not as null.
      cell.SetBool(l != 0 && d[0] == 'T');
      return true;
    case 'D':
      if (l == 8 && AllDigits(d, 8)) cell.SetDate(Digits(d, 8));
      return true;
    case 'T':
      // The pairs sit at 0, 3 and 6, and the separators between them are not compared. "12:34:56"
      // becomes 123456, the packed form AppendCell takes apart.
      if (l == 8 && AllDigits(d, 2) && AllDigits(d + 3, 2) && AllDigits(d + 6, 2)) {
        cell.SetTime(Digits(d, 2) * 10000 + Digits(d + 3, 2) * 100 + Digits(d + 6, 2));
      }
      return true;
    case 'G':
      // The first data byte is the zero byte before the content.
      if (l == 0) cell.SetBinary(nullptr, 0);
      else cell.SetBinary(d + 1, static_cast<uint32_t>(l - 1));
      return true;
    default:
      return false;
  }
}

}  // namespace pdbbridge
