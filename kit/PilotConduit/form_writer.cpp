/*
 * Encodes a form as one or more records in a buffer of fixed size. WriteFormRecords writes the
 * head and scripts, then adds controls one by one through WriteControl, which builds each entry in
 * a sub-writer and commits it only when it is complete. A result of 0 makes the caller send the
 * record, start a continuation and try the same control again. Sizes, counts and offsets not yet
 * known are written as 0 and patched later.
 */
#include "form_writer.h"

#include "block_writer.h"
#include "kit/KitNumbers.h"

namespace lodeconduit {

namespace {

constexpr uint32_t kFormTag = 0x464F524D;     // 'FORM'
constexpr uint32_t kFormMoreTag = 0x46524D58;  // 'FRMX'
constexpr uint32_t kControlTag = 0x4354524C;   // 'CTRL'
constexpr uint32_t kLinkTag = 0x4C46524C;      // 'LFRL'

// Zero bytes up to offset at (from the entry's start).
void ZerosTo(BoundedWriter& e, size_t at) {
  if (e.size() < at) e.zeros(at - e.size());
}

// An action block at offset 36 + o, o being the data's offset rounded down
// to even (it always lands just past the data before it).
void ActionAt(const PdaAction& action, size_t o, size_t oField, BoundedWriter& e) {
  // o counts from the end of the control head, while oField counts from the start of the entry.
  e.patch16(oField, static_cast<uint16_t>(o));
  ZerosTo(e, kControlHeadSize + o);
  WriteActionBlock(action, e);
}

}  // namespace

std::string BitmapLinkText(std::string_view resourceDbName, uint16_t bitmapId) {
  std::string text = "RSRC:";
  text += resourceDbName;
  text += ":Tbmp:";
  text += KitFormatInt64(bitmapId);
  return text;
}

size_t WriteControl(const PdaControl& c, uint32_t version, std::string_view resourceDbName, BoundedWriter& w) {
  BoundedWriter e = w.sub();
  const std::array<uint16_t, 8>& v = c.words;
  e.u32be(kControlTag);
  e.u16be(kControlHeadSize);
  e.u16be(0);  // entry size
  e.u16be(c.type);
  // Type 9 gets this bit whatever the model says: attributes 0x0001 are written as 0x0005.
  e.u32be(c.type == 9 ? (c.attributes | 0x0004) : c.attributes);
  for (uint16_t h : c.head) e.u16be(h);
  // Older versions write 0 here instead of leaving the field out, so the type value stays at
  // offset 26.
  e.u16be(version > 262 ? c.head6 : 0);
  e.zeros(10);  // the type value at 26, then reserved
  const size_t len = c.text.size();
  switch (c.type) {
    case 3:
    case 14:
      e.patch16(26, v[0]);
      for (size_t i = 1; i < 8; ++i) e.u16be(v[i]);
      // The action block's offset after the head: seven words take 14 bytes and this field 2, so
      // the block begins at 16.
      e.u16be(16);
      WriteActionBlock(c.action, e);
      break;
    case 4:
    case 5:
      e.cstr(c.text);
      break;
    case 6:
      e.u16be(v[0]);
      e.patch16(26, v[1]);
      e.u16be(v[2]);
      break;
    case 7:
      if (c.HasBitmap()) {
        const std::string link = BitmapLinkText(resourceDbName, c.bitmapId);
        e.patch16(26, 0xFFFF);
        e.u8(0xFF);
        // The size counts what follows it: one zero byte, the four-byte tag and the link. A link
        // of 30 bytes gives 35.
        e.u16be(static_cast<uint16_t>(link.size() + 5));
        e.u8(0);
        e.u32be(kLinkTag);
        e.bytes(link);
      } else {
        e.patch16(26, v[0]);
      }
      break;
    case 8:
      e.u16be(0);
      e.cstr(c.text);
      // Two offset bytes, the text and its NUL make len + 3, rounded up to even. A text of 4 bytes
      // gives 7, so the action goes to 8.
      ActionAt(c.action, (len + 4) & ~size_t{1}, 36, e);
      break;
    case 9:
      e.u16be(1);
      e.patch16(26, v[0]);
      e.u16be(v[1]);
      break;
    case 10:
      e.u16be(v[0]);
      e.u16be(static_cast<uint16_t>(c.items.size()));
      e.u16be(0);
      for (const PdaListItem& item : c.items) {
        // The third value of an item is written last; the others keep their order.
        for (size_t i : {0, 1, 3, 4, 5, 2}) e.u16be(item.v[i]);
      }
      // Three words and 12 bytes per item precede the action: two items give 6 + 24 = 30, and (24
      // + 7) rounded down to even is also 30.
      ActionAt(c.action, (12 * c.items.size() + 7) & ~size_t{1}, 40, e);
      break;
    case 11:
    case 12:
      e.patch16(26, v[0]);
      e.u16be(c.type == 12 ? v[1] : 0);
      e.u16be(c.type == 12 ? v[2] : 0);
      e.u16be(0);
      e.cstr(c.text);
      // Here three words precede the text, so a text of 3 bytes takes 6 + 4 = 10 and the action
      // goes to 10.
      ActionAt(c.action, (len + 8) & ~size_t{1}, 40, e);
      break;
    case 13:
      e.patch16(26, v[0]);
      e.u8(0);
      break;
    case 15:
      e.patch16(26, v[0]);
      e.u16be(v[1]);
      e.u16be(v[2]);
      e.zeros(2);
      e.u16be(v[3]);
      e.zeros(2);
      break;
    case 17:
      e.u16be(v[0]);
      e.u16be(22);
      // The zeros also cover the action offset at 40, which stays 0 for versions below 273.
      ZerosTo(e, kControlHeadSize + 22);
      WriteScriptBlock(c.script, e);
      if (version >= 273) ActionAt(c.action, (22 + ScriptBlockSize(c.script) + 1) & ~size_t{1}, 40, e);
      break;
    default:  // 2, 16: no data
      break;
  }
  e.pad_even();
  // The entry's size field has 16 bits, so a larger entry is refused before the size is patched
  // in.
  if (e.size() > 0xFFFF) return 0;
  e.patch16(6, static_cast<uint16_t>(e.size()));
  // One check at the end is enough for all the writes above, and w is untouched until the commit.
  if (e.full()) return 0;
  w.commit(e);
  return e.size();
}

bool WriteFormRecords(const PdaForm& f, uint32_t version, std::string_view resourceDbName, BoundedWriter& buf,
                      const RecordSinkFn& writeRecord, std::vector<QueuedBitmap>& bitmaps) {
  buf.clear();
  buf.u32be(kFormTag);
  buf.u16be(f.f[2]);
  buf.u16be(static_cast<uint16_t>(f.controls.size()));
  buf.u16be(0);  // controls in this record
  buf.u16be(f.f[0]);
  buf.u16be(f.f[1]);
  buf.u16be(f.f[3]);
  buf.u16be(version >= 259 ? kFormHeadSize : 0);
  buf.u16be(0);  // first control's offset
  buf.zeros(16);
  if (version >= 259) WriteScriptTable(f.scripts, buf);
  if (buf.full()) return false;
  // Controls start after the script table: with 10 bytes of scripts this is 46, and without a
  // table it is 36.
  buf.patch16(18, static_cast<uint16_t>(buf.size()));

  uint16_t inRecord = 0;
  bool continuation = false;
  for (const PdaControl& c : f.controls) {
    if (WriteControl(c, version, resourceDbName, buf) == 0) {
      if (continuation && inRecord == 0) return false;
      // The count can be 0 in the first record, when the head and scripts leave no room for the
      // first control.
      buf.patch16(8, inRecord);
      if (!writeRecord(buf)) return false;
      buf.clear();
      buf.u32be(kFormMoreTag);
      buf.zeros(4);
      buf.u16be(0);
      buf.zeros(8);
      // A continuation has no scripts, so its controls follow the head directly. The count at 8
      // and this offset at 18 sit where the first record has them.
      buf.u16be(kFormHeadSize);
      buf.zeros(16);
      inRecord = 0;
      continuation = true;
      if (WriteControl(c, version, resourceDbName, buf) == 0) return false;
    }
    ++inRecord;
    // Queued only once the control is placed, so a control that moved to a continuation is not
    // queued twice.
    if (c.HasBitmap()) bitmaps.push_back({c.bitmapId, c.bitmap});
  }
  // The last record is sent here; a form without controls still gives one record.
  buf.patch16(8, inRecord);
  return writeRecord(buf);
}

}  // namespace lodeconduit
