// Dither is a pure function of its arguments: no process-wide generator and
// no shared state between calls or threads.

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "PalmPeer.h"

namespace {

// Compares three runs per depth: the first, one after the process-wide generator was reseeded and
// advanced, and one after another picture was dithered.
TEST(Reproducible, SameCallSameBytesWhateverElseUsesRand) {
  const TestPicture picture = RandomPicture(31, 17, 5);
  for (int depth : {2, 4, 8, 16}) {
    const int rowBytes = EvenRowBytes(depth, 31);
    const auto first = RunDither(picture, 31, 17, rowBytes, depth);
    std::srand(12345);
    for (int i = 0; i < 100; ++i) (void)std::rand();
    const auto second = RunDither(picture, 31, 17, rowBytes, depth);
    EXPECT_EQ(first, second) << "depth " << depth;
    // Another picture in between does not change the next one.
    (void)RunDither(RandomPicture(9, 9, 1), 9, 9, EvenRowBytes(depth, 9), depth);
    EXPECT_EQ(RunDither(picture, 31, 17, rowBytes, depth), first) << "depth " << depth;
  }
}

TEST(Reproducible, FourThreadsAtOnceMatchTheSerialResult) {
  const TestPicture picture = RandomPicture(48, 40, 8);
  std::vector<std::vector<unsigned char>> serial;
  for (int depth : {2, 4, 8, 16}) serial.push_back(RunDither(picture, 48, 40, EvenRowBytes(depth, 48), depth));

  // Sized before the threads start, so each thread appends to its own inner vector and no lock is
  // needed.
  std::vector<std::vector<std::vector<unsigned char>>> results(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        for (int depth : {2, 4, 8, 16}) {
          results[t].push_back(RunDither(picture, 48, 40, EvenRowBytes(depth, 48), depth));
        }
      }
    });
  }
  // Joining first makes the results complete before they are read.
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) {
    ASSERT_EQ(results[t].size(), 12u);
    for (std::size_t i = 0; i < results[t].size(); ++i) {
      // Each round runs the depths in the serial order, so call 6 is depth 8 of the second round
      // and matches serial[6 % 4], entry 2.
      EXPECT_EQ(results[t][i], serial[i % 4]) << "thread " << t << " call " << i;
    }
  }
}

}  // namespace
