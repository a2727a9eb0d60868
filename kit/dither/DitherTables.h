#pragma once
// Constant tables of the ditherers: the grey level lists with their
// quantisation tables, and the Palm OS 8-bit system palette.
//
// Everything here is constexpr, so the module holds no objects that need
// construction or destruction when it is loaded and unloaded.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// ---- Grey levels ---------------------------------------------------------

inline constexpr std::array<std::uint8_t, 4> kGreyLevels2 = {0, 85, 170, 255};

// 67, 155 and 242 rather than the evenly spaced 68, 153 and 238.
inline constexpr std::array<std::uint8_t, 16> kGreyLevels4 = {
    0, 17, 34, 51, 67, 85, 102, 119, 136, 155, 170, 187, 203, 219, 242, 255};

inline constexpr std::array<std::uint8_t, 32> kGreyLevels5 = {
    0,   9,   18,  25,  32,  40,  48,  56,  64,  72,  80,  88,  96,  104, 112, 120,
    128, 136, 144, 152, 160, 169, 178, 187, 195, 203, 211, 219, 228, 239, 247, 255};

constexpr std::array<std::uint8_t, 64> MakeGreyLevels6() {
  std::array<std::uint8_t, 64> levels{0, 5, 9, 14, 19, 23};
  for (std::size_t i = 6; i < levels.size(); ++i) {
    levels[i] = static_cast<std::uint8_t>(27 + 4 * (i - 6));
  }
  return levels;
}
inline constexpr std::array<std::uint8_t, 64> kGreyLevels6 = MakeGreyLevels6();
static_assert(kGreyLevels6[63] == 255);

// For each value v in 0..255: the nearest level (of two equally near levels
// the lower one), the error v - level, and whether the distance exceeds 5
// (such values get noise added by the grey ditherer).
struct GreyQuantTable {
  std::array<std::uint8_t, 256> level{};
  std::array<std::int8_t, 256> error{};
  std::array<bool, 256> noisy{};
};

template <std::size_t N>
constexpr GreyQuantTable MakeGreyQuantTable(const std::array<std::uint8_t, N>& levels) {
  GreyQuantTable t;
  for (int v = 0; v < 256; ++v) {
    int best = levels[0];
    int bestDistance = v > best ? v - best : best - v;
    for (std::size_t i = 1; i < N; ++i) {
      const int d = v > levels[i] ? v - levels[i] : levels[i] - v;
      if (d < bestDistance) {
        best = levels[i];
        bestDistance = d;
      }
    }
    t.level[v] = static_cast<std::uint8_t>(best);
    t.error[v] = static_cast<std::int8_t>(v - best);
    t.noisy[v] = bestDistance > 5;
  }
  return t;
}

inline constexpr GreyQuantTable kGreyQuant2 = MakeGreyQuantTable(kGreyLevels2);
inline constexpr GreyQuantTable kGreyQuant4 = MakeGreyQuantTable(kGreyLevels4);
inline constexpr GreyQuantTable kGreyQuant5 = MakeGreyQuantTable(kGreyLevels5);
inline constexpr GreyQuantTable kGreyQuant6 = MakeGreyQuantTable(kGreyLevels6);

// The quantisation table for 2, 4, 5 or 6 bits per pixel; null for any other.
constexpr const GreyQuantTable* GreyQuantFor(int bits) {
  switch (bits) {
    case 2: return &kGreyQuant2;
    case 4: return &kGreyQuant4;
    case 5: return &kGreyQuant5;
    case 6: return &kGreyQuant6;
    default: return nullptr;
  }
}

// ---- Palm OS 8-bit system palette ---------------------------------------

// A palette colour as 0xRRGGBB and its Palm palette index.
struct PalmPaletteEntry {
  std::uint32_t rgb;
  std::uint8_t index;
};

constexpr int PalmRed(std::uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
constexpr int PalmGreen(std::uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
constexpr int PalmBlue(std::uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

inline constexpr std::size_t kPalmPaletteSize = 231;

constexpr std::array<PalmPaletteEntry, kPalmPaletteSize> MakePalmPaletteMap() {
  // Channel step L = 0..5 stands for FF, CC, 99, 66, 33, 00.
  constexpr std::uint32_t kStep[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
  std::array<PalmPaletteEntry, kPalmPaletteSize> map{};
  std::size_t n = 0;
  for (int lr = 0; lr < 6; ++lr) {
    for (int lg = 0; lg < 6; ++lg) {
      for (int lb = 0; lb < 6; ++lb) {
        int index = lb <= 2 ? 18 * lr + 6 * lb + lg : 108 + 18 * lr + 6 * (lb - 3) + lg;
        if (lr == 5 && lg == 5 && lb == 5) index = 255;  // black
        map[n++] = {(kStep[lr] << 16) | (kStep[lg] << 8) | kStep[lb],
                    static_cast<std::uint8_t>(index)};
      }
    }
  }
  constexpr std::uint32_t kGreys[10] = {0x11, 0x22, 0x44, 0x55, 0x77,
                                        0x88, 0xAA, 0xBB, 0xDD, 0xEE};
  for (int i = 0; i < 10; ++i) {
    map[n++] = {kGreys[i] * 0x010101u, static_cast<std::uint8_t>(215 + i)};
  }
  map[n++] = {0xC0C0C0, 225};
  map[n++] = {0x800000, 226};
  map[n++] = {0x800080, 227};
  map[n++] = {0x008000, 228};
  map[n++] = {0x008080, 229};
  std::sort(map.begin(), map.end(),
            [](const PalmPaletteEntry& a, const PalmPaletteEntry& b) { return a.rgb < b.rgb; });
  return map;
}

// The 231 colours of the palette in ascending order of 0xRRGGBB.
inline constexpr std::array<PalmPaletteEntry, kPalmPaletteSize> PalmPaletteMap =
    MakePalmPaletteMap();

constexpr bool PalmPaletteIsValid() {
  std::array<bool, 256> seen{};
  for (std::size_t i = 0; i < PalmPaletteMap.size(); ++i) {
    if (seen[PalmPaletteMap[i].index]) return false;
    seen[PalmPaletteMap[i].index] = true;
    if (i > 0 && PalmPaletteMap[i - 1].rgb >= PalmPaletteMap[i].rgb) return false;
  }
  return true;
}
static_assert(PalmPaletteMap.size() == 231);
static_assert(PalmPaletteIsValid(), "palette indices must be distinct, colours ascending");
static_assert(PalmPaletteMap.front().rgb == 0x000000 && PalmPaletteMap.front().index == 255);
static_assert(PalmPaletteMap.back().rgb == 0xFFFFFF && PalmPaletteMap.back().index == 0);
