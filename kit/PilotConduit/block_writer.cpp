/*
 * Encodes scripts, script tables and menu actions as self-contained blocks. Each writer builds its
 * block in a sub-writer over the remaining room, so offsets and even padding count from the
 * block's own start, and commits it as a whole. A block that does not fit adds nothing to the
 * caller's size but marks its writer full, and nested blocks pass that up through their own
 * commits.
 */
#include "block_writer.h"

namespace lodeconduit {

size_t ScriptBlockSize(const PdaScript& script) {
  if (script.code.empty()) return 0;
  // Must agree with WriteScriptBlock: 5 code bytes give 13, rounded up to 14, and 6 give 14.
  return (8 + script.code.size() + 1) & ~size_t{1};
}

void WriteScriptBlock(const PdaScript& script, BoundedWriter& w) {
  if (script.code.empty()) return;
  BoundedWriter s = w.sub();
  s.u16be(8);
  s.u16be(script.a);
  s.u16be(script.b);
  s.u8(static_cast<uint8_t>(script.c));
  s.u8(0);
  s.bytes(script.code.data(), script.code.size());
  s.pad_even();
  w.commit(s);
}

void WriteScriptTable(const PdaScriptTable& table, BoundedWriter& w) {
  BoundedWriter t = w.sub();
  t.u16be(static_cast<uint16_t>(table.size()));
  t.zeros(2 * table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    // An empty script keeps its zero offset. Three scripts with 5, 0 and 5 code bytes get offsets
    // 8, 0 and 22: 8 bytes of table head, then a 14-byte block.
    if (table[i].code.empty()) continue;
    t.patch16(2 + 2 * i, static_cast<uint16_t>(t.size()));
    WriteScriptBlock(table[i], t);
  }
  w.commit(t);
}

void WriteActionBlock(const PdaAction& action, BoundedWriter& w) {
  BoundedWriter b = w.sub();
  b.u16be(action.a);
  b.u16be(action.b);
  b.u16be(action.c);
  b.u16be(action.d);
  b.u16be(static_cast<uint16_t>(action.entries.size()));
  b.u16be(action.flags);
  b.zeros(14);  // the three part offsets, then reserved
  const size_t entries = b.size();
  for (const PdaActionEntry& e : action.entries) {
    b.u16be(e.e1);
    b.u16be(e.e2);
    b.u16be(e.e3);
    // This word holds either e4 or, for an entry with text, the text's offset, which is patched
    // once the text is placed.
    b.u16be(e.HasText() ? 0 : e.e4);
    b.zeros(8);
  }
  for (size_t i = 0; i < action.entries.size(); ++i) {
    if (!action.entries[i].HasText()) continue;
    b.patch16(entries + 16 * i + 6, static_cast<uint16_t>(b.size()));
    b.cstr(action.entries[i].text);
  }
  if (action.flags & 0x0002) {
    b.pad_even();
    b.patch16(12, static_cast<uint16_t>(b.size()));
    b.u16be(12);
    // Both offsets count from the start of part A, whose own head is 12 bytes. With s1 "AB" the
    // second string is at 12 + 2 + 1 = 15.
    b.u16be(static_cast<uint16_t>(12 + action.s1.size() + 1));
    b.u32be(action.x);
    b.u32be(action.y);
    b.cstr(action.s1);
    b.cstr(action.s2);
  }
  if (!action.partB.empty()) {
    b.pad_even();
    b.patch16(14, static_cast<uint16_t>(b.size()));
    b.u16be(static_cast<uint16_t>(action.partB.size()));
    b.u16be(action.k);
    for (const PdaActionPartB& p : action.partB) {
      b.u16be(p.v1);
      b.u16be(p.v2);
      b.u16be(p.v3);
      b.u32be(p.v4);
    }
  }
  if (!action.script.code.empty()) {
    b.pad_even();
    b.patch16(16, static_cast<uint16_t>(b.size()));
    WriteScriptBlock(action.script, b);
  }
  // Blocks sit back to back in the menu record: keep the next one even.
  b.pad_even();
  w.commit(b);
}

}  // namespace lodeconduit
