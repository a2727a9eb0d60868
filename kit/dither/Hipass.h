#pragma once
// Sharpening filter over a picture whose rows are pulled one at a time.

#include <cstdint>
#include <functional>
#include <vector>

// 3-tap horizontal sum of a row of n values: out[i] = in[i-1] + in[i] + in[i+1],
// the two end values scaled up from their two-pixel sums by 3/2 (rounded).
// With n below 3 it reports the misuse and writes nothing.
void xblur(std::int16_t* out, const std::int16_t* in, int n);

class Hipass {
 public:
  // Fills `row` (width values, 0..255) with picture row y.
  using RowSource = std::function<void(int y, std::int16_t* row)>;

  // Sharpens by `amount` (0.75 in use); the filter is on only for a picture
  // wider and taller than 2 pixels with a non-zero amount. Throws
  // std::bad_alloc when the row buffers cannot be allocated.
  Hipass(RowSource source, int width, int height, double amount);

  // Writes sharpened row y (width values, 0..255) into `out`. Rows come in
  // order: y = 0 starts again, any other y must be the row after the last one
  // delivered; otherwise the request is reported and `out` is left as it was.
  void gethipassrow(std::int16_t* out, int y);

  bool on() const { return on_; }
  int amount1024() const { return amount1024_; }

 private:
  void sharpen(std::int16_t* out, const std::int16_t* raw, int n) const;

  RowSource source_;
  int width_;
  int height_;
  int amount1024_;
  bool on_;
  int next_ = 0;
  std::vector<std::int16_t> raw_[2];   // rows y and y + 1, by parity
  std::vector<std::int16_t> blur_[3];  // blurred rows y - 1 .. y + 1, by y % 3
  std::vector<std::int16_t> sum_;      // running sum of the blurred rows around y
};
