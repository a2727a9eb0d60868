// What a flush learns from the conduit's notices: whether the session is
// over and whether everything in it succeeded.
#pragma once

#include <cstdint>

namespace lf {

class FlushSession {
 public:
  // filter 0 takes notices of any creator; otherwise only notices sent while
  // the published creator equals it.
  explicit FlushSession(uint32_t filter) : filter_(filter) {}

  // Takes one notice (code 1 started, 2 finished, 3 command finished) sent
  // while the conduit published creatorNow. A failed command or a failed
  // session (finished with result 0) makes the session fail.
  void Notice(int32_t code, int32_t result, uint32_t creatorNow) {
    if (filter_ != 0 && creatorNow != filter_) return;
    if (code == 3 || code == 2) succeeded_ = succeeded_ && result != 0;
    if (code == 2) finished_ = true;
  }

  bool Finished() const { return finished_; }
  bool Succeeded() const { return succeeded_; }

 private:
  uint32_t filter_;
  bool finished_ = false;
  bool succeeded_ = true;
};

}  // namespace lf
