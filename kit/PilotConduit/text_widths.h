// Widths of menu texts in handheld pixels, for laying out menu bars on the
// desktop. No font is loaded (the HotSync host has no display): a width is
// the sum of one advance per byte, without kerning.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lodeconduit {

class TextWidths {
 public:
  virtual ~TextWidths() = default;
  // Width of text (Windows-1252 bytes) in pixels.
  virtual int Width(std::string_view text) const = 0;
};

// Widths from a table of 256 advances, one per byte value.
class TableTextWidths : public TextWidths {
 public:
  explicit TableTextWidths(const std::array<uint8_t, 256>& advances) : advances_(advances) {}
  int Width(std::string_view text) const override;

 private:
  std::array<uint8_t, 256> advances_;
};

// The handheld menu font's advances: a bold oblique sans face in an 11-pixel
// cell; control characters 0, bytes 0x80 and up 6. A static object.
const TextWidths& DefaultTextWidths();

}  // namespace lodeconduit
