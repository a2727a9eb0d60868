#include "ColourDither.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// Above every distance the formula can give (at most 765 + 255).
constexpr int kNoDistance = 1021;

// The nearest of the entries at `positions` (ascending), as
// nearest_palette_entry defines it; (r, g, b) is not black.
template <typename Positions>
PaletteMatch NearestAmong(const PalmPaletteEntry* palette, const Positions& positions, int r,
                          int g, int b) {
  const int s = r + g + b;
  int best = kNoDistance;
  int chosen = 0;
  for (const int i : positions) {
    const std::uint32_t rgb = palette[i].rgb;
    const int dr = std::abs(PalmRed(rgb) - r);
    const int dg = std::abs(PalmGreen(rgb) - g);
    const int db = std::abs(PalmBlue(rgb) - b);
    const int plain = dr + dg + db;
    if (plain >= best) continue;
    // plain + u / s < best  <=>  u < (best - plain) * s, without dividing.
    const int u = b * db + g * dg + r * dr;
    if (u >= (best - plain) * s) continue;
    best = plain + u / s;
    chosen = i;
    if (best == 0) break;
  }
  return {palette[chosen].index, palette[chosen].rgb};
}

// Positions 0 .. count - 1.
struct AllPositions {
  int count;
  struct Iterator {
    int i;
    int operator*() const { return i; }
    Iterator& operator++() {
      ++i;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return i != o.i; }
  };
  Iterator begin() const { return {0}; }
  Iterator end() const { return {count}; }
};

struct Span {
  const std::uint8_t* first;
  const std::uint8_t* last;
  const std::uint8_t* begin() const { return first; }
  const std::uint8_t* end() const { return last; }
};

// The distances from an entry's channel value to the nearest and farthest
// value of [low, high].
void ChannelRange(int value, int low, int high, int& nearest, int& farthest) {
  nearest = value < low ? low - value : value > high ? value - high : 0;
  farthest = std::max(std::abs(value - low), std::abs(value - high));
}

}  // namespace

PaletteMatch nearest_palette_entry(const PalmPaletteEntry* palette, int count, int r, int g,
                                   int b) {
  if (r == 0 && g == 0 && b == 0) return {255, 0};
  return NearestAmong(palette, AllPositions{count}, r, g, b);
}

PaletteSearch::PaletteSearch(const PalmPaletteEntry* palette, int count)
    : palette_(palette),
      count_(count),
      cellSize_(kCells, kUnbuilt),
      cellEntries_(static_cast<std::size_t>(kCells) * kCellCapacity) {}

PaletteMatch PaletteSearch::find(int r, int g, int b) {
  if (r == 0 && g == 0 && b == 0) return {255, 0};
  const int cell = ((r >> kCellBits) * kCellsPerChannel + (g >> kCellBits)) * kCellsPerChannel +
                   (b >> kCellBits);
  if (cellSize_[cell] == kUnbuilt) buildCell(cell);
  if (cellSize_[cell] == kWholePalette) return NearestAmong(palette_, AllPositions{count_}, r, g, b);
  const std::uint8_t* first = cellEntries_.data() + static_cast<std::size_t>(cell) * kCellCapacity;
  return NearestAmong(palette_, Span{first, first + cellSize_[cell]}, r, g, b);
}

// For a colour c of the cell and an entry e, the distance is the sum of the
// channel differences plus their average weighted by c's channels, so
//   sum(nearest) + min(nearest) <= d(c, e) <= sum(farthest) + max(farthest)
// with the channel differences taken to the nearest and farthest values of
// the cell. An entry whose lower bound exceeds the smallest upper bound of
// any entry is never the nearest anywhere in the cell.
void PaletteSearch::buildCell(int cell) {
  constexpr int kSize = 1 << kCellBits;
  const int r0 = cell / (kCellsPerChannel * kCellsPerChannel) * kSize;
  const int g0 = cell / kCellsPerChannel % kCellsPerChannel * kSize;
  const int b0 = cell % kCellsPerChannel * kSize;
  if (count_ > 256) {
    cellSize_[cell] = kWholePalette;
    return;
  }
  int lower[256];
  int bestUpper = kNoDistance * 4;
  for (int i = 0; i < count_; ++i) {
    const std::uint32_t rgb = palette_[i].rgb;
    int nr, fr, ng, fg, nb, fb;
    ChannelRange(PalmRed(rgb), r0, r0 + kSize - 1, nr, fr);
    ChannelRange(PalmGreen(rgb), g0, g0 + kSize - 1, ng, fg);
    ChannelRange(PalmBlue(rgb), b0, b0 + kSize - 1, nb, fb);
    lower[i] = nr + ng + nb + std::min({nr, ng, nb});
    bestUpper = std::min(bestUpper, fr + fg + fb + std::max({fr, fg, fb}));
  }
  std::uint8_t* out = cellEntries_.data() + static_cast<std::size_t>(cell) * kCellCapacity;
  int n = 0;
  for (int i = 0; i < count_; ++i) {
    if (lower[i] > bestUpper) continue;
    if (n == kCellCapacity) {
      cellSize_[cell] = kWholePalette;
      return;
    }
    out[n++] = static_cast<std::uint8_t>(i);
  }
  cellSize_[cell] = static_cast<std::int8_t>(n);
}

