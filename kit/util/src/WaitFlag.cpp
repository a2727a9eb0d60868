// The wait flag: listeners raise it to hold the conduit after a notice; the
// conduit waits until it drops. The flag is a futex word in the shared block,
// and the block records which processes hold it so that a holder that dies
// does not hold the conduit for ever.
#include <linux/futex.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>

#include "Init.h"
#include "SharedBlock.h"
#include "lode_ipc.h"
#include "lodeutil.h"

namespace lf {
namespace {

constexpr int64_t kStepMs = 500;

// Wakes every process waiting on the flag (a shared futex: never private).
void WakeWaiters(SharedLayout* b) {
  ::syscall(SYS_futex, &b->waitFlag, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// Waits while the flag still holds `seen`, at most ms.
void WaitOnFlag(SharedLayout* b, int32_t seen, int64_t ms) {
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
  ::syscall(SYS_futex, &b->waitFlag, FUTEX_WAIT, seen, &ts, nullptr, 0);
}

// Adds delta to the flag for this process (under the lock) and records it in
// the holder table; a full table still counts, untracked.
int32_t ChangeFlag(int32_t delta) {
  EnsureInit();
  SharedLayout* b = Block();
  if (b == nullptr) return 0;
  int32_t now;
  {
    BlockLock lock(b);
    now = Atomic(b->waitFlag).fetch_add(delta) + delta;
    int32_t self = static_cast<int32_t>(::getpid());
    WaitHolder* mine = nullptr;
    WaitHolder* free = nullptr;
    for (WaitHolder& h : b->holders) {
      if (h.pid == self) mine = &h;
      if (h.pid == 0 && free == nullptr) free = &h;
    }
    if (mine == nullptr && delta > 0 && free != nullptr) {
      mine = free;
      mine->pid = self;
      mine->count = 0;
    }
    if (mine != nullptr) {
      mine->count += delta;
      if (mine->count <= 0) *mine = WaitHolder{0, 0};
    }
  }
  if (now <= 0) WakeWaiters(b);
  return now;
}

// Lowers the flag by the counts of holders whose process is gone.
void PruneDeadHolders(SharedLayout* b) {
  bool lowered = false;
  {
    BlockLock lock(b);
    for (WaitHolder& h : b->holders) {
      if (h.pid == 0) continue;
      if (::kill(h.pid, 0) != 0 && errno == ESRCH) {
        Atomic(b->waitFlag).fetch_sub(h.count);
        h = WaitHolder{0, 0};
        lowered = true;
      }
    }
  }
  if (lowered && Atomic(b->waitFlag).load() <= 0) WakeWaiters(b);
}

}  // namespace

WaitEnd WaitWhileFlagRaised(const std::function<void()>& eachStep) {
  EnsureInit();
  SharedLayout* b = Block();
  if (b == nullptr) return WaitEnd::Lowered;
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
  int64_t limitMs = EnvMilliseconds("LODESTAR_WAIT_LIMIT_MS", 600000);
  auto start = Clock::now();
  for (;;) {
    auto stepEnd = Clock::now() + std::chrono::milliseconds(kStepMs);
    for (;;) {
      int32_t seen = Atomic(b->waitFlag).load();
      if (seen <= 0) return WaitEnd::Lowered;
      auto now = Clock::now();
      int64_t toLimit = limitMs - ms(now - start);
      if (toLimit <= 0) {
        LF_SetWaitFlag(0);
        return WaitEnd::Limit;
      }
      int64_t toStep = ms(stepEnd - now);
      if (toStep <= 0) break;
      WaitOnFlag(b, seen, toStep < toLimit ? toStep : toLimit);
    }
    if (eachStep) eachStep();
    PruneDeadHolders(b);
  }
}

}  // namespace lf

extern "C" {

int32_t LF_GetWaitFlag(void) {
  lf::EnsureInit();
  lf::SharedLayout* b = lf::Block();
  return b != nullptr ? lf::Atomic(b->waitFlag).load() : 0;
}

int32_t LF_SetWaitFlag(int32_t value) {
  lf::EnsureInit();
  lf::SharedLayout* b = lf::Block();
  if (b == nullptr) return 0;
  {
    lf::BlockLock lock(b);
    lf::Atomic(b->waitFlag).store(value);
    for (lf::WaitHolder& h : b->holders) h = lf::WaitHolder{0, 0};
  }
  if (value <= 0) lf::WakeWaiters(b);
  return value;
}

int32_t LF_IncWaitFlag(void) { return lf::ChangeFlag(1); }
int32_t LF_DecWaitFlag(void) { return lf::ChangeFlag(-1); }

}  // extern "C"
