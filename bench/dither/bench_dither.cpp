// Times Dither on 160x160 and 1024x768 pictures at depths 2, 4, 8 and 16 and
// the netpbm and ImageMagick commands that do comparable work, and prints how
// many times longer each peer takes.
//
// Dither is timed as a call (the picture already in memory, median of
// repeated runs); the peers are timed as whole commands reading a PPM file,
// process start-up included (median of 3 runs). Exits 1 when one of the time
// targets is missed.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CLodeDither.h"
#include "RowPack.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes a copy, so sorting leaves the caller's list alone. The list must not be empty; with an
// even count the upper of the two middle values is returned, so 6 runs give the fourth.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A photo-like picture: smooth colour fields, a few hard edges and a little
// grain. Bottom-up BGR rows as Dither reads them, and top-down RGB for PPM.
struct Picture {
  // The stride is the length of a bgr row in bytes, padding included; rgb rows have no padding.
  int width, height, stride;
  std::vector<unsigned char> bgr;
  std::vector<unsigned char> rgb;
};

Picture MakePicture(int w, int h) {
  // Rounds a row up to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets (15 + 3) / 4 *
  // 4 = 16. The padding stays at the zero set by assign.
  Picture p{w, h, (3 * w + 3) / 4 * 4, {}, {}};
  p.bgr.assign(static_cast<std::size_t>(p.stride) * h, 0);
  p.rgb.resize(static_cast<std::size_t>(3) * w * h);
  // A fixed start value makes the grain, and so the whole picture, the same on each run.
  unsigned state = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      state = state * 1664525u + 1013904223u;
      // The top 5 bits give 0 to 31, so the grain lies between -16 and 15. It is the same for all
      // three channels, which keeps the grey ramp grey.
      const int grain = static_cast<int>(state >> 27) - 16;
      const double u = double(x) / w, v = double(y) / h;
      int r = int(128 + 110 * std::sin(6.0 * u + 2.0 * v));
      int g = int(255 * v);
      int b = int(128 + 120 * std::cos(4.0 * v - 3.0 * u));
      // At 160x160 the centre is (53, 80) and the radius 32. Squares are compared, so no root is
      // needed.
      if ((x - w / 3) * (x - w / 3) + (y - h / 2) * (y - h / 2) < (h / 5) * (h / 5)) {
        r = 230, g = 200, b = 40;  // a disc with a hard edge
      }
      // Comes after the disc, so the ramp wins wherever both would apply. At a width of 160 it
      // runs from 129 at x = 81 to 253 at x = 159.
      if (y > 3 * h / 4 && x > w / 2) r = g = b = int(255 * u) ;  // a grey ramp
      r = std::clamp(r + grain, 0, 255);
      g = std::clamp(g + grain, 0, 255);
      // Blue can reach 248 + 15 = 263, and green can fall below 0 near the top, so the values are
      // held to a byte before they are stored.
      b = std::clamp(b + grain, 0, 255);
      // Row 0 of the picture goes to the last row of the buffer, since this copy is stored from
      // the bottom up.
      unsigned char* q = p.bgr.data() + static_cast<std::size_t>(h - 1 - y) * p.stride + 3 * x;
      q[0] = static_cast<unsigned char>(b);
      q[1] = static_cast<unsigned char>(g);
      q[2] = static_cast<unsigned char>(r);
      unsigned char* t = p.rgb.data() + (static_cast<std::size_t>(y) * w + x) * 3;
      t[0] = static_cast<unsigned char>(r);
      t[1] = static_cast<unsigned char>(g);
      t[2] = static_cast<unsigned char>(b);
    }
  }
  return p;
}

