/*
 * Turns menu bars into two byte layouts: a record with the items' actions, and a resource per bar
 * with geometry and texts. LayoutMenuBar alone decides what a resource contains, including the
 * standard edit items, which get no entry in the record. The resource's offsets are computed ahead
 * of the bytes they point to, so the order of the writes and the order of the sums must stay the
 * same. Running out of room is tested once, at the end.
 */
#include "menu_writer.h"

#include <algorithm>

#include "block_writer.h"

namespace lodeconduit {

namespace {

constexpr uint32_t kMenuTag = 0x4D454E55;  // 'MENU'
constexpr size_t kBarHeadSize = 32;
constexpr size_t kMenuEntrySize = 34;
constexpr size_t kItemEntrySize = 8;

struct StandardItem {
  uint16_t id;
  const char* text;
  char shortcut;
};

constexpr StandardItem kEditItems[] = {
    {300, "Undo", 'U'}, {301, "Cut", 'X'},       {302, "Copy", 'C'},     {303, "Paste", 'P'},
    {304, "Select All", 'S'}, {305, "-", 0}, {306, "Keyboard", 'K'}, {307, "Graffiti Help", 'G'},
};

}  // namespace

bool BuildMenuRecord(const std::vector<PdaMenuBar>& bars, BoundedWriter& w) {
  w.clear();
  size_t items = 0;
  for (const PdaMenuBar& bar : bars) {
    for (const PdaMenu& menu : bar.menus) items += menu.items.size();
  }
  w.u32be(kMenuTag);
  w.u16be(static_cast<uint16_t>(items));
  w.u16be(0);
  for (const PdaMenuBar& bar : bars) {
    for (const PdaMenu& menu : bar.menus) {
      for (const PdaMenuItem& item : menu.items) {
        w.u16be(item.id);
        // The entry size is known only after the action is encoded, so a zero holds its place. The
        // patched value also counts the id and the size field: a 10-byte action gives 14.
        const size_t sizeAt = w.size();
        w.u16be(0);
        BoundedWriter action = w.sub();
        WriteActionBlock(item.action, action);
        w.commit(action);
        w.patch16(sizeAt, static_cast<uint16_t>(action.size() + 4));
      }
    }
  }
  // The count was cut to 16 bits when written, so a larger total is refused here.
  return items <= 0xFFFF && !w.full();
}

std::vector<MenuLayout> LayoutMenuBar(const PdaMenuBar& bar, const TextWidths& widths) {
  std::vector<MenuLayout> menus;
  int titleLeft = 4;
  for (const PdaMenu& menu : bar.menus) {
    MenuLayout m;
    m.title = menu.title;
    for (const PdaMenuItem& item : menu.items) m.items.push_back({item.id, item.shortcut, item.text});
    if (menu.editFlag != 0) {
      for (const StandardItem& s : kEditItems) m.items.push_back({s.id, static_cast<uint8_t>(s.shortcut), s.text});
    }
    m.titleLeft = titleLeft;
    m.titleWidth = widths.Width(m.title) + 10;
    titleLeft += m.titleWidth;
    for (const MenuItemLayout& item : m.items) {
      m.width = std::max(m.width, widths.Width(item.text) + 9 + (item.shortcut != 0 ? 36 : 0));
      m.height += item.text == "-" ? 5 : 11;
    }
    // A title at 4 with a menu 60 wide ends at 64, so the menu starts at 6. A title at 120 would
    // reach 180, so the menu moves to 98 and ends at 158. A menu wider than 158 comes out
    // negative, which the next line raises to 0.
    m.left = m.titleLeft + m.width > 156 ? 158 - m.width : m.titleLeft + 2;
    m.left = std::max(m.left, 0);
    menus.push_back(std::move(m));
  }
  return menus;
}

bool BuildMenuBarResource(const PdaMenuBar& bar, const TextWidths& widths, BoundedWriter& w) {
  const std::vector<MenuLayout> menus = LayoutMenuBar(bar, widths);
  size_t items = 0;
  for (const MenuLayout& m : menus) items += m.items.size();
  w.clear();
  w.zeros(20);
  w.u16be(0xFFFF);
  w.zeros(4);
  w.u16be(static_cast<uint16_t>(menus.size()));
  w.zeros(4);
  // One menu with two items puts the item entries at 32 + 34 = 66 and the texts at 66 + 16 = 82.
  const size_t itemsAt = kBarHeadSize + kMenuEntrySize * menus.size();
  size_t text = itemsAt + kItemEntrySize * items;
  size_t item = itemsAt;
  for (const MenuLayout& m : menus) {
    w.zeros(4);
    w.u16be(static_cast<uint16_t>(m.left));
    w.u16be(14);
    w.u16be(static_cast<uint16_t>(m.width));
    w.u16be(static_cast<uint16_t>(m.height));
    w.zeros(4);
    w.u16be(static_cast<uint16_t>(m.titleLeft));
    w.u16be(0);
    w.u16be(static_cast<uint16_t>(m.titleWidth));
    w.u16be(12);
    w.u32be(static_cast<uint32_t>(text));
    w.u16be(static_cast<uint16_t>(m.items.size()));
    w.u32be(static_cast<uint32_t>(item));
    text += m.title.size() + 1;
    for (const MenuItemLayout& i : m.items) text += i.text.size() + 1;
    item += kItemEntrySize * m.items.size();
  }
  // Walks the texts a second time, now for the item entries. Each title is stepped over first
  // because it precedes its items' texts: a title "File" at 82 puts the first item's text at 87.
  text = itemsAt + kItemEntrySize * items;
  for (const MenuLayout& m : menus) {
    text += m.title.size() + 1;
    for (const MenuItemLayout& i : m.items) {
      w.u16be(i.id);
      w.u8(i.shortcut);
      w.u8(0);
      w.u32be(static_cast<uint32_t>(text));
      text += i.text.size() + 1;
    }
  }
  for (const MenuLayout& m : menus) {
    w.cstr(m.title);
    for (const MenuItemLayout& i : m.items) w.cstr(i.text);
  }
  return !w.full();
}

}  // namespace lodeconduit
