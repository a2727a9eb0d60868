/*
 * Lays out the application-info block in one pass over a bounded writer. The fixed head and the
 * table entries go first with zero in their offset fields; each variable part is then appended and
 * its position patched back into the head or entry. Because the writer is cleared at the start,
 * its size is at each moment the offset from the block's start. Parts the application lacks keep
 * offset zero, and overflow is tested once at the end.
 */
#include "app_info_writer.h"

#include "block_writer.h"

namespace lodeconduit {

uint32_t TableDbCreator(const PdaApplication& app, uint32_t appCreator) {
  return (app.flags & kTableCreatorFlag) ? kSharedTableCreator : appCreator;
}

namespace {

void WriteSchema(const PdaTable& t, BoundedWriter& w) {
  w.u32be(t.h0);
  w.u16be(t.h4);
  w.u32be(t.h6);
  w.u16be(t.h10);
  w.u16be(static_cast<uint16_t>(t.fields.size()));
  w.zeros(20);
  for (const PdaField& f : t.fields) {
    w.bytes(f.name.data(), f.name.size());
    w.u16be(f.width);
    w.u8(f.letter);
    w.u8(f.decimals);
    w.u16be(f.flags);
    w.zeros(6);
  }
}

void WriteStringTable(const std::vector<std::string>& strings, BoundedWriter& w) {
  const size_t table = w.size();
  w.zeros(4 * strings.size());
  for (size_t i = 0; i < strings.size(); ++i) {
    const size_t entry = table + 4 * i;
    // The offset counts from this string's own 4-byte slot, not from the table. For "AB" and "C"
    // the texts start at 8 and 11, so the slots hold 8 and 11 - 4 = 7.
    w.patch16(entry, static_cast<uint16_t>(w.size() - entry));
    w.cstr(strings[i]);
  }
  w.u8(0);
  w.pad_even();
}

}  // namespace

bool BuildFormsAppInfo(const PdaApplication& app, const std::vector<std::string>& tableDbNames,
                       BoundedWriter& w) {
  if (tableDbNames.size() != app.tables.size()) return false;
  w.clear();
  w.u32be(kPdaSignature);
  // Cut to 31 bytes so that a NUL always fits, unlike the table names below, which may fill all 32
  // bytes with no NUL.
  w.fixedText(app.name, 32);
  w.u16be(kFormsAppInfoVersion);
  w.u16be(static_cast<uint16_t>(app.flags));
  w.u16be(static_cast<uint16_t>(app.forms.size()));
  w.u16be(static_cast<uint16_t>(app.bars.size()));
  w.u16be(static_cast<uint16_t>(app.tables.size()));
  w.u16be(app.x46);
  w.u32be(app.x48);
  w.u16be(0);  // extra string offset, patched below
  w.u8(static_cast<uint8_t>(app.x54));
  w.u8(static_cast<uint8_t>(app.x55));
  w.u8(static_cast<uint8_t>(app.x56));
  w.u8(static_cast<uint8_t>(app.x57));
  w.fixedText(app.hasTrailer ? app.trailerText : std::string(), 32);
  w.u32be(app.trailerValue);
  w.u16be(static_cast<uint16_t>(app.strings.size()));
  w.u16be(0);  // string table offset
  w.u16be(app.x98);
  w.zeros(4);  // script table offsets
  w.zeros(12);

  for (const std::string& name : tableDbNames) {
    const std::string cut = name.substr(0, 32);
    w.bytes(cut);
    w.zeros(32 - cut.size());
    w.u16be(0);  // schema offset
  }
  for (size_t i = 0; i < app.tables.size(); ++i) {
    // The offset is the last word of the 34-byte entry. With two tables, entry 1 has it at 116 +
    // 34 + 32 = 182, and the first schema starts at 184.
    w.patch16(kFormsAppInfoHeadSize + kFormsAppInfoTableEntrySize * i + 32, static_cast<uint16_t>(w.size()));
    WriteSchema(app.tables[i], w);
  }
  if (app.hasStrings && !app.strings.empty()) {
    w.pad_even();
    // Patched after the padding, so that the offset names the table itself and not the pad byte.
    w.patch16(96, static_cast<uint16_t>(w.size()));
    WriteStringTable(app.strings, w);
  }
  if (app.hasExtra) {
    w.patch16(52, static_cast<uint16_t>(w.size()));
    w.cstr(app.extra);
  }
  // The extra string may leave the size odd; the handheld reads the tables'
  // words at even addresses.
  if (app.hasScripts1) {
    w.pad_even();
    w.patch16(100, static_cast<uint16_t>(w.size()));
    WriteScriptTable(app.scripts1, w);
  }
  if (app.hasScripts2) {
    w.pad_even();
    w.patch16(102, static_cast<uint16_t>(w.size()));
    WriteScriptTable(app.scripts2, w);
  }
  // The full flag is sticky and a failed commit raises it too, so this one test covers each write
  // above.
  return !w.full();
}

}  // namespace lodeconduit