ColourDither::ColourDither(int width, const PalmPaletteEntry* palette, int count,
                           DitherRandom& gen)
    : width_(width),
      search_(palette != nullptr ? palette : PalmPaletteMap.data(),
              palette != nullptr ? count : static_cast<int>(PalmPaletteMap.size())),
      gen_(gen) {
  if (width < 0) throw std::invalid_argument("colour ditherer: negative width");
  if (palette != nullptr && count < 1) throw std::invalid_argument("colour ditherer: empty palette");
  const auto w = static_cast<std::size_t>(width);
  noise_.resize(w + 502);
  for (int& n : noise_) n = dither_rand(gen_, 35) - 17;
  for (auto& channel : error_) {
    for (auto& row : channel) {
      row.resize(w + 2);
      for (int& e : row) e = dither_rand(gen_, 35) - 17;
    }
  }
}

void ColourDither::colourdither_row(const std::int16_t* red, const std::int16_t* green,
                                    const std::int16_t* blue, std::uint8_t* out) {
  const int* noise = noise_.data() + dither_rand(gen_, 500);
  const int up = row_ & 1;
  const int cur = (row_ + 1) & 1;
  const int* aboveR = error_[0][up].data();
  const int* aboveG = error_[1][up].data();
  const int* aboveB = error_[2][up].data();
  int* curR = error_[0][cur].data();
  int* curG = error_[1][cur].data();
  int* curB = error_[2][cur].data();
  const int w = width_;

  // One channel: the incoming error, the pixel's shared noise value when
  // that error is large, then clamped.
  auto channel = [](int input, int previous, int above, int n) {
    const int incoming = (previous + above) >> 1;
    int value = input + incoming;
    if (incoming >= 18 || incoming <= -18) value += n;
    return std::clamp(value, 0, 255);
  };
  // `step` is the pixel's position in scan order; p* are the previous
  // pixel's errors in this scan.
  auto pixel = [&](int x, int step, int& pr, int& pg, int& pb) {
    const int r = red[x];
    const int g = green[x];
    const int b = blue[x];
    if (r + g + b == 0) {
      out[x] = 255;
      pr = pg = pb = curR[x + 1] = curG[x + 1] = curB[x + 1] = 0;
      return;
    }
    const int n = noise[step];
    const int vr = channel(r, pr, aboveR[x + 1], n);
    const int vg = channel(g, pg, aboveG[x + 1], n);
    const int vb = channel(b, pb, aboveB[x + 1], n);
    const PaletteMatch m = search_.find(vr, vg, vb);
    out[x] = static_cast<std::uint8_t>(m.index & 0xFF);
    pr = curR[x + 1] = vr - PalmRed(m.rgb);
    pg = curG[x + 1] = vg - PalmGreen(m.rgb);
    pb = curB[x + 1] = vb - PalmBlue(m.rgb);
  };
  if ((row_ & 1) == 0) {
    int pr = curR[w + 1], pg = curG[w + 1], pb = curB[w + 1];
    for (int x = w - 1, step = 0; x >= 0; --x, ++step) pixel(x, step, pr, pg, pb);
  } else {
    int pr = curR[0], pg = curG[0], pb = curB[0];
    for (int x = 0; x < w; ++x) pixel(x, x, pr, pg, pb);
  }
  ++row_;
}
