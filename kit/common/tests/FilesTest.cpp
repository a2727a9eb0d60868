// Whole-file reads of files named by outside data.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "kit/KitFiles.h"
#include "kit/KitTestSupport.h"

TEST(KitReadRegularFile, ReadsRegularFilesAndRefusesEverythingElseWithoutBlocking) {
  kittest::TempDir dir;
  // The explicit length keeps the byte after the embedded null.
  kittest::WriteFile(dir / "data.bin", std::string("a\0b", 3));
  kittest::WriteFile(dir / "empty.bin", "");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);

  // Starts filled, so a read that only appended would show.
  std::vector<uint8_t> out{9};
  EXPECT_EQ(KitReadRegularFile(dir / "data.bin", out), kReadOk);
  EXPECT_EQ(out, (std::vector<uint8_t>{'a', 0, 'b'}));
  EXPECT_EQ(KitReadRegularFile(dir / "empty.bin", out), kReadOk);
  EXPECT_TRUE(out.empty());

  struct Case {
    std::string path;
    uint64_t limit;
    KitReadResult result;
  };
  const Case cases[] = {
      {dir / "missing", UINT64_MAX, kReadNotOpened},
      {dir.path(), UINT64_MAX, kReadNotOpened},  // a folder
      {dir / "pipe", UINT64_MAX, kReadNotOpened},  // a FIFO with no writer: open must not block
      {dir / "data.bin", 2, kReadTooBig},
  };
  for (const auto& c : cases) {
    // Both start with values the call must overwrite: each refusal has to empty out and set err.
    out = {1};
    int err = -1;
    EXPECT_EQ(KitReadRegularFile(c.path, out, c.limit, &err), c.result) << c.path;
    EXPECT_TRUE(out.empty()) << c.path;
    // Exceeding the limit is the reader's own refusal, not a system error, so err is 0.
    if (c.result == kReadTooBig) EXPECT_EQ(err, 0);
    else EXPECT_NE(err, 0) << c.path;
  }
  // The limit is inclusive: three bytes pass with a limit of 3.
  EXPECT_EQ(KitReadRegularFile(dir / "data.bin", out, 3), kReadOk);
}
