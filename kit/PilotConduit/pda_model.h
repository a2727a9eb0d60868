// A forms application as read from the designer's application file (.PDA):
// every value the installer writes to the handheld, in read order.
//
// Texts are bytes as stored (Windows-1252), without terminators. Numbers keep
// the width they have in the file; the writers cut them where the handheld
// layout is narrower.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lodeconduit {

constexpr uint32_t kPdaSignature = 0x4C464150;  // 'LFAP', bytes L F A P
constexpr uint32_t kPdaMinVersion = 54;         // older files are refused

// A script: three values and its code bytes; an empty code is no script.
struct PdaScript {
  uint16_t a = 0;
  uint16_t b = 0;
  uint16_t c = 0;
  std::vector<uint8_t> code;
  bool operator==(const PdaScript&) const = default;
};

using PdaScriptTable = std::vector<PdaScript>;

// One entry of an action block: e4 is a number, or, when e3 has bit 0x8000,
// the entry carries a text instead.
struct PdaActionEntry {
  uint16_t e1 = 0;
  uint16_t e2 = 0;
  uint16_t e3 = 0;
  uint16_t e4 = 0;
  std::string text;
  bool HasText() const { return (e3 & 0x8000) != 0; }
  bool operator==(const PdaActionEntry&) const = default;
};

struct PdaActionPartB {
  uint16_t v1 = 0;
  uint16_t v2 = 0;
  uint16_t v3 = 0;
  uint32_t v4 = 0;
  bool operator==(const PdaActionPartB&) const = default;
};

// The action of a control or a menu item.
struct PdaAction {
  uint16_t a = 0;
  uint16_t flags = 0;  // bit 1: part A (s1, s2, x, y) is written
  uint16_t b = 0;
  uint16_t c = 0;
  std::string s1;
  std::string s2;
  uint32_t x = 0;
  uint32_t y = 0;
  uint16_t d = 0;
  std::vector<PdaActionEntry> entries;
  uint16_t k = 0;                      // with a non-empty part B only
  std::vector<PdaActionPartB> partB;   // files of version > 256
  PdaScript script;                    // files of version > 258
  bool operator==(const PdaAction&) const = default;
};

struct PdaField {
  std::array<uint8_t, 32> name{};  // as stored, not necessarily terminated
  uint16_t width = 0;
  uint8_t letter = 0;
  uint8_t decimals = 0;
  uint16_t flags = 0;
  bool operator==(const PdaField&) const = default;
};

struct PdaTable {
  std::string name;  // the table's file name; the handheld name is made from it
  uint32_t h0 = 0;
  uint16_t h4 = 0;
  uint32_t h6 = 0;
  uint16_t h10 = 0;
  std::vector<PdaField> fields;
  bool operator==(const PdaTable&) const = default;
};

// One row of a list control (type 10), in read order.
struct PdaListItem {
  std::array<uint16_t, 6> v{};
  bool operator==(const PdaListItem&) const = default;
};

// A control of a form. `words` holds the type's u16 values in read order;
// which of text, items, action, script and bitmap are used depends on the
// type (see form_writer.h).
struct PdaControl {
  uint16_t type = 0;          // 2..17
  uint32_t attributes = 0;
  std::array<uint16_t, 5> head{};
  uint16_t head6 = 0;         // files of version > 262
  std::array<uint16_t, 8> words{};
  std::string text;
  std::vector<PdaListItem> items;
  bool hasAction = false;
  PdaAction action;
  PdaScript script;           // type 17
  uint16_t bitmapId = 0;      // type 7 with attribute bit 0
  std::vector<uint8_t> bitmap;
  bool HasBitmap() const { return type == 7 && (attributes & 1) != 0; }
  bool operator==(const PdaControl&) const = default;
};

struct PdaForm {
  std::array<uint16_t, 4> f{};  // f1..f4 in read order
  bool hasScripts = false;      // files of version >= 259
  PdaScriptTable scripts;
  std::vector<PdaControl> controls;
  bool operator==(const PdaForm&) const = default;
};

struct PdaMenuItem {
  std::string text;
  uint8_t shortcut = 0;  // 0: none
  uint16_t id = 0;
  PdaAction action;
  bool operator==(const PdaMenuItem&) const = default;
};

struct PdaMenu {
  std::string title;
  uint32_t id = 0;        // read, not written
  uint16_t editFlag = 0;  // non-zero: the standard edit items follow
  std::vector<PdaMenuItem> items;
  bool operator==(const PdaMenu&) const = default;
};

struct PdaMenuBar {
  uint16_t id = 0;
  std::vector<PdaMenu> menus;
  bool operator==(const PdaMenuBar&) const = default;
};

struct PdaApplication {
  uint32_t version = 0;
  uint32_t x48 = 0;
  std::string name;
  uint32_t flags = 0;  // bit 0x400: tables use the creator 'QLQE'
  uint16_t x46 = 0;
  bool hasExtra = false;  // files of version > 257
  std::string extra;
  uint16_t x54 = 0;
  uint16_t x55 = 0;
  uint16_t x56 = 0;
  uint16_t x98 = 0;
  uint16_t x57 = 0;
  std::vector<PdaTable> tables;
  bool hasStrings = false;  // files of version > 260
  std::vector<std::string> strings;
  bool hasScripts1 = false;  // files of version > 276
  PdaScriptTable scripts1;
  bool hasScripts2 = false;  // files of version > 277
  PdaScriptTable scripts2;
  bool hasTrailer = false;   // files of version > 274
  std::string trailerText;
  uint32_t trailerValue = 0;
  std::vector<PdaForm> forms;
  std::vector<PdaMenuBar> bars;
  bool operator==(const PdaApplication&) const = default;
};

}  // namespace lodeconduit