double TimeDither(const Picture& p, int depth) {
  // Rounds the packed row up to an even number of bytes: 41 becomes 42 and 40 stays 40.
  const int rowBytes = static_cast<int>((PackedRowBytes(depth, p.width) + 1) / 2 * 2);
  std::vector<unsigned char> out(static_cast<std::size_t>(rowBytes) * p.height);
  const unsigned capacity = static_cast<unsigned>(out.size());
  CLodeDither dither;
  std::vector<double> runs;
  const auto start = Clock::now();
  // Makes at least 5 runs, then goes on until 500 ms have passed or 200 runs are done. Calls of 1
  // ms stop at 200 runs, and calls of 200 ms stop after 5.
  while (runs.size() < 5 || (Milliseconds(Clock::now() - start) < 500 && runs.size() < 200)) {
    const auto t0 = Clock::now();
    // Only the call itself lies between the two clock readings; the output buffer and the object
    // are made once, before the loop.
    if (dither.Dither(p.bgr.data(), p.width, p.height, p.stride, p.width, p.height, rowBytes,
                      depth, &capacity, out.data()) == nullptr) {
      std::fprintf(stderr, "Dither failed at depth %d\n", depth);
      std::exit(2);
    }
    runs.push_back(Milliseconds(Clock::now() - t0));
  }
  return Median(runs);
}

// Asks the shell, so a tool counts as present when the commands run later through std::system
// would find it.
bool Have(const std::string& tool) {
  return std::system(("command -v '" + tool + "' >/dev/null 2>&1").c_str()) == 0;
}

// Median wall time of a shell command, or -1 when it fails.
double TimeCommand(const std::string& command) {
  std::vector<double> runs;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = Clock::now();
    // For a pipeline the shell returns the status of its last command, so that is the one tested
    // below.
    const int status = std::system(command.c_str());
    if (status != 0) return -1;
    runs.push_back(Milliseconds(Clock::now() - t0));
  }
  return Median(runs);
}

void WriteFile(const std::string& path, const std::string& header,
               const std::vector<unsigned char>& body) {
  std::ofstream f(path, std::ios::binary);
  f << header;
  f.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
}

// A negative time means that the peer did not run or failed. Otherwise the ratio tells how many
// times longer it took: 12 ms against 3 ms gives 4.0x.
std::string Cell(double peer, double ours) {
  char text[64];
  if (peer < 0) return "n/a";
  std::snprintf(text, sizeof text, "%9.2f ms %7.1fx", peer, peer / ours);
  return text;
}

}  // namespace

