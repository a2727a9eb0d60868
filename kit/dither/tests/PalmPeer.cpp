/*
 * Builds test pictures, runs them through the ditherer and carries the result to external tools
 * and back. RunDither yields raw rows, PalmBitmap puts a header before them, RunTool feeds such
 * bytes to a shell command through temporary files, and ParsePnm turns a PGM or PPM reply into
 * samples. Pictures depend only on their size and seed, so a failing case can be repeated.
 */
#include "PalmPeer.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "CLodeDither.h"
#include "RowPack.h"

// The 0xEE fill stays in the padding bytes, which set never touches, so a reader that strays into
// them picks up a value other than 0 or 255.
TestPicture::TestPicture(int w, int h, int padding)
    : width(w), height(h), stride(3 * w + padding),
      bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h), 0xEE) {}

void TestPicture::set(int x, int y, int r, int g, int b) {
  // Row 0 is the last in memory: with height 3, y = 0 starts at 2 * stride and y = 2 at 0.
  unsigned char* p = bits.data() + static_cast<std::size_t>(height - 1 - y) * stride + 3 * x;
  p[0] = static_cast<unsigned char>(b);
  p[1] = static_cast<unsigned char>(g);
  p[2] = static_cast<unsigned char>(r);
}

const unsigned char* TestPicture::at(int x, int y) const {
  return bits.data() + static_cast<std::size_t>(height - 1 - y) * stride + 3 * x;
}

TestPicture FlatPicture(int w, int h, int r, int g, int b) {
  TestPicture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.set(x, y, r, g, b);
  return p;
}

TestPicture RandomPicture(int w, int h, unsigned seed) {
  // One padding byte makes the stride differ from 3 * w, so code that ignores the stride drifts
  // from the second row it reads.
  TestPicture p(w, h, 1);
  unsigned state = seed * 2654435761u + 1;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    // The top byte is used because the low bits of a generator modulo a power of two repeat after
    // short periods.
    return static_cast<int>(state >> 24);
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int roll = next();
      // Of 256 possible rolls, 8 give pure black and 8 pure white, about one pixel in 32 each.
      if (roll < 8) {
        p.set(x, y, 0, 0, 0);
      } else if (roll < 16) {
        p.set(x, y, 255, 255, 255);
      } else {
        // The ramp plus up to 63 of noise can pass 255 and wraps: 255 + 10 becomes 9, giving sharp
        // edges at the bright end. The inner test avoids dividing by zero for a single column.
        const int r = (x * 255 / (w > 1 ? w - 1 : 1) + next() / 4) & 0xFF;
        const int g = (y * 255 / (h > 1 ? h - 1 : 1) + next() / 8) & 0xFF;
        const int b = (next() + (x + y) * 7) & 0xFF;
        p.set(x, y, r, g, b);
      }
    }
  }
  return p;
}

std::vector<unsigned char> RunDither(const TestPicture& picture, int width, int height,
                                     int rowBytes, int depth) {
  // The buffer has no slack beyond height * rowBytes, and the capacity passed on is exactly that
  // size.
  std::vector<unsigned char> out(static_cast<std::size_t>(height) * rowBytes);
  const unsigned capacity = static_cast<unsigned>(out.size());
  CLodeDither dither;
  unsigned char* result =
      dither.Dither(picture.bits.empty() ? nullptr : picture.bits.data(), picture.width,
                    picture.height, picture.stride, width, height, rowBytes, depth, &capacity,
                    out.empty() ? nullptr : out.data());
  if (result == nullptr && !out.empty()) return {};
  return out;
}

int EvenRowBytes(int depth, int width) {
  // Depth 2 at width 9 packs to 3 bytes and is rounded up to 4.
  return static_cast<int>((PackedRowBytes(depth, width) + 1) / 2 * 2);
}

