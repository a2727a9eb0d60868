/* The conduit interface of the HotSync host: the entry points a conduit
 * exports and the records the host hands it. A conduit defines these
 * functions; the host binds them by name and types each cast with decltype.
 */
#ifndef HOTSYNC_CONDUIT_API_H
#define HOTSYNC_CONDUIT_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef HOTSYNC_EXPORT
#define HOTSYNC_EXPORT __attribute__((visibility("default")))
#endif

/* Progress text for the host's window; conduits may ignore it. */
typedef int32_t (*HotSyncProgressFn)(const char* text);

typedef struct HotSyncProperties {
  uint32_t sync_type;       /* 0 = fast */
  uint32_t creator;         /* the registration's Creator */
  uint16_t card;            /* 0 */
  char user_name[256];      /* desktop user of this handheld */
  char local_folder[256];   /* <data folder>/<user folder>/<Directory>/ */
  char local_name[256];     /* the registration's File0 */
  char remote_name[256];    /* the registration's Remote0 */
  char registration[256];   /* <Palm key>\<registration subkey> */
  uint32_t reserved;
} HotSyncProperties;

typedef struct HotSyncPreference {
  uint8_t host_area[516];    /* the host's own, zero */
  uint32_t sync_preference;  /* 1 = a permanent choice */
  uint32_t sync_type;        /* 0 = fast */
  uint32_t reserved;
} HotSyncPreference;

#ifdef __cplusplus
static_assert(offsetof(HotSyncPreference, sync_preference) == 516, "preference offset");
static_assert(offsetof(HotSyncPreference, sync_type) == 520, "sync type offset");
#endif

/* Runs one HotSync for the conduit's creator: 0, or a HotSync error number. */
HOTSYNC_EXPORT int32_t OpenConduit(HotSyncProgressFn progress, HotSyncProperties* properties);
/* The conduit's name into buf (the low 16 bits of size are its room). */
HOTSYNC_EXPORT int32_t GetConduitName(char* buf, uint32_t size);
HOTSYNC_EXPORT uint32_t GetConduitVersion(void);
HOTSYNC_EXPORT int32_t GetConduitInfo(int32_t type, const void* in, void* out, uint32_t* size);
HOTSYNC_EXPORT int32_t ConfigureConduit(HotSyncPreference* preference);

#ifdef __cplusplus
}
#endif

#endif /* HOTSYNC_CONDUIT_API_H */
