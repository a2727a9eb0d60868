/*
 * Computes the expected dither results in a plain second way, with the whole picture in memory and
 * direct searches in place of prepared tables. ReferenceGreyLevels averages the channels, sharpens
 * the plane and diffuses errors over grey levels; ReferenceColourIndices diffuses each channel and
 * searches the palette. Both start a default-seeded generator and draw the noise, then the error
 * rows, then one noise offset per picture row. That order is part of the result: an extra or moved
 * draw changes the values that follow.
 */
#include "ReferenceModel.h"

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

std::vector<PlainPaletteEntry> BuildPalette() {
  const int steps[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
  std::vector<PlainPaletteEntry> p;
  for (int lr = 0; lr < 6; ++lr)
    for (int lg = 0; lg < 6; ++lg)
      for (int lb = 0; lb < 6; ++lb) {
        const std::uint32_t rgb = std::uint32_t(steps[lr]) << 16 | std::uint32_t(steps[lg]) << 8 |
                                  std::uint32_t(steps[lb]);
        // Blue steps 0..2 fill indices 0..107 and steps 3..5 go on from 108: steps 1, 2, 4 give
        // 108 + 18 + 6 + 2 = 134. Black would land on 215 but takes 255, which leaves 215 free for
        // the first extra colour.
        int index = lb < 3 ? 18 * lr + 6 * lb + lg : 108 + 18 * lr + 6 * (lb - 3) + lg;
        p.push_back({rgb, rgb == 0 ? 255 : index});
      }
  const std::uint32_t extras[15] = {0x111111, 0x222222, 0x444444, 0x555555, 0x777777,
                                    0x888888, 0xAAAAAA, 0xBBBBBB, 0xDDDDDD, 0xEEEEEE,
                                    0xC0C0C0, 0x800000, 0x800080, 0x008000, 0x008080};
  for (int i = 0; i < 15; ++i) p.push_back({extras[i], 215 + i});
  // The order decides ties, because the search keeps the first of equally near colours.
  std::sort(p.begin(), p.end(), [](auto& a, auto& b) { return a.rgb < b.rgb; });
  return p;
}

int Level(const std::vector<int>& levels, int v) {
  int best = levels.front();
  for (int l : levels) {
    // The strict comparison keeps the lower of two equally near levels: 76 lies 9 from both 67 and
    // 85 and becomes 67.
    if (std::abs(v - l) < std::abs(v - best)) best = l;
  }
  return best;
}

std::vector<int> LevelList(int bits) {
  if (bits == 2) return {0, 85, 170, 255};
  // Every bit count other than 2 gets this 4-bit list, so callers should pass only 2 or 4.
  return {0, 17, 34, 51, 67, 85, 102, 119, 136, 155, 170, 187, 203, 219, 242, 255};
}

// (x, y) of the output in picture terms: blue, green, red, or white outside.
void Pixel(const TestPicture& p, int x, int y, int& r, int& g, int& b) {
  if (x < p.width && y < p.height) {
    const unsigned char* px = p.at(x, y);
    b = px[0];
    g = px[1];
    r = px[2];
  } else {
    r = g = b = 255;
  }
}

// Reads two neighbours even at the ends, so the row needs at least two values; Sharpened calls it
// only for widths above 2.
int Blur(const std::vector<int>& row, int x) {
  const int w = static_cast<int>(row.size());
  if (x == 0) return (3 * (row[0] + row[1]) + 1) >> 1;
  if (x == w - 1) return (3 * (row[w - 2] + row[w - 1]) + 1) >> 1;
  return row[x - 1] + row[x] + row[x + 1];
}

LevelPlane Sharpened(const LevelPlane& plane) {
  const int h = static_cast<int>(plane.size());
  const int w = h > 0 ? static_cast<int>(plane[0].size()) : 0;
  if (w <= 2 || h <= 2) return plane;
  // Results go to a copy so that the sums keep using unsharpened neighbours.
  LevelPlane out = plane;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int s = 0, rows = 0;
      // Top and bottom rows have two rows in reach and the others three, so n below is 6 or 9.
      for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy, ++rows) {
        s += Blur(plane[yy], x);
      }
      const int n = 3 * rows;
      const int v = plane[y][x];
      // 768 is 0.75 * 1024. The division truncates toward zero: v = 10, n = 6 and s = 90 give -30
      // * 768 / 1536 = -15, and the resulting -5 is clamped to 0.
      out[y][x] = std::clamp(v + (n * v - s) * 768 / (n * 256), 0, 255);
    }
  }
  return out;
}

// x positions of row `row` in scan order: even rows right to left.
std::vector<int> ScanOrder(int row, int w) {
  std::vector<int> xs(w);
  for (int i = 0; i < w; ++i) xs[i] = row % 2 == 0 ? w - 1 - i : i;
  return xs;
}

int Draw(std::minstd_rand& gen, int k) { return static_cast<int>(gen() % k); }

}  // namespace

const std::vector<PlainPaletteEntry>& PlainPalette() {
  static const std::vector<PlainPaletteEntry> palette = BuildPalette();
  return palette;
}

