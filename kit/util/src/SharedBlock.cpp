#include "SharedBlock.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "kit/KitMessages.h"
#include "kit/KitNumbers.h"
#include "kit/KitPaths.h"

namespace lf {
namespace {

constexpr uint16_t kLayoutVersion = 1;
constexpr uint16_t kHeaderSize = 64;

struct Attachment {
  int fd = -1;
  SharedLayout* block = nullptr;
  pid_t pid = 0;         // process that attached; a fork re-attaches
  bool reported = false; // box 1070 shown in this process
};

std::mutex& ProcessMutex() {
  static std::mutex m;
  return m;
}

Attachment& Current() {
  static Attachment a;
  return a;
}

// Open-file-description locks on one byte of the segment: shared between
// the threads of a process, kept across close() of other descriptors,
// released by the kernel when the process dies.
bool LockByte(int fd, off_t byte, short type, bool wait) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool HeaderMatches(const SharedLayout* b) {
  return std::memcmp(b->magic, "LFSS", 4) == 0 && b->version == kLayoutVersion && b->headerSize == kHeaderSize &&
         b->totalSize == sizeof(SharedLayout) && b->slotSize == sizeof(LodeCommand) &&
         b->slotCount == static_cast<uint32_t>(kQueueSlots);
}

void StartOver(SharedLayout* b) {
  uint32_t generation = HeaderMatches(b) ? b->initGeneration : 0;
  std::memset(static_cast<void*>(b), 0, sizeof(SharedLayout));
  std::memcpy(b->magic, "LFSS", 4);
  b->version = kLayoutVersion;
  b->headerSize = kHeaderSize;
  b->totalSize = sizeof(SharedLayout);
  b->slotSize = sizeof(LodeCommand);
  b->slotCount = kQueueSlots;
  b->initGeneration = generation + 1;
  b->initPid = static_cast<int32_t>(::getpid());
  b->readIndex = -1;
  b->writeIndex = 0;
}

// Attaches a new descriptor; on failure returns false with the reason.
bool Attach(Attachment& a, std::string& why) {
  std::string name = SegmentName();
  if (name.size() < 2 || name.size() > 255 || name[0] != '/' || name.find('/', 1) != std::string::npos) {
    why = "bad segment name \"" + name + "\"";
    return false;
  }
  int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
  if (fd < 0) {
    why = name + ": " + std::strerror(errno);
    return false;
  }
  auto fail = [&](const std::string& reason) {
    why = name + ": " + reason;
    ::close(fd);
    return false;
  };
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  // In a world-writable /dev/shm another user could have made the name first.
  std::string notPrivate = KitNotPrivateReason(st.st_uid, st.st_mode);
  if (!notPrivate.empty()) return fail(notPrivate);
  if (!LockByte(fd, 0, F_WRLCK, true)) return fail(std::string("lock: ") + std::strerror(errno));
  bool alone = LockByte(fd, 1, F_WRLCK, false);
  if (!alone && !LockByte(fd, 1, F_RDLCK, false)) {
    std::string reason = std::string("presence lock: ") + std::strerror(errno);
    LockByte(fd, 0, F_UNLCK, false);
    return fail(reason);
  }
  void* map = MAP_FAILED;
  std::string problem;
  if (alone) {
    // Nobody else is attached: grow when needed (never shrink: a mapping of
    // the old size elsewhere would fault) and start over.
    if (static_cast<size_t>(st.st_size) < sizeof(SharedLayout) &&
        ::ftruncate(fd, static_cast<off_t>(sizeof(SharedLayout))) != 0) {
      problem = std::string("resize: ") + std::strerror(errno);
    } else {
      map = ::mmap(nullptr, sizeof(SharedLayout), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (map == MAP_FAILED) {
        problem = std::string("map: ") + std::strerror(errno);
      } else {
        StartOver(static_cast<SharedLayout*>(map));
        LockByte(fd, 1, F_RDLCK, false);  // exclusive -> shared, atomically
      }
    }
  } else if (static_cast<size_t>(st.st_size) < sizeof(SharedLayout)) {
    problem = "layout of " + KitFormatInt64(st.st_size) + " bytes in use";
  } else {
    map = ::mmap(nullptr, sizeof(SharedLayout), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
      problem = std::string("map: ") + std::strerror(errno);
    } else if (!HeaderMatches(static_cast<SharedLayout*>(map))) {
      problem = "layout " + KitFormatInt64(static_cast<SharedLayout*>(map)->version) + " in use";
      ::munmap(map, sizeof(SharedLayout));
      map = MAP_FAILED;
    }
  }
  LockByte(fd, 0, F_UNLCK, false);
  if (map == MAP_FAILED) return fail(problem);
  a.fd = fd;
  a.block = static_cast<SharedLayout*>(map);
  a.pid = ::getpid();
  return true;
}

void Release(Attachment& a) {
  if (a.block != nullptr) ::munmap(a.block, sizeof(SharedLayout));
  if (a.fd >= 0) ::close(a.fd);  // drops this description's locks; never unlinks
  a.block = nullptr;
  a.fd = -1;
}

}  // namespace

std::string SegmentName() {
  const char* name = std::getenv("LODESTAR_SHM_NAME");
  if (name != nullptr && *name != '\0') return name;
  return "/lodeforms-" + KitFormatUInt64(::geteuid());
}

SharedLayout* Block() {
  std::string why;
  {
    std::lock_guard<std::mutex> guard(ProcessMutex());
    Attachment& a = Current();
    pid_t self = ::getpid();
    if (a.pid == self && a.block != nullptr) return a.block;
    if (a.pid != self) {
      // A forked child shares its parent's descriptor and locks: it needs a
      // description of its own, or the two would not exclude each other.
      Release(a);
      a.pid = self;
      a.reported = false;
    } else if (a.reported) {
      return nullptr;
    }
    if (Attach(a, why)) return a.block;
    if (a.reported) return nullptr;
    a.reported = true;
  }
  ShowKitError("1070Couldn't attach the shared session block!", why.c_str());
  return nullptr;
}

BlockLock::BlockLock(SharedLayout*) : fd_(-1) {
  ProcessMutex().lock();
  fd_ = Current().fd;
  if (fd_ >= 0) LockByte(fd_, 0, F_WRLCK, true);
}

BlockLock::~BlockLock() {
  if (fd_ >= 0) LockByte(fd_, 0, F_UNLCK, false);
  ProcessMutex().unlock();
}

void DetachBlock() {
  std::lock_guard<std::mutex> guard(ProcessMutex());
  Attachment& a = Current();
  if (a.pid == ::getpid()) Release(a);
  a.reported = false;  // the next use attaches afresh
}

}  // namespace lf
