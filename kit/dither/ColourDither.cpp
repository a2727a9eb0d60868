#include "ColourDither.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// Above every distance the formula can give (at most 765 + 255).
constexpr int kNoDistance = 1021;

}  // namespace

PaletteMatch nearest_palette_entry(const PalmPaletteEntry* palette, int count, int r, int g,
                                   int b) {
  if (r == 0 && g == 0 && b == 0) return {255, 0};
  const int s = r + g + b;
  int best = kNoDistance;
  int chosen = 0;
  for (int i = 0; i < count && best > 0; ++i) {
    const std::uint32_t rgb = palette[i].rgb;
    const int er = PalmRed(rgb);
    // The palette ascends by red and the distance is at least dR: once an
    // entry's red lies `best` above r, no later entry can be nearer.
    if (er - r >= best) break;
    const int dr = std::abs(er - r);
    const int dg = std::abs(PalmGreen(rgb) - g);
    const int db = std::abs(PalmBlue(rgb) - b);
    const int plain = dr + dg + db;
    if (plain >= best) continue;
    // plain + u / s < best  <=>  u < (best - plain) * s, without dividing.
    const int u = b * db + g * dg + r * dr;
    if (u >= (best - plain) * s) continue;
    best = plain + u / s;
    chosen = i;
  }
  return {palette[chosen].index, palette[chosen].rgb};
}

ColourDither::ColourDither(int width, const PalmPaletteEntry* palette, int count,
                           DitherRandom& gen)
    : width_(width),
      palette_(palette != nullptr ? palette : PalmPaletteMap.data()),
      count_(palette != nullptr ? count : static_cast<int>(PalmPaletteMap.size())),
      gen_(gen) {
  if (width < 0) throw std::invalid_argument("colour ditherer: negative width");
  if (count_ < 1) throw std::invalid_argument("colour ditherer: empty palette");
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
    const PaletteMatch m = nearest_palette_entry(palette_, count_, vr, vg, vb);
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