PlainMatch PlainPaletteSearch(int r, int g, int b) {
  // Black is answered first because the channel sum is the divisor below.
  if (r == 0 && g == 0 && b == 0) return {255, 0, 0, 0};
  const int s = r + g + b;
  int best = -1;
  PlainMatch m{};
  for (const PlainPaletteEntry& e : PlainPalette()) {
    const int er = int(e.rgb >> 16), eg = int(e.rgb >> 8 & 0xFF), eb = int(e.rgb & 0xFF);
    const int dr = std::abs(er - r), dg = std::abs(eg - g), db = std::abs(eb - b);
    // The plain distance is increased by the differences weighted by each channel's share of the
    // colour. For (100, 0, 0), 0x660000 scores 2 + 2 = 4 and 0x800000 scores 28 + 28 = 56.
    const int d = dr + dg + db + (b * db + g * dg + r * dr) / s;
    if (best < 0 || d < best) {
      best = d;
      m = {e.index, er, eg, eb};
    }
  }
  return m;
}

LevelPlane ReferenceGreyLevels(const TestPicture& picture, int width, int height, int bits) {
  LevelPlane plane(height, std::vector<int>(width));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int r, g, b;
      Pixel(picture, x, y, r, g, b);
      plane[y][x] = (b + g + r) / 3;
    }
  const LevelPlane sharp = Sharpened(plane);

  const std::vector<int> levels = LevelList(bits);
  std::minstd_rand gen;
  // An offset of up to 499 plus one value per pixel stays within width + 502.
  std::vector<int> noise(width + 502);
  for (int& n : noise) n = Draw(gen, 13) - 6;
  std::vector<int> errors[2] = {std::vector<int>(width + 2), std::vector<int>(width + 2)};
  for (auto& row : errors)
    for (int& e : row) e = Draw(gen, 35) - 17;

  LevelPlane out(height, std::vector<int>(width));
  for (int y = 0; y < height; ++y) {
    // What one row writes as current is what the next reads as above, since the parity flips.
    std::vector<int>& above = errors[y % 2];
    std::vector<int>& current = errors[(y + 1) % 2];
    int k = Draw(gen, 500);
    int previous = y % 2 == 0 ? current[width + 1] : current[0];
    for (int x : ScanOrder(y, width)) {
      const int v = sharp[y][x];
      int value = v + ((previous + above[x + 1]) >> 1);
      // The test looks at the sharpened value before any error is added, and k moves on only for
      // pixels that take noise.
      if (std::abs(v - Level(levels, v)) > 5) value += noise[k++];
      value = std::clamp(value, 0, 255);
      out[y][x] = Level(levels, value);
      previous = current[x + 1] = value - out[y][x];
    }
  }
  return out;
}

LevelPlane ReferenceColourIndices(const TestPicture& picture, int width, int height) {
  std::minstd_rand gen;
  std::vector<int> noise(width + 502);
  // Colour noise spans -17..17, wider than the -6..6 used for grey.
  for (int& n : noise) n = Draw(gen, 35) - 17;
  // errors[channel][parity]
  std::vector<int> errors[3][2];
  for (auto& channel : errors)
    for (auto& row : channel) {
      row.resize(width + 2);
      for (int& e : row) e = Draw(gen, 35) - 17;
    }

  LevelPlane out(height, std::vector<int>(width));
  for (int y = 0; y < height; ++y) {
    const int start = Draw(gen, 500);
    const int up = y % 2, cur = (y + 1) % 2;
    int previous[3];
    for (int c = 0; c < 3; ++c) previous[c] = errors[c][cur][y % 2 == 0 ? width + 1 : 0];
    int step = 0;
    for (int x : ScanOrder(y, width)) {
      int in[3];
      Pixel(picture, x, y, in[0], in[1], in[2]);
      if (in[0] + in[1] + in[2] == 0) {
        out[y][x] = 255;
        // A black input pixel drops the errors that reach it and passes on none, so black areas
        // stay free of speckle.
        for (int c = 0; c < 3; ++c) previous[c] = errors[c][cur][x + 1] = 0;
      } else {
        int value[3];
        for (int c = 0; c < 3; ++c) {
          const int incoming = (previous[c] + errors[c][up][x + 1]) >> 1;
          // Noise is added only for a large incoming error. The shift rounds down, so a sum of -35
          // gives -18 and takes noise, while 35 gives 17 and does not.
          value[c] = in[c] + incoming + (std::abs(incoming) >= 18 ? noise[start + step] : 0);
          value[c] = std::clamp(value[c], 0, 255);
        }
        const PlainMatch m = PlainPaletteSearch(value[0], value[1], value[2]);
        out[y][x] = m.index;
        const int chosen[3] = {m.r, m.g, m.b};
        for (int c = 0; c < 3; ++c) previous[c] = errors[c][cur][x + 1] = value[c] - chosen[c];
      }
      // Moves on for black and noiseless pixels too, so the noise used depends on the scan
      // position alone, unlike in the grey version.
      ++step;
    }
  }
  return out;
}
