// The table .PDB cell encoding both ways, the type letters and TABLE_INFO.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TableLayout.h"
#include "kit/TestCells.h"

using namespace pdbbridge;
using namespace kittest::cells;

namespace {

// Checks the cell encoder, the field reader, the decoder and the TABLE_INFO writer against byte
// sequences written out by hand. Encoding and decoding have separate case tables instead of one
// round trip, so a mistake made alike in both directions still shows. On the wire a field is a
// length byte and its payload, or 0xFF followed by a 16-bit big-endian length. Decoding goes
// through ReadField, which finds the payload, and then DecodeCell, which interprets it by the
// field's letter.
std::vector<uint8_t> B(std::initializer_list<int> bytes) {
  std::vector<uint8_t> v;
  for (int b : bytes) v.push_back(static_cast<uint8_t>(b));
  return v;
}
// Takes its first argument by value and grows that copy, giving length bytes, text and closing
// bytes in one expression.
std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::string& s, std::vector<uint8_t> tail = {}) {
  a.insert(a.end(), s.begin(), s.end());
  a.insert(a.end(), tail.begin(), tail.end());
  return a;
}

// A default-constructed cell stands for a kind the encoder does not know.
CellValue Unset() { return CellValue(); }

}  // namespace

// AppendCell returns false only for the unset kind here. A value that its field cannot hold, such
// as a negative date or 1 << 40 in an 'N' field, still counts as known and is written as the
// single byte 0, just like null.
TEST(TableLayout, CellsAreEncodedByTheirFieldLetter) {
  struct Case {
    const char* what;
    uint8_t letter;
    CellValue cell;
    std::vector<uint8_t> bytes;
    bool known = true;
  };
  // The two lengths sit on either side of the switch to the long form. 253 characters and the NUL
  // make 254, which fits the length byte; 254 and the NUL make 255, which is the 0xFF marker
  // itself, so the length moves to the two bytes 00 FF.
  const std::string x253(253, 'x');
  const std::string x254(254, 'x');
  const Case cases[] = {
      {"text loses trailing blanks", 'C', Text("abc  "), B({4, 'a', 'b', 'c', 0})},
      {"empty text", 'C', Text(""), B({1, 0})},
      {"253 characters: short form", 'C', Text(x253), Cat(B({254}), x253, B({0}))},
      {"254 characters: long form", 'C', Text(x254), Cat(B({0xFF, 0x00, 0xFF}), x254, B({0}))},
      {"int32 in N", 'N', Int(-2), B({4, 0xFF, 0xFF, 0xFF, 0xFE})},
      {"double in N rounds half to even", 'N', Dbl(2.5), B({4, 0, 0, 0, 2})},
      {"int64 too large for N", 'N', Int64(int64_t{1} << 40), B({0})},
      {"int32 in Q", 'Q', Int(7), B({8, 0, 0, 0, 0, 0, 0, 0, 7})},
      {"int32 in F becomes a double", 'F', Int(1), B({8, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0})},
      {"double in F", 'F', Dbl(-0.5), B({8, 0xBF, 0xE0, 0, 0, 0, 0, 0, 0})},
      {"int32 outside a numeric field: by kind", 'C', Int(5), B({4, 0, 0, 0, 5})},
      {"bool true", 'L', Bool(true), B({1, 'T'})},
      {"bool false", 'L', Bool(false), B({1, 'F'})},
      {"date", 'D', Date(20240131), Cat(B({8}), "20240131")},
      {"date of a small number keeps 8 digits", 'D', Date(101), Cat(B({8}), "00000101")},
      {"negative date", 'D', Date(-1), B({0})},
      {"date of 9 digits", 'D', Date(123456789), B({0})},
      {"time", 'T', Time(70509), Cat(B({8}), "07:05:09")},
      {"negative time", 'T', Time(-5), B({0})},
      {"timestamp", 'S', Stamp(0x0114180C0F0A0B0Cull), B({8, 0x01, 0x14, 0x18, 0x0C, 0x0F, 0x0A, 0x0B, 0x0C})},
      {"null", 'N', Null(), B({0})},
      {"unset kind", 'C', Unset(), B({0}), false},
  };
  for (const auto& c : cases) {
    // The byte already in the record shows that the encoder appends: had it replaced the content,
    // the erase below would remove the length byte and the comparison would fail.
    std::vector<uint8_t> record{0xAA};
    EXPECT_EQ(AppendCell(record, c.cell, c.letter), c.known) << c.what;
    record.erase(record.begin());
    EXPECT_EQ(record, c.bytes) << c.what;
  }
}

