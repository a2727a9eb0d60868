// The session block that every LodeUtil process of one user shares: a POSIX
// shared-memory segment with a fixed layout (host byte order, no pointers).
//
// Fields marked "atomic" are read and written with std::atomic_ref; all
// others only while holding BlockLock, which excludes other threads of this
// process (a mutex) and other processes (an open-file-description lock on
// byte 0 of the segment, dropped by the kernel when its holder dies). Byte 1
// carries a shared lock of every attached process: whoever finds it free is
// alone and starts the block over.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lf {

constexpr int kQueueSlots = 512;
constexpr int kWaitHolders = 16;
constexpr int kMessageNames = 32;
constexpr size_t kNameBytes = 256;
constexpr size_t kTextBytes = 260;

struct LodeCommand {
  int32_t type;
  uint32_t creator;         // first character in the most significant byte
  uint64_t producerPointer; // always 0: a pointer means nothing in another process
  int32_t flags;
  int32_t major;
  int32_t minor;
  char file[kTextBytes];
  char plugin[kTextBytes];
  char pad[4];
};

struct WaitHolder {
  int32_t pid;
  int32_t count;
};

struct SharedLayout {
  // Header, written when the block starts over.
  char magic[4];              // "LFSS"
  uint16_t version;           // 1
  uint16_t headerSize;        // 64
  uint32_t totalSize;
  uint32_t slotSize;
  uint32_t slotCount;
  uint32_t initGeneration;    // for debugging
  int32_t initPid;            // for debugging
  uint32_t namesUsed;         // lock
  char reserved[32];
  // Session state.
  uint32_t messageId;         // atomic, low 16 bits
  char userName[kTextBytes];  // lock
  int32_t userId;             // atomic
  int32_t cmdType;            // atomic
  char cmdFile[kTextBytes];   // lock
  int32_t waitFlag;           // atomic (futex word)
  uint32_t creatorId;         // atomic
  int32_t hotSyncUserId;      // atomic
  int32_t readIndex;          // lock; -1 when empty
  int32_t writeIndex;         // lock
  LodeCommand queue[kQueueSlots];
  WaitHolder holders[kWaitHolders];
  char names[kMessageNames][kNameBytes];
};

static_assert(sizeof(LodeCommand) == 552 && alignof(LodeCommand) == 8);
static_assert(offsetof(LodeCommand, creator) == 4 && offsetof(LodeCommand, producerPointer) == 8 &&
              offsetof(LodeCommand, flags) == 16 && offsetof(LodeCommand, major) == 20 &&
              offsetof(LodeCommand, minor) == 24 && offsetof(LodeCommand, file) == 28 &&
              offsetof(LodeCommand, plugin) == 288);
static_assert(offsetof(SharedLayout, version) == 4 && offsetof(SharedLayout, headerSize) == 6 &&
              offsetof(SharedLayout, totalSize) == 8 && offsetof(SharedLayout, slotSize) == 12 &&
              offsetof(SharedLayout, slotCount) == 16 && offsetof(SharedLayout, initGeneration) == 20 &&
              offsetof(SharedLayout, initPid) == 24 && offsetof(SharedLayout, namesUsed) == 28 &&
              offsetof(SharedLayout, reserved) == 32);
static_assert(offsetof(SharedLayout, messageId) == 64 && offsetof(SharedLayout, userName) == 68 &&
              offsetof(SharedLayout, userId) == 328 && offsetof(SharedLayout, cmdType) == 332 &&
              offsetof(SharedLayout, cmdFile) == 336 && offsetof(SharedLayout, waitFlag) == 596 &&
              offsetof(SharedLayout, creatorId) == 600 && offsetof(SharedLayout, hotSyncUserId) == 604 &&
              offsetof(SharedLayout, readIndex) == 608 && offsetof(SharedLayout, writeIndex) == 612 &&
              offsetof(SharedLayout, queue) == 616 && offsetof(SharedLayout, holders) == 283240 &&
              offsetof(SharedLayout, names) == 283368);
static_assert(sizeof(SharedLayout) == 291560);
static_assert(std::atomic_ref<int32_t>::is_always_lock_free && std::atomic_ref<uint32_t>::is_always_lock_free);

// The attached block of this process (re-attached after a fork), or null
// when it cannot be attached; the first failure shows box 1070.
SharedLayout* Block();

// Atomic views of the block's 32-bit fields.
inline std::atomic_ref<int32_t> Atomic(int32_t& field) { return std::atomic_ref<int32_t>(field); }
inline std::atomic_ref<uint32_t> Atomic(uint32_t& field) { return std::atomic_ref<uint32_t>(field); }

// Holds the block lock for its lifetime. Never show a box or call out of the
// library while holding it.
class BlockLock {
 public:
  explicit BlockLock(SharedLayout* block);
  ~BlockLock();
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;

 private:
  int fd_;
};

// The segment's name: $LODESTAR_SHM_NAME, else "/lodeforms-<euid>".
std::string SegmentName();

// Closes this process's attachment (the segment stays for the others);
// the next Block() attaches afresh.
void DetachBlock();

}  // namespace lf
