// The sharpening filter: values worked out by hand, and the row sequencing.

#include <gtest/gtest.h>

#include <vector>

#include "Hipass.h"

namespace {

using Row = std::vector<std::int16_t>;
using Plane = std::vector<Row>;

// Runs a whole plane through the filter, asking for the rows from 0 upwards as it requires. The
// output starts at -1, so a row the filter does not deliver stays visible. The plane needs at
// least one row, since the width is read from it.
Plane Sharpen(const Plane& plane, double amount = 0.75) {
  const int h = static_cast<int>(plane.size());
  const int w = static_cast<int>(plane[0].size());
  Hipass filter([&](int y, std::int16_t* row) { std::copy(plane[y].begin(), plane[y].end(), row); },
                w, h, amount);
  Plane out(h, Row(w, -1));
  for (int y = 0; y < h; ++y) filter.gethipassrow(out[y].data(), y);
  return out;
}

TEST(Xblur, SumsThreeAndScalesTheEnds) {
  const Row in = {1, 2, 3, 4};
  Row out(4, -1);
  xblur(out.data(), in.data(), 4);
  EXPECT_EQ(out, (Row{5, 6, 9, 11}));  // (3*3+1)>>1, 1+2+3, 2+3+4, (3*7+1)>>1

  // Below three values nothing is written, even though the input holds more.
  Row untouched(2, -1);
  xblur(untouched.data(), in.data(), 2);
  EXPECT_EQ(untouched, (Row{-1, -1}));
}

TEST(Hipass, WorkedExampleTruncatesTowardZero) {
  // A bump of 100 in a field of 90. At the corners (n = 6) the correction is
  // (540 - 555) * 768 / 1536 = -7.5, truncated to -7 (a shift would give -8).
  const Plane plane = {{90, 90, 90}, {90, 100, 90}, {90, 90, 90}};
  // At an edge the sum is 540 - 550 = -10, times 768 / 1536 = -5, hence 85. In the centre n is 9:
  // (900 - 820) * 768 / 2304 = 26.67, truncated to 26, hence 126.
  const Plane expected = {{83, 85, 83}, {85, 126, 85}, {83, 85, 83}};
  EXPECT_EQ(Sharpen(plane), expected);
}

// In a flat plane the end values of a blur are (6v + 1) >> 1 = 3v exactly, so the rounding leaves
// no residue at the borders and the correction is 0.
TEST(Hipass, FlatPlanesStayFlat) {
  for (int v : {0, 1, 77, 128, 254, 255}) {
    const Plane plane(5, Row(7, static_cast<std::int16_t>(v)));
    EXPECT_EQ(Sharpen(plane), plane) << v;
  }
}

// Results are held to 0..255. The sums of the worked example would move the dot far above 255 and
// its black neighbours to -85, so the limits give the input back.
TEST(Hipass, AWhitePixelInBlackRisesAndItsNeighboursFall) {
  Plane plane(5, Row(5, 0));
  plane[2][2] = 255;
  Plane expected(5, Row(5, 0));
  expected[2][2] = 255;
  EXPECT_EQ(Sharpen(plane), expected);

  // A mid grey dot: the dot is pushed up, the ring around it down.
  Plane grey(5, Row(5, 100));
  grey[2][2] = 160;
  const Plane out = Sharpen(grey);
  EXPECT_GT(out[2][2], 160);
  EXPECT_LT(out[1][2], 100);
  EXPECT_LT(out[2][1], 100);
  // The corner's neighbourhood does not reach the dot at 2,2, so it must not change.
  EXPECT_EQ(out[0][0], 100);
}

TEST(Hipass, OffForSmallPlanesOrNoAmount) {
  const Plane cases[] = {
      {{0, 255}, {255, 0}},                     // 2 x 2
      {{0, 255, 0, 9}, {255, 0, 3, 4}},         // 4 x 2
      {{0, 255}, {255, 0}, {7, 9}, {1, 200}},   // 2 x 4
  };
  for (const Plane& plane : cases) EXPECT_EQ(Sharpen(plane), plane);

  Plane bump(3, Row(3, 90));
  bump[1][1] = 100;
  EXPECT_EQ(Sharpen(bump, 0.0), bump);
  // An empty row source is enough, because on() and amount1024() are asked without fetching a row.
  const Hipass::RowSource none = [](int, std::int16_t*) {};
  EXPECT_FALSE(Hipass(none, 3, 3, 0.0009).on());  // below 1/1024 truncates to 0
  EXPECT_TRUE(Hipass(none, 3, 3, 0.001).on());
  EXPECT_FALSE(Hipass(none, 2, 3, 0.75).on());
  EXPECT_FALSE(Hipass(none, 3, 2, 0.75).on());
  EXPECT_EQ(Hipass(none, 3, 3, 0.75).amount1024(), 768);
}

// The filter remembers which row comes next. A request for another row is ignored, leaving both
// the output and that position alone, while row 0 starts afresh. The rule must be the same when
// sharpening is off.
TEST(Hipass, RowsOutOfOrderAreRefusedAndYZeroRestarts) {
  Plane plane(4, Row(4, 0));
  // A ramp in which the rows differ, so a row delivered in place of another cannot pass.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) plane[y][x] = static_cast<std::int16_t>(40 * x + 30 * y);
  const Plane expected = Sharpen(plane);

  for (bool on : {true, false}) {
    Hipass filter([&](int y, std::int16_t* row) { std::copy(plane[y].begin(), plane[y].end(), row); },
                  4, 4, on ? 0.75 : 0.0);
    const Plane reference = on ? expected : plane;
    Row out(4, -1);
    filter.gethipassrow(out.data(), 0);
    filter.gethipassrow(out.data(), 1);
    EXPECT_EQ(out, reference[1]);
    // A repeat, a skipped row, the first row past the end, a negative row and one far outside.
    for (int y : {1, 3, 4, -1, 99}) {
      Row untouched(4, -7);
      filter.gethipassrow(untouched.data(), y);
      EXPECT_EQ(untouched, Row(4, -7)) << "y " << y << (on ? " on" : " off");
    }
    filter.gethipassrow(out.data(), 2);  // still the next row
    EXPECT_EQ(out, reference[2]);
    for (int y = 0; y < 4; ++y) {  // a restart delivers the same rows again
      filter.gethipassrow(out.data(), y);
      EXPECT_EQ(out, reference[y]) << "restart, y " << y;
    }
  }
}

}  // namespace