// A wrong length or unreadable digits give a null cell while DecodeCell still returns true; false
// is kept for a letter it does not know.
TEST(TableLayout, FieldsAreDecodedByLetterAndWrongLengthsGiveNull) {
  struct Case {
    const char* what;
    uint8_t letter;
    std::vector<uint8_t> field;
    uint8_t kind;
    std::string value;  // text, or the number as text
    bool known = true;
  };
  // An empty field means different things by letter: null for text, false for a logical, and an
  // empty binary for 'G'. A binary payload starts with one byte that is not data, so a length of 4
  // yields the three bytes "abc".
  const Case cases[] = {
      {"text up to its NUL", 'C', Cat(B({3}), std::string("ab\0", 3)), kCellText, "ab"},
      {"text without NUL", 'C', Cat(B({3}), "abc"), kCellText, "abc"},
      {"empty text field", 'C', B({0}), kCellNull, ""},
      {"int32", 'N', B({4, 0xFF, 0xFF, 0xFF, 0xFE}), kCellInt32, "-2"},
      {"N of 3 bytes", 'N', B({3, 1, 2, 3}), kCellNull, ""},
      {"N of 8 bytes", 'N', B({8, 0, 0, 0, 0, 0, 0, 0, 1}), kCellNull, ""},
      {"int64", 'Q', B({8, 0, 0, 0, 1, 0, 0, 0, 0}), kCellInt64, "4294967296"},
      {"Q of 4 bytes", 'Q', B({4, 0, 0, 0, 1}), kCellNull, ""},
      {"double", 'F', B({8, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}), kCellDouble, "1.5"},
      {"timestamp", 'S', B({8, 0, 0x14, 0x18, 1, 2, 3, 4, 5}), kCellTimestamp, "5655892141999109"},
      {"empty logical is false", 'L', B({0}), kCellBool, "0"},
      {"logical T", 'L', B({1, 'T'}), kCellBool, "1"},
      {"logical other", 'L', B({1, 't'}), kCellBool, "0"},
      {"date", 'D', Cat(B({8}), "20240131"), kCellDate, "20240131"},
      {"date with a letter", 'D', Cat(B({8}), "2024013x"), kCellNull, ""},
      {"date of 4 bytes", 'D', Cat(B({4}), "2024"), kCellNull, ""},
      {"time", 'T', Cat(B({8}), "07:05:09"), kCellTime, "70509"},
      {"time separators are not read", 'T', Cat(B({8}), "23-59-58"), kCellTime, "235958"},
      {"time with a letter", 'T', Cat(B({8}), "0a:05:09"), kCellNull, ""},
      {"binary, short form", 'G', B({4, 0, 'a', 'b', 'c'}), kCellBinary, "abc"},
      {"binary, long form", 'G', B({0xFF, 0, 4, 0, 'a', 'b', 'c'}), kCellBinary, "abc"},
      {"empty binary", 'G', B({0xFF, 0, 0}), kCellBinary, ""},
      {"unknown letter", 'Z', B({1, 'x'}), kCellNull, "", false},
  };
  for (const auto& c : cases) {
    FieldSpan span;
    // Fatal on failure, since the span is used by the checks that follow.
    ASSERT_TRUE(ReadField(c.field.data(), c.field.size(), span)) << c.what;
    // The span's size includes the length bytes, so it is the distance to the next field.
    EXPECT_EQ(span.size, c.field.size()) << c.what;
    CellValue cell;
    EXPECT_EQ(DecodeCell(c.letter, span, cell), c.known) << c.what;
    // Fatal as well, because the switch below picks the getter from the expected kind.
    ASSERT_EQ(cell.GetKind(), c.kind) << c.what;
    std::string got;
    switch (c.kind) {
      case kCellText: got = TextOf(cell); break;
      case kCellInt32: got = std::to_string(cell.GetInt32()); break;
      case kCellInt64: got = std::to_string(cell.GetInt64()); break;
      // std::to_string would print 1.500000. The value 1.5 is exact in binary, so comparing with
      // == is sound.
      case kCellDouble: got = cell.GetDouble() == 1.5 ? "1.5" : "?"; break;
      case kCellTimestamp: got = std::to_string(cell.GetTimestamp()); break;
      case kCellBool: got = cell.GetBool() ? "1" : "0"; break;
      case kCellDate: got = std::to_string(cell.GetDate()); break;
      case kCellTime: got = std::to_string(cell.GetTime()); break;
      // An empty binary may have a null data pointer, which std::string must not be given; an
      // empty literal takes its place.
      case kCellBinary: got = std::string(reinterpret_cast<const char*>(cell.GetBinary() ? cell.GetBinary() : reinterpret_cast<const unsigned char*>("")), cell.GetLength()); break;
      default: break;
    }
    EXPECT_EQ(got, c.value) << c.what;
  }
}

