/*
 * Sharpens a picture pulled row by row, pushing each pixel away from the mean of its 3 x 3
 * neighbourhood. xblur sums a row horizontally, gethipassrow adds these into a running vertical
 * sum while reading one row ahead, and sharpen combines that sum with the raw pixel. The buffers
 * hold just the rows around y, which is why rows must be asked for in order.
 */
#include "Hipass.h"

#include <algorithm>
#include <utility>

#include "DitherReport.h"

void xblur(std::int16_t* out, const std::int16_t* in, int n) {
  if (n < 3) {
    report_error(__FILE__, __LINE__, kXblurShortRow);
    return;
  }
  // Scaling two pixels to the weight of three lets sharpen use the same n in every column: 10 and
  // 11 give (63 + 1) >> 1 = 32.
  out[0] = static_cast<std::int16_t>((3 * (in[0] + in[1]) + 1) >> 1);
  for (int i = 1; i < n - 1; ++i) {
    out[i] = static_cast<std::int16_t>(in[i - 1] + in[i] + in[i + 1]);
  }
  out[n - 1] = static_cast<std::int16_t>((3 * (in[n - 2] + in[n - 1]) + 1) >> 1);
}

Hipass::Hipass(RowSource source, int width, int height, double amount)
    : source_(std::move(source)),
      width_(width),
      height_(height),
      amount1024_(static_cast<int>(amount * 1024)),
      on_(width > 2 && height > 2 && amount1024_ != 0) {
  if (on_) {
    const auto w = static_cast<std::size_t>(width);
    for (auto& r : raw_) r.assign(w, 0);
    for (auto& b : blur_) b.assign(w, 0);
    sum_.assign(w, 0);
  }
}

void Hipass::gethipassrow(std::int16_t* out, int y) {
  if (y < 0 || y >= height_ || (y != 0 && y != next_)) {
    report_error(__FILE__, __LINE__, kHipassRowOrder);
    return;
  }
  next_ = y + 1;
  if (!on_) {
    source_(y, out);
    return;
  }
  const int w = width_;
  if (y == 0) {
    source_(0, raw_[0].data());
    source_(1, raw_[1].data());
    xblur(blur_[0].data(), raw_[0].data(), w);
    xblur(blur_[1].data(), raw_[1].data(), w);
    for (int x = 0; x < w; ++x) {
      sum_[x] = static_cast<std::int16_t>(blur_[0][x] + blur_[1][x]);
    }
    sharpen(out, raw_[0].data(), 6);
  } else if (y < height_ - 1) {
    std::int16_t* incoming = raw_[(y + 1) & 1].data();
    std::int16_t* blurred = blur_[(y + 1) % 3].data();
    source_(y + 1, incoming);
    xblur(blurred, incoming, w);
    for (int x = 0; x < w; ++x) sum_[x] = static_cast<std::int16_t>(sum_[x] + blurred[x]);
    sharpen(out, raw_[y & 1].data(), 9);
    // Row y - 1 must leave the sum now, since the next call puts row y + 2 in the same slot. The
    // last row then finds just its own two rows summed.
    const std::int16_t* leaving = blur_[(y - 1) % 3].data();
    for (int x = 0; x < w; ++x) sum_[x] = static_cast<std::int16_t>(sum_[x] - leaving[x]);
  } else {
    sharpen(out, raw_[y & 1].data(), 6);
  }
}

// v + (n*v - s) * amount / (n * 256), truncating division, clamped to 0..255;
// s is the running sum of the n surrounding pixels at the same column.
void Hipass::sharpen(std::int16_t* out, const std::int16_t* raw, int n) const {
  const int divisor = n * 256;
  for (int x = 0; x < width_; ++x) {
    const int v = raw[x];
    // With amount 0.75 (768), v = 100, n = 9 and a sum of 882 give 18 * 768 / 2304 = 6, so 106.
    const int value = v + (n * v - sum_[x]) * amount1024_ / divisor;
    out[x] = static_cast<std::int16_t>(std::clamp(value, 0, 255));
  }
}
