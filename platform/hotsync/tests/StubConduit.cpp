// A conduit for the host's tests: each call appends one line to the file
// named by $STUB_CONDUIT_LOG.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hotsync/conduit_api.h"

namespace {

void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* format, ...) {
  const char* path = std::getenv("STUB_CONDUIT_LOG");
  if (path == nullptr) return;
  FILE* f = std::fopen(path, "a");
  if (f == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
}

}  // namespace

extern "C" {

int32_t OpenConduit(HotSyncProgressFn, HotSyncProperties* p) {
  Record("open creator=%08X user=%s local=%s file0=%s remote0=%s key=%s", p->creator, p->user_name, p->local_folder,
         p->local_name, p->remote_name, p->registration);
  return 0x100B;
}
int32_t GetConduitName(char* buf, uint32_t size) {
  std::snprintf(buf, size & 0xFFFF, "Stub Conduit");
  return 0;
}
uint32_t GetConduitVersion(void) { return 0x0101; }
int32_t GetConduitInfo(int32_t, const void*, void*, uint32_t*) { return 0x1070; }
int32_t ConfigureConduit(HotSyncPreference* p) {
  p->sync_preference = 1;
  return 0;
}

}  // extern "C"
