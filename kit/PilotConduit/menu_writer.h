// The menus of a forms application: the 'MENU' record (every menu item's
// action, for the runtime) and one 'MBAR' resource per menu bar (the Palm
// OS menu bar layout, offsets in place of pointers, geometry measured here).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bounded_writer.h"
#include "pda_model.h"
#include "text_widths.h"

namespace lodeconduit {

// Builds the 'MENU' record at the start of w (cleared first): the item count
// of all bars, then per item its id, its entry size and its action block.
// False when it does not fit.
bool BuildMenuRecord(const std::vector<PdaMenuBar>& bars, BoundedWriter& w);

struct MenuItemLayout {
  uint16_t id = 0;
  uint8_t shortcut = 0;
  std::string text;
};

struct MenuLayout {
  int left = 0;
  int width = 0;
  int height = 0;
  int titleLeft = 0;
  int titleWidth = 0;
  std::string title;
  std::vector<MenuItemLayout> items;  // with the standard edit items appended
};

// Places the menus of bar: titles from x = 4 side by side (text width + 10);
// a menu is as wide as its widest item (text width + 9, + 36 with a
// shortcut), 5 high per "-" and 11 per other item, and starts 2 right of its
// title unless it would pass x = 156, then it ends at 158 (never below 0).
// Menus with the edit flag get the items 300..307 (Undo .. Graffiti Help).
std::vector<MenuLayout> LayoutMenuBar(const PdaMenuBar& bar, const TextWidths& widths);

// Builds the 'MBAR' resource of bar at the start of w (cleared first): a
// 32-byte head, 34 bytes per menu, 8 per item, then per menu its title and
// its items' texts, NUL-terminated. False when it does not fit.
bool BuildMenuBarResource(const PdaMenuBar& bar, const TextWidths& widths, BoundedWriter& w);

}  // namespace lodeconduit
