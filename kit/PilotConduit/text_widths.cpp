/*
 * Measures text by adding one table advance per byte and supplies the shared default table. With
 * that table "Hi" is 8 + 3 = 11 pixels, and empty text is 0.
 */
#include "text_widths.h"

namespace lodeconduit {

int TableTextWidths::Width(std::string_view text) const {
  int width = 0;
  // Where char is signed, byte 0xE9 would be a negative index without the cast.
  for (char c : text) width += advances_[static_cast<uint8_t>(c)];
  return width;
}

namespace {

// Advances of 0x20..0x7F.
constexpr uint8_t kPrintable[96] = {
    3, 4, 5, 7, 7, 9, 8, 3, 4, 4, 5, 8, 4, 4, 4, 3,   // 0x20
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 4, 4, 8, 8, 8, 5,   // 0x30
    9, 7, 7, 7, 8, 6, 6, 8, 8, 4, 4, 7, 6, 9, 8, 8,   // 0x40
    7, 8, 7, 7, 6, 8, 7, 10, 7, 7, 7, 4, 3, 4, 8, 5,  // 0x50
    5, 6, 7, 6, 7, 6, 4, 7, 7, 3, 3, 6, 3, 10, 7, 6,  // 0x60
    7, 7, 5, 6, 5, 7, 6, 9, 6, 6, 6, 7, 3, 7, 8, 6,   // 0x70
};

constexpr std::array<uint8_t, 256> MakeDefaultAdvances() {
  std::array<uint8_t, 256> a{};
  for (int i = 0x20; i < 0x80; ++i) a[i] = kPrintable[i - 0x20];
  for (int i = 0x80; i < 0x100; ++i) a[i] = 6;
  return a;
}

}  // namespace

const TextWidths& DefaultTextWidths() {
  static const TableTextWidths widths(MakeDefaultAdvances());
  return widths;
}

}  // namespace lodeconduit
