// Sample applications for the installer's tests and benchmark: every
// control type, tables, strings, scripts, menus with and without the edit
// items, holding exactly what a file of the given version can carry (so a
// written and re-read sample compares equal).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pda_model.h"

namespace pdafixture {

using namespace lodeconduit;

// Contents follow from the seed, so a mix-up between scripts shows: seed 40 and length 3 give code
// 40, 41, 42 and c 0x1228. Code bytes wrap at 256.
inline PdaScript SampleScript(uint16_t seed, size_t length) {
  PdaScript s;
  s.a = seed;
  s.b = static_cast<uint16_t>(seed + 1);
  s.c = static_cast<uint16_t>(0x1200 + seed);
  for (size_t i = 0; i < length; ++i) s.code.push_back(static_cast<uint8_t>(seed + i));
  return s;
}

// A table of `count` scripts (8 for files before 264, which have no count);
// every third one empty.
inline PdaScriptTable SampleScripts(uint32_t v, uint16_t seed, size_t count = 3) {
  // The writer pads old tables to eight, so a shorter sample would not equal its re-read copy.
  if (v < 264) count = 8;
  PdaScriptTable t;
  for (size_t i = 0; i < count; ++i) {
    // Indexes 1, 4 and 7 are empty and the others hold 3 + i bytes, so neighbours differ in length
    // and a reader that slips by one slot is noticed.
    t.push_back(i % 3 == 1 ? PdaScript{} : SampleScript(static_cast<uint16_t>(seed + i), 3 + i));
  }
  return t;
}

// Builds an action with one entry of each form, numeric and text. partA changes nothing but bit 1
// of flags.
inline PdaAction SampleAction(uint32_t v, uint16_t seed, bool partA = true) {
  PdaAction a;
  a.a = seed;
  a.flags = partA ? 0x0003 : 0x0001;
  a.b = static_cast<uint16_t>(seed + 2);
  a.c = static_cast<uint16_t>(seed + 3);
  a.s1 = "go" + std::to_string(seed);
  a.s2 = "back";
  a.x = 0x01020304u + seed;
  a.y = 0x0A0B0C0Du;
  a.d = static_cast<uint16_t>(seed + 4);
  PdaActionEntry number;
  number.e1 = 1;
  number.e2 = 2;
  number.e3 = 3;
  number.e4 = static_cast<uint16_t>(seed);
  PdaActionEntry text;
  text.e1 = 4;
  text.e2 = 5;
  // Bit 15 makes the writer store text instead of e4, so e4 is left at its default here.
  text.e3 = 0x8006;
  text.text = "field" + std::to_string(seed);
  a.entries = {number, text};
  // These limits repeat the writer's: a part set for a version that does not carry it would be
  // missing after re-reading.
  if (v > 256) {
    a.k = 7;
    a.partB = {{1, 2, 3, 0x10000004u}, {5, 6, 7, 8}};
  }
  if (v > 258) a.script = SampleScript(seed, 5);
  return a;
}

inline PdaControl SampleControl(uint32_t v, uint16_t type, uint16_t seed) {
  PdaControl c;
  c.type = type;
  c.attributes = 0x00010000u | seed;
  // Bit 0 would switch a type 7 control to its inline bitmap form, and an odd seed would set it.
  // BitmapControl sets it again on purpose.
  c.attributes &= ~1u;
  c.head = {static_cast<uint16_t>(10 + seed), 20, 30, 40, 50};
  if (v > 262) c.head6 = 60;
  for (size_t i = 0; i < c.words.size(); ++i) c.words[i] = static_cast<uint16_t>(100 * type + i);
  // Clears the words from index used on, because the writer leaves them out for this type. Type 12
  // keeps 1200, 1201 and 1202 and has the rest zeroed; types 3 and 14 skip this, as eight words
  // are written for them.
  auto words = [&c](size_t used) {
    for (size_t i = used; i < c.words.size(); ++i) c.words[i] = 0;
  };
  switch (type) {
    case 2:
    case 16:
      words(0);
      break;
    case 3:
    case 14:
      c.hasAction = true;
      c.action = SampleAction(v, seed);
      break;
    case 4:
    case 5:
      words(0);
      c.text = "Label " + std::to_string(seed);
      break;
    case 6:
      words(3);
      break;
    case 7:
      words(1);
      break;
    case 8:
      words(0);
      c.text = "Push";
      c.hasAction = true;
      c.action = SampleAction(v, seed, false);
      break;
    case 9:
      words(2);
      break;
    case 10:
      words(1);
      c.items = {{{1, 2, 3, 4, 5, 6}}, {{7, 8, 9, 10, 11, 12}}, {{13, 14, 15, 16, 17, 18}}};
      c.hasAction = true;
      c.action = SampleAction(v, seed);
      break;
    case 11:
      words(1);
      c.text = "Odd";
      c.hasAction = true;
      c.action = SampleAction(v, seed);
      break;
    case 12:
      words(3);
      c.text = "Even";
      c.hasAction = true;
      c.action = SampleAction(v, seed);
      break;
    case 13:
      words(1);
      break;
    case 15:
      words(4);
      break;
    case 17:
      words(1);
      c.script = SampleScript(seed, 7);
      // Type 17 carries an action from 273 on, so hasAction must stay unset for older versions.
      if (v >= 273) {
        c.hasAction = true;
        c.action = SampleAction(v, seed);
      }
      break;
  }
  return c;
}

inline PdaControl BitmapControl(uint32_t v, uint16_t id, std::vector<uint8_t> bitmap) {
  PdaControl c = SampleControl(v, 7, id);
  c.attributes |= 1;
  // SampleControl left 700 in the first word, which the bitmap form does not write, so it has to
  // go for the comparison to hold.
  c.words = {};
  c.bitmapId = id;
  c.bitmap = std::move(bitmap);
  return c;
}

inline PdaField SampleField(const char* name, uint16_t width, char letter) {
  PdaField f;
  // Copies the characters without their terminator. The name must fit the field's array, as
  // nothing checks its length.
  std::memcpy(f.name.data(), name, std::strlen(name));
  f.width = width;
  f.letter = static_cast<uint8_t>(letter);
  f.decimals = letter == 'F' ? 2 : 0;
  f.flags = 1;
  return f;
}

inline PdaForm SampleForm(uint32_t v, uint16_t seed) {
  PdaForm f;
  f.f = {static_cast<uint16_t>(seed), 160, 161, 162};
  if (v >= 259) {
    f.hasScripts = true;
    f.scripts = SampleScripts(v, seed);
  }
  // Covers types 2 to 17 once, including those with no body. With the bitmap control added below,
  // both forms of type 7 occur and a form has 17 controls.
  for (uint16_t type = 2; type <= 17; ++type) f.controls.push_back(SampleControl(v, type, seed));
  f.controls.push_back(BitmapControl(v, static_cast<uint16_t>(1000 + seed), {0x00, 0x10, 0x00, 0x10, 0xAA, 0x55}));
  return f;
}

inline PdaMenuItem SampleItem(uint32_t v, const char* text, char shortcut, uint16_t id) {
  PdaMenuItem item;
  item.text = text;
  item.shortcut = static_cast<uint8_t>(shortcut);
  item.id = id;
  item.action = SampleAction(v, id);
  return item;
}

// The three menus cover different cases: items with and without shortcuts, a menu with editFlag
// set and no items, and one with a single item.
inline PdaMenuBar SampleBar(uint32_t v, uint16_t id) {
  PdaMenuBar bar;
  bar.id = id;
  PdaMenu record;
  record.title = "Record";
  record.id = 0x70000001;
  record.items = {SampleItem(v, "New", 'N', 1001), SampleItem(v, "-", 0, 1002), SampleItem(v, "Delete", 'D', 1003)};
  PdaMenu edit;
  edit.title = "Edit";
  edit.editFlag = 1;
  PdaMenu options;
  options.title = "Options";
  options.items = {SampleItem(v, "About Stock", 0, 1010)};
  bar.menus = {record, edit, options};
  return bar;
}

// An application using every part a file of version v carries.
inline PdaApplication SampleApplication(uint32_t v) {
  PdaApplication app;
  app.version = v;
  app.x48 = 0x12345678;
  app.name = "Stock Count";
  app.flags = 0x00010402;
  app.x46 = 0x4646;
  // The version limits from here on must stay in step with those in PdaWriter::File, or samples
  // stop matching their files.
  if (v > 257) {
    app.hasExtra = true;
    app.extra = "Extra";
  }
  if (v > 259) {
    app.x54 = 0x0154;
    app.x55 = 0x0155;
    app.x56 = 0x0156;
  }
  if (v > 261) app.x98 = 0x9898;
  if (v > 271) app.x57 = 0x0157;
  PdaTable items;
  items.name = "C:\\Data\\Item List.mdb";
  items.h0 = 1;
  items.h4 = 2;
  items.h6 = 3;
  items.h10 = 4;
  items.fields = {SampleField("Item_Number", 20, 'C'), SampleField("Price", 10, 'F')};
  PdaTable counts;
  counts.name = "Counts";
  counts.fields = {SampleField("Qty", 8, 'N')};
  app.tables = {items, counts};
  if (v > 260) {
    app.hasStrings = true;
    // The empty string in the middle checks that a zero length does not end the list early.
    app.strings = {"one", "", "three"};
  }
  if (v > 276) {
    app.hasScripts1 = true;
    app.scripts1 = SampleScripts(v, 40);
  }
  if (v > 277) {
    app.hasScripts2 = true;
    // The count of 2 is kept because this part needs a version above 277, where tables carry their
    // own count.
    app.scripts2 = SampleScripts(v, 50, 2);
  }
  if (v > 274) {
    app.hasTrailer = true;
    app.trailerText = "Trailer text";
    app.trailerValue = 0xCAFEF00D;
  }
  app.forms = {SampleForm(v, 1), SampleForm(v, 2)};
  app.bars = {SampleBar(v, 8000), SampleBar(v, 8001)};
  return app;
}

// Versions that switch every versioned part on at least once.
inline const std::vector<uint32_t>& SampleVersions() {
  // 54 lies below every limit; 259 adds form scripts; 263 adds the string list and head6 but still
  // has eight-slot script tables; 264 brings counted ones; 273 adds x57 and the type 17 action;
  // 275 the trailer; 278 both application script tables.
  static const std::vector<uint32_t> versions = {54, 259, 263, 264, 273, 275, 278};
  return versions;
}

}  // namespace pdafixture