int main() {
  const std::string share = "/usr/share/netpbm";
  // The palette file is tested as well as the tools, because the depth 8 command cannot run
  // without it.
  const bool netpbm = Have("pnmtopalm") && Have("pnmremap") && Have("ppmtopgm") &&
                      std::ifstream(share + "/palmcolor8.map").good();
  const bool quant = netpbm && Have("pamdepth") && Have("pnmquant");
  // The distribution's convert, not a wrapper that may sit earlier on the PATH.
  const std::string convert = access("/usr/bin/convert", X_OK) == 0 ? "/usr/bin/convert"
                              : Have("convert")                    ? "convert"
                                                                   : "";

  char dirTemplate[] = "/tmp/bench-dither-XXXXXX";
  const char* dirName = mkdtemp(dirTemplate);
  if (dirName == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  const std::string dir = dirName;
  // ImageMagick takes the palettes by file type, so give netpbm's maps one.
  if (netpbm) {
    std::system(("cp " + share + "/palmgray2.map " + dir + "/gray2.pgm && cp " + share +
                 "/palmgray4.map " + dir + "/gray4.pgm && cp " + share + "/palmcolor8.map " +
                 dir + "/color8.ppm")
                    .c_str());
  }

  std::printf("Dither: one call, picture in memory. Peers: whole commands from a PPM file.\n");
  std::printf("netpbm:   ppmtopgm | pnmremap -fs -mapfile=palmgrayN.map | pnmtopalm (2, 4);\n"
              "          pnmremap -fs -mapfile=palmcolor8.map | pnmtopalm (8); pnmtopalm (16)\n");
  std::printf("plain:    ppmtopgm | pamdepth | pnmtopalm (2, 4); pnmquant 256 | pnmtopalm "
              "-colormap (8); no dithering onto the Palm palette\n");
  std::printf("IM:       convert [-colorspace Gray] -dither FloydSteinberg -remap <palette> "
              "PALM: (2, 4, 8); convert PALM: (16)\n");
  std::printf("Ratio: peer time / Dither time.\n\n");
  std::printf("%-9s %5s %12s  %-20s  %-20s  %-20s  %s\n", "picture", "depth", "Dither",
              "netpbm", "netpbm plain", "ImageMagick", "faster than both");

  bool targetsMet = true;
  std::string missed;
  for (const auto& [w, h] : {std::pair{160, 160}, std::pair{1024, 768}}) {
    const Picture picture = MakePicture(w, h);
    const std::string in = dir + "/in-" + std::to_string(w) + ".ppm";
    // The P6 header holds the size and the maximum value of 255, and the RGB bytes follow at once,
    // for example after "P6\n160 160\n255\n".
    WriteFile(in, "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n", picture.rgb);
    const std::string out = " >" + dir + "/out.palm 2>/dev/null";
    for (int depth : {2, 4, 8, 16}) {
      const double ours = TimeDither(picture, depth);
      const std::string d = std::to_string(depth);
      // -1 stands for a peer that was not run, the same value TimeCommand gives on a failure, so
      // both print as n/a.
      double peer = -1, plain = -1, im = -1;
      if (netpbm) {
        // Depth 16 stores colours directly and needs no palette step. Depth 8 maps onto the colour
        // palette, and depths 2 and 4 go through grey first.
        peer = TimeCommand(depth == 16 ? "pnmtopalm -depth 16 " + in + out
                           : depth == 8
                               ? "pnmremap -fs -mapfile=" + share + "/palmcolor8.map " + in +
                                     " 2>/dev/null | pnmtopalm -depth 8" + out
                               : "ppmtopgm " + in + " | pnmremap -fs -mapfile=" + share +
                                     "/palmgray" + d + ".map 2>/dev/null | pnmtopalm -depth " +
                                     d + out);
      }
      // Left out at depth 16, where the command above has no dithering step to take away.
      if (quant && depth != 16) {
        // pamdepth takes the highest sample value, not a number of bits: 3 for depth 2 and 15 for
        // depth 4.
        plain = TimeCommand(depth == 8 ? "pnmquant 256 " + in +
                                             " 2>/dev/null | pnmtopalm -depth 8 -colormap" + out
                                       : "ppmtopgm " + in + " | pamdepth " +
                                             std::to_string((1 << depth) - 1) +
                                             " | pnmtopalm -depth " + d + out);
      }
      if (!convert.empty()) {
        const std::string palette = depth == 8 ? dir + "/color8.ppm" : dir + "/gray" + d + ".pgm";
        im = TimeCommand(
            depth == 16 ? convert + " " + in + " PALM:" + dir + "/out-im.palm"
            : depth == 8
                ? convert + " " + in + " -dither FloydSteinberg -remap " + palette + " PALM:" +
                      dir + "/out-im.palm"
                : convert + " " + in + " -colorspace Gray -dither FloydSteinberg -remap " +
                      palette + " -depth " + d + " PALM:" + dir + "/out-im.palm");
      }
      // Needs a time from both dithering peers. The plain column does not count, as its commands
      // do less work.
      const bool faster = peer >= 0 && im >= 0 && ours < peer && ours < im;
      std::printf("%4dx%-4d %5d %9.3f ms  %-20s  %-20s  %-20s  %s\n", w, h, depth, ours,
                  Cell(peer, ours).c_str(), Cell(plain, ours).c_str(), Cell(im, ours).c_str(),
                  peer < 0 || im < 0 ? "n/a" : faster ? "yes" : "NO");

      // The first matching case applies, and -1 means no target, as for depth 16 or the small
      // picture at depths 2 and 4.
      const double limit = w == 1024 && depth == 8    ? 1000
                           : w == 1024 && depth <= 4 ? 50
                           : w == 160 && depth == 8  ? 30
                                                     : -1;
      // The test for a positive limit is needed because any measured time is above -1 and would
      // otherwise count as a miss.
      if (limit > 0 && ours >= limit) {
        targetsMet = false;
        missed += "  " + std::to_string(w) + "x" + std::to_string(h) + " depth " + d +
                  ": over " + std::to_string(int(limit)) + " ms\n";
      }
    }
  }
  std::system(("rm -rf '" + dir + "'").c_str());

  std::printf("\nTargets (1024x768 depth 8 < 1 s, depth 2 and 4 < 50 ms; 160x160 depth 8 < 30 ms): %s\n",
              targetsMet ? "met" : "MISSED");
  if (!targetsMet) std::printf("%s", missed.c_str());
  // Only the time targets decide the exit code; being slower than a peer shows in the table but
  // does not fail the run.
  return targetsMet ? 0 : 1;
}
