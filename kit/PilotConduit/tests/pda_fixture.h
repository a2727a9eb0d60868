// Test-only writer of application files (.PDA): lays a PdaApplication out as
// the designer does (little-endian, u16-length strings), for the version the
// model carries. Marks remember where chosen fields landed, so a test can
// patch a count or a signature to make a lying file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pda_model.h"

namespace pdafixture {

using lodeconduit::PdaAction;
using lodeconduit::PdaApplication;
using lodeconduit::PdaControl;
using lodeconduit::PdaForm;
using lodeconduit::PdaMenuBar;
using lodeconduit::PdaScript;
using lodeconduit::PdaScriptTable;

// Growable byte buffer whose appenders write the low byte first. Patching overwrites bytes in
// place and never changes the length, so offsets held in marks stay valid afterwards.
class PdaBytes {
 public:
  std::vector<uint8_t> bytes;
  std::map<std::string, size_t> marks;  // field name -> offset

  void u8(uint8_t v) { bytes.push_back(v); }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  }
  void raw(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
  void raw(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
  // The prefix holds the low 16 bits of the length while all the bytes follow, so a string must
  // stay within 65535 bytes for the two to agree.
  void str(const std::string& s) {
    u16(static_cast<uint16_t>(s.size()));
    raw(s);
  }
  // Call it just before writing the field, since the offset is the current end of the buffer.
  // Marking a name again replaces its earlier offset.
  void mark(const std::string& name) { marks[name] = bytes.size(); }
  // Both bytes must already exist: the index is not checked and the buffer does not grow.
  void patch16(size_t at, uint16_t v) {
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  // Low half first, as in u32: 0x00010002 at offset 10 leaves 02 00 01 00 in bytes 10 to 13.
  void patch32(size_t at, uint32_t v) {
    patch16(at, static_cast<uint16_t>(v));
    patch16(at + 2, static_cast<uint16_t>(v >> 16));
  }
  std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

class PdaWriter {
 public:
  explicit PdaWriter(uint32_t version) : v_(version) {}

  // The length counts the code bytes alone, not the three words before them: 5 bytes of code take
  // 4 + 4 + 6 + 5 = 19 bytes. An empty script ends after its zero length, so its a, b and c are
  // lost.
  void Script(PdaBytes& o, const PdaScript& s) const {
    o.raw("RCSL");
    o.u32(static_cast<uint32_t>(s.code.size()));
    if (s.code.empty()) return;
    o.u16(s.a);
    o.u16(s.b);
    o.u16(s.c);
    o.raw(s.code);
  }

  void ScriptTable(PdaBytes& o, const PdaScriptTable& t) const {
    if (v_ >= 264) o.u16(static_cast<uint16_t>(t.size()));
    // Before 264 there is no count, so exactly eight scripts go out: a table of 3 is padded with 5
    // empty ones, and entries past the eighth are dropped.
    for (size_t i = 0; i < (v_ >= 264 ? t.size() : 8); ++i) Script(o, i < t.size() ? t[i] : PdaScript{});
  }

  void Action(PdaBytes& o, const PdaAction& a) const {
    // This word and the constants opening the entries below come from no model field, so a
    // comparison of models cannot see them.
    o.u32(0xDEADBEEF);
    o.u16(a.a);
    o.u16(a.flags);
    o.u16(a.b);
    o.u16(a.c);
    o.str(a.s1);
    o.str(a.s2);
    o.u32(a.x);
    o.u32(a.y);
    o.u16(a.d);
    o.u16(static_cast<uint16_t>(a.entries.size()));
    for (const auto& e : a.entries) {
      o.u32(0x11111111);
      o.u16(e.e1);
      o.u16(e.e2);
      o.u16(e.e3);
      // Bit 15 of e3 chooses how the entry ends: 0x8006 is followed by a string, 3 by the single
      // word e4. The member not chosen is not written.
      if (e.e3 & 0x8000) {
        o.str(e.text);
      } else {
        o.u16(e.e4);
      }
    }
    if (v_ > 256) {
      o.u16(static_cast<uint16_t>(a.partB.size()));
      // The count is written even when it is 0, but k goes out only with at least one record, so a
      // k without records does not survive.
      if (!a.partB.empty()) {
        o.u16(a.k);
        for (const auto& b : a.partB) {
          o.u32(0x22222222);
          o.u16(b.v1);
          o.u16(b.v2);
          o.u16(b.v3);
          o.u32(b.v4);
        }
      }
    }
    if (v_ > 258) Script(o, a.script);
  }

  // No length is written for a control, so a reader has to know the layout of its type exactly to
  // find where the next one starts.
  void Control(PdaBytes& o, const PdaControl& c) const {
    o.u16(c.type);
    o.u32(c.attributes);
    for (uint16_t h : c.head) o.u16(h);
    if (v_ > 262) o.u16(c.head6);
    const auto& w = c.words;
    switch (c.type) {
      case 3:
      case 14:
        for (int i = 0; i < 8; ++i) o.u16(w[i]);
        Action(o, c.action);
        break;
      case 4:
      case 5:
        o.str(c.text);
        break;
      case 6:
        for (int i = 0; i < 3; ++i) o.u16(w[i]);
        break;
      case 7:
        // Bit 0 of attributes decides between a bitmap carried inline, with its id and size, and
        // one plain word.
        if (c.attributes & 1) {
          o.u16(c.bitmapId);
          o.u16(static_cast<uint16_t>(c.bitmap.size()));
          o.raw(c.bitmap);
        } else {
          o.u16(w[0]);
        }
        break;
      case 8:
        o.str(c.text);
        Action(o, c.action);
        break;
      case 9:
        o.u16(w[0]);
        o.u16(w[1]);
        break;
      case 10:
        o.u16(w[0]);
        o.u16(static_cast<uint16_t>(c.items.size()));
        for (const auto& item : c.items)
          for (uint16_t x : item.v) o.u16(x);
        Action(o, c.action);
        break;
      case 11:
        o.str(c.text);
        o.u16(w[0]);
        Action(o, c.action);
        break;
      case 12:
        o.str(c.text);
        for (int i = 0; i < 3; ++i) o.u16(w[i]);
        Action(o, c.action);
        break;
      case 13:
        o.u16(w[0]);
        break;
      case 15:
        for (int i = 0; i < 4; ++i) o.u16(w[i]);
        break;
      case 17:
        o.u16(w[0]);
        Script(o, c.script);
        if (v_ >= 273) Action(o, c.action);
        break;
      // Types without a case, such as 2 and 16, end after the head words.
      default:
        break;
    }
  }

  void Form(PdaBytes& o, const PdaForm& f) const {
    o.raw("FORM");
    for (uint16_t x : f.f) o.u16(x);
    if (v_ >= 259) ScriptTable(o, f.scripts);
    o.u32(static_cast<uint32_t>(f.controls.size()));
    for (const auto& c : f.controls) Control(o, c);
  }

  void Bar(PdaBytes& o, const PdaMenuBar& bar) const {
    o.raw("MBAR");
    // The id fills the low half only; the high half is fixed, so id 8000 (0x1F40) is written as
    // 0xABCD1F40.
    o.u32(0xABCD0000u | bar.id);
    o.u16(static_cast<uint16_t>(bar.menus.size()));
    for (const auto& m : bar.menus) {
      o.raw("MENU");
      o.str(m.title);
      o.u32(m.id);
      o.u16(m.editFlag);
      o.u16(static_cast<uint16_t>(m.items.size()));
      for (const auto& item : m.items) {
        o.raw("MITM");
        o.str(item.text);
        // The model keeps one byte of the shortcut but the file holds a string: 'N' is written as
        // "Nxtra", so a reader must take just the first character. A zero shortcut becomes an
        // empty string.
        o.str(item.shortcut ? std::string(1, static_cast<char>(item.shortcut)) + "xtra" : std::string());
        o.u32(0x55550000u | item.id);
        Action(o, item.action);
      }
    }
  }

  // The whole file for app (its version is v_).
  PdaBytes File(const PdaApplication& app) const {
    // The version comes from the writer, not from app.version, so the two must match for a re-read
    // model to compare equal. Apart from hasExtra, the model's has... flags are not consulted; the
    // version alone decides which parts appear.
    PdaBytes o;
    o.raw("LFAP");
    o.mark("version");
    o.u32(v_);
    o.u32(app.x48);
    o.str(app.name);
    o.u32(app.flags);
    o.u16(app.x46);
    if (v_ > 257) {
      o.u16(app.hasExtra ? 1 : 0);
      o.str(app.extra);
    }
    if (v_ > 259) {
      o.u16(app.x54);
      o.u16(app.x55);
      o.u16(app.x56);
    }
    if (v_ > 261) o.u16(app.x98);
    if (v_ > 271) o.u16(app.x57);
    o.mark("formCount");
    o.u32(static_cast<uint32_t>(app.forms.size()));
    o.mark("barCount");
    o.u32(static_cast<uint32_t>(app.bars.size()));
    o.mark("tableCount");
    o.u32(static_cast<uint32_t>(app.tables.size()));
    for (const auto& t : app.tables) {
      o.str(t.name);
      o.u32(t.h0);
      o.u16(t.h4);
      o.u32(t.h6);
      o.u16(t.h10);
      o.u16(static_cast<uint16_t>(t.fields.size()));
      for (int i = 0; i < 5; ++i) o.u32(0x33333333);
      for (const auto& f : t.fields) {
        // The name goes out whole, without a length prefix, so unused bytes at its end are part of
        // the file.
        o.bytes.insert(o.bytes.end(), f.name.begin(), f.name.end());
        o.u16(f.width);
        o.u8(f.letter);
        o.u8(f.decimals);
        o.u16(f.flags);
        o.u16(0x4444);
        o.u32(0x44444444);
      }
    }
    if (v_ > 260) {
      o.mark("stringCount");
      o.u16(static_cast<uint16_t>(app.strings.size()));
      for (const auto& s : app.strings) o.str(s);
    }
    if (v_ > 276) ScriptTable(o, app.scripts1);
    if (v_ > 277) ScriptTable(o, app.scripts2);
    o.mark("forms");
    for (const auto& f : app.forms) Form(o, f);
    o.mark("bars");
    for (const auto& b : app.bars) Bar(o, b);
    o.mark("end");
    if (v_ > 274) {
      o.mark("trailer");
      const size_t start = o.bytes.size();
      o.str(app.trailerText);
      o.u32(app.trailerValue);
      // The closing word counts the whole trailer including itself: a 12-byte text gives 2 + 12 +
      // 4 + 2 = 20. As it is the last word of the file, the trailer's start can be found by
      // counting back from the end.
      o.u16(static_cast<uint16_t>(o.bytes.size() + 2 - start));
    }
    return o;
  }

 private:
  uint32_t v_;
};

}  // namespace pdafixture
