// Waiting for the next HotSync to run the queued commands: the flush, with
// its dialog shown through the UI hooks or, headless, a wait on the bus.
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include "FlushSession.h"
#include "Init.h"
#include "Queue.h"
#include "kit/KitMessages.h"
#include "lodeutil.h"

struct LF_FlushWait {
  explicit LF_FlushWait(uint32_t filter) : session(filter) {}
  LF_MsgTarget* target = nullptr;
  lf::FlushSession session;
};

namespace {

constexpr const char* kReadyText = "Ready to synchronize with Handheld.";
constexpr const char* kPressText = "Press the HotSync button on the cradle to begin.";

std::mutex& HooksMutex() {
  static std::mutex m;
  return m;
}

LodeUiHooks& Hooks() {
  static LodeUiHooks hooks{};
  return hooks;
}

LodeUiHooks CurrentHooks() {
  std::lock_guard<std::mutex> g(HooksMutex());
  return Hooks();
}

void OnNotice(void* ctx, int32_t code, int32_t result) {
  static_cast<LF_FlushWait*>(ctx)->session.Notice(code, result, LF_GetCreatorId());
}

// No window: the texts go to the log once, then the bus is served until the
// session is over or LODESTAR_FLUSH_TIMEOUT_MS (default: none) has passed.
int32_t RunHeadless(const char* caption, LF_FlushWait* wait) {
  std::fprintf(stderr, "%s: %s %s\n", caption, kReadyText, kPressText);
  int64_t timeoutMs = lf::EnvMilliseconds("LODESTAR_FLUSH_TIMEOUT_MS", -1);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    int waitMs = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return 0;
      waitMs = static_cast<int>(std::min<int64_t>(left.count(), 1000000));
    }
    pollfd p{LF_FlushWaitFd(wait), POLLIN, 0};
    int r = ::poll(&p, 1, waitMs);
    if (r < 0 && errno != EINTR) return 0;
    if (r > 0 && LF_FlushWaitDispatch(wait) == 1) return 1;
  }
}

}  // namespace

extern "C" {

void LF_SetUiHooks(const LodeUiHooks* hooks) {
  std::lock_guard<std::mutex> g(HooksMutex());
  Hooks() = hooks != nullptr ? *hooks : LodeUiHooks{};
}

int LF_FlushWaitFd(const LF_FlushWait* wait) { return wait != nullptr ? LF_MsgTargetFd(wait->target) : -1; }

int32_t LF_FlushWaitDispatch(LF_FlushWait* wait) {
  if (wait == nullptr) return 0;
  LF_MsgTargetDispatch(wait->target);
  return wait->session.Finished() ? 1 : 0;
}

int32_t LF_FlushCommandQueueEx(const char* caption, uint32_t filter) {
  lf::EnsureInit();
  const char* title = caption != nullptr ? caption : "HotSync with Handheld";
  LF_FlushWait wait(filter);
  // The listener exists before anything is shown, so no notice is missed.
  wait.target = LF_CreateMsgTarget(&OnNotice, &wait);
  int32_t shown = -1;
  if (wait.target != nullptr) {
    LodeUiHooks hooks = CurrentHooks();
    shown = hooks.runFlushDialog != nullptr ? hooks.runFlushDialog(hooks.ctx, title, &wait)
                                            : RunHeadless(title, &wait);
  }
  LF_DeleteMsgTarget(wait.target);
  if (shown == 1) return wait.session.Succeeded() ? 0 : 1;
  lf::EmptyQueue();
  return 2;
}

int32_t LF_FlushCommandQueue(const char* caption) { return LF_FlushCommandQueueEx(caption, 0); }

int32_t LF_UserMaintenance(void) {
  lf::EnsureInit();
  LodeUiHooks hooks = CurrentHooks();
  if (hooks.runUserMaintenance != nullptr) hooks.runUserMaintenance(hooks.ctx);
  return 1;
}

}  // extern "C"
