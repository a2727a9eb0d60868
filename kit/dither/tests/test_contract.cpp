// The Dither contract: which calls are refused, and that nothing outside the
// packed bytes of each row is ever written.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "CLodeDither.h"
#include "PalmPeer.h"
#include "RowPack.h"

namespace {

// 0xA5 differs from both 0, the filler of a buffer Dither allocates, and 0xFF, the byte of white
// at depth 16, so a byte wrongly filled with either value shows up.
constexpr unsigned char kSentinel = 0xA5;
// Sentinel bytes placed before and after the caller's buffer, so a write just outside it changes
// memory the test owns and can compare.
constexpr int kGuard = 16;

// Bytes of a row that Dither writes: the packed pixels, plus the depth-2 pad
// byte when the packed row is odd and the pad fits.
int WrittenBytes(int depth, int width, int rowBytes) {
  // PackedRowBytes returns a wider type because it has to cope with huge widths; for the small
  // widths used here the narrowing loses nothing.
  int n = static_cast<int>(PackedRowBytes(depth, width));
  // Width 9 at depth 2 packs into 3 bytes. With 4 row bytes the pad is written too and the result
  // is 4; with 3 row bytes it does not fit and the result stays 3.
  if (depth == 2 && (n & 1) != 0 && n < rowBytes) ++n;
  return n;
}

// What the call is told about the given buffer: its true size, one byte less, or a null capacity
// pointer beside a non-null buffer. The last is a refusal too, since the size is then unknown.
enum class Capacity { Exact, OneShort, Null };

const char* Name(Capacity c) {
  return c == Capacity::Exact ? "exact" : c == Capacity::OneShort ? "one short" : "null";
}

// Widths whose packed rows are odd and even at every depth (depth 2: 4 -> 1
// byte, 5 -> 2 bytes, 9 -> 3 bytes).
constexpr int kWidths[] = {4, 5, 9};
// The depths for which Dither produces pixels. Other values take the separate path tested in
// OtherDepthsReturnTheBufferUntouched.
constexpr int kDepths[] = {2, 4, 8, 16};

// Runs each depth and width with a row one byte too short, exactly long enough and one byte too
// long, each against the three capacities. A call may succeed only when the row holds the packed
// pixels and the capacity is exact; otherwise it must return null and leave the buffer as it was.
TEST(DitherContract, GivenBufferIsFilledOrLeftAlone) {
  const int height = 3;
  CLodeDither dither;
  for (int depth : kDepths) {
    for (int width : kWidths) {
      const TestPicture picture = RandomPicture(width, height, 7);
      const int packed = static_cast<int>(PackedRowBytes(depth, width));
      // At depth 2 and width 4 the packed row is 1 byte, so the first size tried is 0, an empty
      // buffer for three rows.
      for (int rowBytes : {packed - 1, packed, packed + 1}) {
        for (Capacity cap : {Capacity::Exact, Capacity::OneShort, Capacity::Null}) {
          SCOPED_TRACE(::testing::Message() << "depth " << depth << ", width " << width
                                            << ", row bytes " << rowBytes << ", capacity "
                                            << Name(cap));
          // Unpacked size of the result, rows times row bytes. This is what the capacity is
          // measured against; the 4 slack bytes of an own buffer are not asked of the caller.
          const int bytes = rowBytes * height;
          std::vector<unsigned char> buffer(static_cast<std::size_t>(bytes + 2 * kGuard),
                                            kSentinel);
          // Dither gets a pointer kGuard bytes into the vector, which leaves guards at both ends.
          unsigned char* out = buffer.data() + kGuard;
          // When bytes is 0, one short wraps round to UINT_MAX. The outcome does not change,
          // because a row size of 0 is below the packed size and is refused for that reason.
          const unsigned capacity =
              static_cast<unsigned>(bytes) - (cap == Capacity::OneShort ? 1 : 0);
          unsigned char* result = dither.Dither(
              picture.bits.data(), picture.width, picture.height, picture.stride, width, height,
              rowBytes, depth, cap == Capacity::Null ? nullptr : &capacity, out);

          // Compares the whole vector, guards included, so a call that writes a few rows before it
          // notices the bad argument fails as well.
          if (rowBytes < packed || cap != Capacity::Exact) {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(buffer, std::vector<unsigned char>(buffer.size(), kSentinel))
                << "a refused call wrote";
            continue;
          }
          // Success is reported by handing back the caller's own pointer, not a new buffer.
          ASSERT_EQ(result, out);
          for (int i = 0; i < kGuard; ++i) {
            EXPECT_EQ(buffer[i], kSentinel);
            EXPECT_EQ(buffer[kGuard + bytes + i], kSentinel);
          }
          const int written = WrittenBytes(depth, width, rowBytes);
          for (int y = 0; y < height; ++y) {
            // Checks the tail of each row, which must keep the caller's bytes. At depth 16, width
            // 5 and 11 row bytes, 10 bytes are pixels and byte 10 must still be the sentinel.
            for (int i = written; i < rowBytes; ++i) {
              EXPECT_EQ(out[y * rowBytes + i], kSentinel) << "row " << y << " byte " << i;
            }
          }
        }
      }
    }
  }
}

// With a null buffer and null capacity Dither allocates the result itself: height * rowBytes bytes
// plus 4 slack bytes. The caller has not seen that memory before, so what the pixels do not cover
// must be zero, unlike in a given buffer, where it is left alone.
TEST(DitherContract, OwnBufferIsZeroFilledPastTheRows) {
  const int height = 3;
  CLodeDither dither;
  for (int depth : kDepths) {
    for (int width : kWidths) {
      const TestPicture picture = RandomPicture(width, height, 11);
      const int packed = static_cast<int>(PackedRowBytes(depth, width));
      for (int rowBytes : {packed - 1, packed, packed + 1}) {
        SCOPED_TRACE(::testing::Message()
                     << "depth " << depth << ", width " << width << ", row bytes " << rowBytes);
        unsigned char* result =
            dither.Dither(picture.bits.data(), picture.width, picture.height, picture.stride,
                          width, height, rowBytes, depth, nullptr, nullptr);
        // A refused call returns null here too, so there is nothing to free on this path.
        if (rowBytes < packed) {
          EXPECT_EQ(result, nullptr);
          continue;
        }
        ASSERT_NE(result, nullptr);
        const int written = WrittenBytes(depth, width, rowBytes);
        for (int y = 0; y < height; ++y) {
          for (int i = written; i < rowBytes; ++i) EXPECT_EQ(result[y * rowBytes + i], 0);
        }
        // The slack follows directly after the last row: with 3 rows of 5 bytes it is bytes 15 to
        // 18.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(result[height * rowBytes + i], 0) << "slack " << i;
        // The same bytes as into a given buffer.
        const std::vector<unsigned char> given = RunDither(picture, width, height, rowBytes, depth);
        // The loop below indexes given by row and byte, so its size has to be right first.
        // RunDither is not handed this dither object, which has already served earlier cases;
        // equal bytes therefore require that earlier calls leave no trace in the noise.
        ASSERT_EQ(given.size(), static_cast<std::size_t>(height * rowBytes));
        for (int y = 0; y < height; ++y) {
          // Stops at the written bytes, since the two buffers follow different rules for the rest
          // of the row.
          for (int i = 0; i < written; ++i) {
            EXPECT_EQ(result[y * rowBytes + i], given[y * rowBytes + i]);
          }
        }
        // The result comes from the C allocator and belongs to the caller, so it must be released
        // with free, not delete.
        std::free(result);
      }
    }
  }
}

// An unsupported depth is not reported as an error: Dither returns the buffer pointer it was given
// and writes nothing. A caller cannot tell this from success by the return value.
TEST(DitherContract, OtherDepthsReturnTheBufferUntouched) {
  const TestPicture picture = RandomPicture(8, 2, 3);
  CLodeDither dither;
  for (int depth : {-1, 0, 1, 3, 5, 24, 32}) {
    std::vector<unsigned char> buffer(32, kSentinel);
    unsigned capacity = 0;  // not even looked at
    EXPECT_EQ(dither.Dither(picture.bits.data(), 8, 2, picture.stride, 8, 2, 16, depth,
                            &capacity, buffer.data()),
              buffer.data());
    EXPECT_EQ(buffer, std::vector<unsigned char>(32, kSentinel));
    // The same rule with no buffer: the null that was passed in comes back and nothing is
    // allocated.
    EXPECT_EQ(dither.Dither(picture.bits.data(), 8, 2, picture.stride, 8, 2, 16, depth,
                            nullptr, nullptr),
              nullptr);
  }
}

// One call to Dither that must be refused. Each case starts from a valid call, a 4 x 4 picture
// with 12 byte rows (3 bytes a pixel) into 4 x 4 with 8 byte rows, and spoils the argument or size
// named in what.
struct BadArguments {
  const char* what;
  bool nullBits;
  int srcWidth, srcHeight, srcStride, dstWidth, dstHeight, dstRowBytes;
};

TEST(DitherContract, BadArgumentsAreRefusedWithoutWriting) {
  const TestPicture picture = RandomPicture(4, 4, 5);
  // The last two cases sit at the edge of the size computation. 0x10000 * 0x10000 is 2^32, one
  // past UINT_MAX. 2 * (INT_MAX - 1) is 4294967292, which still fits, but adding the 4 slack bytes
  // gives 2^32 again. The products must be formed in a type wider than 32 bits, or they wrap to
  // small values.
  const BadArguments cases[] = {
      {"negative source width", false, -1, 4, 12, 4, 4, 8},
      {"negative source height", false, 4, -1, 12, 4, 4, 8},
      {"negative stride", false, 4, 4, -12, 4, 4, 8},
      {"negative width", false, 4, 4, 12, -4, 4, 8},
      {"negative height", false, 4, 4, 12, 4, -4, 8},
      {"negative row bytes", false, 4, 4, 12, 4, 4, -8},
      {"stride below the pixels", false, 4, 4, 11, 4, 4, 8},
      {"no bits for a picture", true, 4, 4, 12, 4, 4, 8},
      {"byte count past UINT_MAX", false, 4, 4, 12, 4, 0x10000, 0x10000},
      {"byte count + 4 past UINT_MAX", false, 4, 4, 12, 4, 2, INT_MAX - 1},
  };
  CLodeDither dither;
  for (const BadArguments& c : cases) {
    for (int depth : {2, 4, 8, 16}) {
      std::vector<unsigned char> buffer(64, kSentinel);
      // The largest possible capacity, so a refusal cannot come from the capacity check. It also
      // shows that the 4 slack bytes count towards the limit even when the caller supplies the
      // buffer.
      const unsigned capacity = UINT_MAX;
      const unsigned char* bits = c.nullBits ? nullptr : picture.bits.data();
      EXPECT_EQ(dither.Dither(bits, c.srcWidth, c.srcHeight, c.srcStride, c.dstWidth,
                              c.dstHeight, c.dstRowBytes, depth, &capacity, buffer.data()),
                nullptr)
          << c.what << ", depth " << depth;
      EXPECT_EQ(buffer, std::vector<unsigned char>(64, kSentinel)) << c.what;
      EXPECT_EQ(dither.Dither(bits, c.srcWidth, c.srcHeight, c.srcStride, c.dstWidth,
                              c.dstHeight, c.dstRowBytes, depth, nullptr, nullptr),
                nullptr)
          << c.what << ", depth " << depth << ", own buffer";
    }
  }
}

// Output pixels that the picture does not cover are white, and with no pixels at all that is the
// whole result. Null bits and stride 0 are accepted here; for 5 x 0 the stride is below the 15
// bytes of a row, which does not matter as there is no row.
TEST(DitherContract, AnEmptyPictureNeedsNoBitsAndComesOutWhite) {
  CLodeDither dither;
  for (const auto& [srcWidth, srcHeight] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
    std::vector<unsigned char> out(2 * 4, kSentinel);
    // Two rows of 4 bytes, two 16-bit pixels each; white is 0xFFFF, hence eight 0xFF bytes.
    const unsigned capacity = 8;
    ASSERT_EQ(dither.Dither(nullptr, srcWidth, srcHeight, 0, 2, 2, 4, 16, &capacity, out.data()),
              out.data());
    EXPECT_EQ(out, std::vector<unsigned char>(8, 0xFF));
  }
}

// Height 0 is a valid request, not an error: the result needs 0 bytes, so capacity 0 is enough,
// and the caller gets its pointer back with nothing written. Null stays reserved for refusals, so
// an own buffer must come back non-null and be freed.
TEST(DitherContract, NoRowsGiveAnEmptyResult) {
  const TestPicture picture = RandomPicture(4, 4, 1);
  CLodeDither dither;
  for (int depth : {2, 4, 8, 16}) {
    unsigned char byte = kSentinel;
    const unsigned capacity = 0;
    EXPECT_EQ(dither.Dither(picture.bits.data(), 4, 4, picture.stride, 4, 0, 8, depth,
                            &capacity, &byte),
              &byte);
    EXPECT_EQ(byte, kSentinel);
    unsigned char* own =
        dither.Dither(picture.bits.data(), 4, 4, picture.stride, 4, 0, 8, depth, nullptr,
                      nullptr);
    ASSERT_NE(own, nullptr);  // the 4 slack bytes
    std::free(own);
  }
}

}  // namespace
