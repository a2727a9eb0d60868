// The entry points of LodeConduit.so. Nothing thrown inside reaches the
// host's C call.
#include <cstring>

#include "LodeConduit.h"
#include "session.h"

using namespace lodeconduit;

namespace {

constexpr int32_t kInfoBadSize = 0x1073;
constexpr int32_t kInfoUnknownType = 0x1070;
constexpr uint32_t kConduitVersion = 0x0101;
constexpr uint32_t kClassLibraryVersion = 0x0600;

// Zero-fills size bytes and copies the name, at most size - 1 characters.
void CopyName(char* buf, size_t size) {
  // size must be at least 1, or size - 1 would wrap around; both callers check that. Filling with
  // zeros first leaves a NUL after a name that was cut.
  std::memset(buf, 0, size);
  std::memcpy(buf, kConduitName, std::min(size - 1, std::strlen(kConduitName)));
}

}  // namespace

extern "C" {

int32_t OpenConduit(HotSyncProgressFn, HotSyncProperties* properties) {
  try {
    DlopenHotSyncLibraries libraries;
    // The session is given the libraries, so they are declared first and outlive it.
    ConduitSession session(libraries);
    return session.Run(properties);
  } catch (...) {
    return kSessionFailed;
  }
}

int32_t GetConduitName(char* buf, uint32_t size) {
  // Only the low 16 bits count as the size: 0x10000 becomes 0, nothing is written, and the result
  // is still 0.
  const size_t n = size & 0xFFFF;
  if (buf != nullptr && n != 0) CopyName(buf, n);
  return 0;
}

uint32_t GetConduitVersion(void) { return kConduitVersion; }

int32_t GetConduitInfo(int32_t type, const void* in, void* out, uint32_t* size) {
  // Tested before the pointers, so an unknown type gets its own code even when out or size is
  // null.
  if (type != 0 && type != 1) return kInfoUnknownType;
  if (size == nullptr || out == nullptr) return kInfoBadSize;
  if (type == 0) {
    // The input pointer is required, never read.
    if (in == nullptr || *size <= 18) return kInfoBadSize;
    CopyName(static_cast<char*>(out), *size);
    return 0;
  }
  if (*size != 4) return kInfoBadSize;
  // Copied as bytes in the machine's own order, which puts no alignment demand on out.
  std::memcpy(out, &kClassLibraryVersion, 4);
  return 0;
}

int32_t ConfigureConduit(HotSyncPreference* preference) {
  if (preference != nullptr) {
    preference->sync_preference = 1;
    preference->sync_type = 0;
  }
  return 0;
}

int32_t PdbFileWriteDocument(const char* pda, uint32_t creator, int32_t flags, int32_t major, int32_t minor) {
  try {
    // A null path is passed on as "", and the masks turn a version of -1 into 255. An exception
    // counts as failure, 0.
    return DispatchCommand(10, pda != nullptr ? pda : "", creator, std::string(), flags, major & 0xFF, minor & 0xFF);
  } catch (...) {
    return 0;
  }
}

int32_t PdbFileWriteTable(const char* table, uint32_t creator, const char* plugin, int32_t flags, int32_t major,
                          int32_t minor) {
  try {
    return DispatchCommand(11, table != nullptr ? table : "", creator, plugin != nullptr ? plugin : "", flags,
                           major & 0xFF, minor & 0xFF);
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