TEST(TableLayout, FieldFramingIsCheckedAgainstTheRecord) {
  // The second argument of ReadField is the number of bytes left in the record, so the same arrays
  // are offered at several lengths. This one needs 4 bytes: the length 3 and three characters.
  const std::vector<uint8_t> shortForm = B({3, 'a', 'b', 'c'});
  const std::vector<uint8_t> longForm = B({0xFF, 0x01, 0x00});
  FieldSpan span;
  // With nothing left there is not even a length byte to read.
  EXPECT_FALSE(ReadField(shortForm.data(), 0, span));
  EXPECT_FALSE(ReadField(shortForm.data(), 3, span));  // L past the record
  EXPECT_TRUE(ReadField(shortForm.data(), 4, span));
  EXPECT_FALSE(ReadField(longForm.data(), 2, span));   // the length itself is cut
  EXPECT_FALSE(ReadField(longForm.data(), 3, span));   // 256 bytes announced
}

TEST(TableLayout, LettersAndTableInfo) {
  struct Case {
    FieldInfo field;
    uint8_t letter;
  };
  // A numeric field with decimals gets 'F'. Without decimals the width decides: 9 digits give 'N',
  // as 999999999 fits an int32, and 10 digits give 'Q', as 9999999999 does not. An unknown type
  // gives 0.
  const Case cases[] = {
      {FieldInfo("A", kFieldText, 20, 0, 0), 'C'},
      {FieldInfo("B", kFieldNumeric, 12, 2, 0), 'F'},
      {FieldInfo("C", kFieldNumeric, 9, 0, 0), 'N'},
      {FieldInfo("D", kFieldNumeric, 10, 0, 0), 'Q'},
      {FieldInfo("E", kFieldLogical, 1, 0, 0), 'L'},
      {FieldInfo("F", kFieldDate, 8, 0, 0), 'D'},
      {FieldInfo("G", kFieldTime, 8, 0, 0), 'T'},
      {FieldInfo("H", kFieldBinary, 0, 0, 0), 'G'},
      {FieldInfo("I", kFieldTimeStamp, 8, 0, 0), 'S'},
      {FieldInfo("J", 9, 1, 0, 0), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FieldLetter(c.field), c.letter) << c.field.name;
    // Letter 0 marks an unknown type and has no way back; the reverse lookup of an unknown letter
    // is checked after the loop.
    if (c.letter) {
      EXPECT_EQ(FieldTypeForLetter(c.letter), c.field.type);
    }
  }
  EXPECT_EQ(FieldTypeForLetter('x'), kFieldUnset);

  FieldInfoList fields = {FieldInfo(std::string(40, 'n').c_str(), kFieldText, 300, 0, 7),
                          FieldInfo("PRICE", kFieldNumeric, 12, 4, 0)};
  std::vector<uint8_t> letters;
  std::vector<uint8_t> info = EncodeTableInfo(fields, 3, 0x01020304, letters);  // one entry past the list
  // A header of 34 bytes and three entries of 44 make 166, although only two fields were passed.
  ASSERT_EQ(info.size(), 34u + 3 * 44u);
  EXPECT_EQ(std::string(info.begin(), info.begin() + 4), "LFTB");
  EXPECT_EQ(info[4], 0x02);
  EXPECT_EQ(info[5], 0x10);
  // The low byte of the 16-bit entry count at offset 12.
  EXPECT_EQ(info[13], 3);
  // The number passed as the third argument is stored big-endian at offset 22.
  EXPECT_EQ(std::vector<uint8_t>(info.begin() + 22, info.begin() + 26), B({1, 2, 3, 4}));
  const uint8_t* e0 = info.data() + 34;
  EXPECT_EQ(std::string(e0, e0 + 32), std::string(32, 'n'));  // cut to 32, no terminator
  EXPECT_EQ(e0[32], 0x01);
  EXPECT_EQ(e0[33], 0x2C);  // width 300
  EXPECT_EQ(e0[34], 'C');
  EXPECT_EQ(e0[36], 0);  // field flags are written 0
  // Entries lie 44 bytes apart, so the same offsets apply to the second field.
  const uint8_t* e1 = e0 + 44;
  EXPECT_EQ(e1[34], 'F');
  EXPECT_EQ(e1[35], 4);
  // The third entry has no field behind it: its 44 bytes are zero and its letter is 0. It ends
  // exactly at the end of the block, 34 + 132 = 166.
  EXPECT_EQ(std::vector<uint8_t>(e1 + 44, e1 + 88), std::vector<uint8_t>(44, 0));
  EXPECT_EQ(letters, B({'C', 'F', 0}));
}
