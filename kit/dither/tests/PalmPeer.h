#pragma once
// Test helpers: test pictures, a Dither call, and the netpbm peers that decode
// dithered rows once they are wrapped in a Palm bitmap header.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A 24-bit picture as Dither reads it: bottom-up rows of blue, green, red,
// each row `stride` bytes (3 * width + padding).
struct TestPicture {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<unsigned char> bits;

  TestPicture(int w, int h, int padding = 0);
  // Pixel (x, y), y counted from the top row.
  void set(int x, int y, int r, int g, int b);
  const unsigned char* at(int x, int y) const;  // blue, green, red
};

TestPicture FlatPicture(int w, int h, int r, int g, int b);
// Gradients with a speckle of pseudo-random noise; black and white pixels
// sprinkled in, so every branch of the ditherers is reached.
TestPicture RandomPicture(int w, int h, unsigned seed);

// Dither into a buffer of exactly height * rowBytes bytes; empty on failure.
std::vector<unsigned char> RunDither(const TestPicture& picture, int width, int height,
                                     int rowBytes, int depth);

// Row bytes of a Palm bitmap at `depth`: the packed row rounded up to even.
int EvenRowBytes(int depth, int width);

// A version-1 Palm bitmap: the 16-byte big-endian header (width, height,
// row bytes, flags 0, pixel size, version 1, next-depth offset 0, reserved 0)
// followed by `height` rows of `rowBytes` bytes.
std::string PalmBitmap(int width, int height, int rowBytes, int depth, const unsigned char* rows);

// Whether a program is on the PATH.
bool HaveTool(const std::string& name);

#define SKIP_WITHOUT_TOOL(tool)                                                         \
  do {                                                                                  \
    if (!HaveTool(tool)) GTEST_SKIP() << "'" << (tool) << "' is not installed: peer check skipped"; \
  } while (0)

// Runs a shell command with `input` on its standard input; its standard output,
// or nothing when it exits with an error.
std::optional<std::string> RunTool(const std::string& command, const std::string& input);

// A decoded binary PGM (P5) or PPM (P6) with a maxval below 256.
struct Pnm {
  int width = 0;
  int height = 0;
  int maxval = 0;
  int channels = 0;
  std::vector<int> samples;
  int at(int x, int y, int c = 0) const { return samples[(y * width + x) * channels + c]; }
};
std::optional<Pnm> ParsePnm(const std::string& data);

// A binary PPM of top-down RGB bytes.
std::string Ppm(int width, int height, const std::vector<std::uint8_t>& rgb);