std::string PalmBitmap(int width, int height, int rowBytes, int depth, const unsigned char* rows) {
  std::string s;
  auto be16 = [&s](int v) {
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
    s.push_back(static_cast<char>(v & 0xFF));
  };
  be16(width);
  be16(height);
  be16(rowBytes);
  be16(0);                         // flags
  s.push_back(static_cast<char>(depth));
  s.push_back(1);                  // version
  be16(0);                         // next-depth offset
  s.append(4, '\0');               // reserved
  s.append(reinterpret_cast<const char*>(rows), static_cast<std::size_t>(height) * rowBytes);
  return s;
}

bool HaveTool(const std::string& name) {
  const std::string command = "command -v '" + name + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::optional<std::string> RunTool(const std::string& command, const std::string& input) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                        "/lodedither-peer-XXXXXX";
  // mkdtemp replaces the X characters in place, so from here on the pattern is the directory's
  // real name.
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  const std::string in = pattern + "/in", out = pattern + "/out", err = pattern + "/err";
  {
    // The block closes the stream, which flushes the input to disk before the shell opens it.
    std::ofstream f(in, std::ios::binary);
    f.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  // The parentheses make the redirections apply to the command as a whole, so a pipeline reads the
  // input at its first stage and the errors of its stages share one file.
  const std::string shell = "(" + command + ") <'" + in + "' >'" + out + "' 2>'" + err + "'";
  const int status = std::system(shell.c_str());
  std::optional<std::string> result;
  if (status == 0) {
    std::ifstream f(out, std::ios::binary);
    result = std::string(std::istreambuf_iterator<char>(f), {});
  } else {
    std::ifstream f(err);
    // Marks the running test as failed but lets it go on; the caller still gets an empty optional
    // and must check it.
    ADD_FAILURE() << "peer command failed: " << command << "\n"
                  << std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The files go first because rmdir removes only an empty directory.
  std::remove(in.c_str());
  std::remove(out.c_str());
  std::remove(err.c_str());
  rmdir(pattern.c_str());
  return result;
}

std::optional<Pnm> ParsePnm(const std::string& data) {
  std::size_t pos = 0;
  // Skips whitespace and # comments, then reads a decimal number; without a digit it gives
  // nothing, and the header is rejected.
  auto token = [&]() -> std::optional<int> {
    while (pos < data.size()) {
      if (data[pos] == '#') {
        while (pos < data.size() && data[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(data[pos]))) {
        ++pos;
      } else {
        break;
      }
    }
    int v = 0;
    bool any = false;
    while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos]))) {
      v = v * 10 + (data[pos++] - '0');
      any = true;
    }
    if (!any) return std::nullopt;
    return v;
  };
  if (data.size() < 2 || data[0] != 'P' || (data[1] != '5' && data[1] != '6')) return std::nullopt;
  Pnm p;
  p.channels = data[1] == '5' ? 1 : 3;
  pos = 2;
  // Declarators in one statement are initialised left to right, so the tokens are read in the
  // header's order of width, height and maxval.
  auto w = token(), h = token(), m = token();
  if (!w || !h || !m || *m <= 0 || *m > 255) return std::nullopt;
  // Just one byte may be skipped: raster samples such as 10 or 32 look like whitespace, and
  // skipping them would shift the picture.
  ++pos;  // the single whitespace before the raster
  p.width = *w;
  p.height = *h;
  p.maxval = *m;
  const std::size_t n = static_cast<std::size_t>(p.width) * p.height * p.channels;
  // A short raster is rejected, while bytes after it are ignored.
  if (data.size() < pos + n) return std::nullopt;
  p.samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) p.samples[i] = static_cast<unsigned char>(data[pos + i]);
  return p;
}

// The raster is written as given, so rgb must hold 3 * width * height bytes to match the header.
std::string Ppm(int width, int height, const std::vector<std::uint8_t>& rgb) {
  std::ostringstream s;
  s << "P6\n" << width << ' ' << height << "\n255\n";
  s.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return s.str();
}
