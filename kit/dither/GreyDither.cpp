/*
 * Turns grey rows into the levels of one bit depth by serpentine error diffusion. The constructor
 * fills the noise table and both error rows; each row call then adds half the sum of the scan
 * neighbour's error and the error above. The error rows swap roles by row parity, so rows must
 * arrive in picture order.
 */
#include "GreyDither.h"

#include <algorithm>
#include <stdexcept>

GreyDither::GreyDither(int width, int bits, DitherRandom& gen)
    : width_(width), quant_(GreyQuantFor(bits)), gen_(gen) {
  if (quant_ == nullptr) throw std::invalid_argument("grey ditherer: unsupported bit depth");
  if (width < 0) throw std::invalid_argument("grey ditherer: negative width");
  const auto w = static_cast<std::size_t>(width);
  noise_.resize(w + 502);
  for (int& n : noise_) n = dither_rand(gen_, 13) - 6;
  for (auto& row : error_) {
    row.resize(w + 2);
    for (int& e : row) e = dither_rand(gen_, 35) - 17;
  }
}

void GreyDither::greydither_row(const std::int16_t* in, std::uint8_t* out) {
  const GreyQuantTable& q = *quant_;
  // The start is 0..499 and a row takes at most one value per pixel, so the highest index read is
  // width + 498.
  const int* noise = noise_.data() + dither_rand(gen_, 500);
  const int* above = error_[row_ & 1].data();
  int* current = error_[(row_ + 1) & 1].data();
  const int w = width_;

  // The error of the previous pixel in scan order; the row's first pixel
  // takes the guard cell before it, which is never written.
  auto pixel = [&](int x, int previous) {
    const int v = in[x];
    int value = v + ((previous + above[x + 1]) >> 1);
    if (q.noisy[v]) value += *noise++;
    value = std::clamp(value, 0, 255);
    out[x] = q.level[value];
    return current[x + 1] = q.error[value];
  };
  if ((row_ & 1) == 0) {
    int previous = current[w + 1];
    for (int x = w - 1; x >= 0; --x) previous = pixel(x, previous);
  } else {
    int previous = current[0];
    for (int x = 0; x < w; ++x) previous = pixel(x, previous);
  }
  ++row_;
}
