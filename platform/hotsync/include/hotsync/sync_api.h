/* The Sync Manager interface of the simulated handheld (Sync20.so).
 *
 * A conduit binds these functions by name with dlsym during a HotSync and
 * types each cast from the declarations here (decltype(&SyncOpenDB)), so a
 * change of signature breaks both sides at build time. Results are 0 for
 * success, else one of the kSyncErr codes below. Everything written to a
 * handheld database is big-endian; these structures are in host order.
 */
#ifndef HOTSYNC_SYNC_API_H
#define HOTSYNC_SYNC_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HOTSYNC_EXPORT __attribute__((visibility("default")))

/* Open modes. */
#define SYNC_MODE_READ 0x80
#define SYNC_MODE_WRITE 0x40
#define SYNC_MODE_EXCLUSIVE 0x20

/* Results. */
#define SYNC_ERR_NOT_FOUND 0x4003      /* no such database, index or app-info block */
#define SYNC_ERR_NOT_OPEN 0x4004       /* handle not open; the database could not be stored */
#define SYNC_ERR_EXISTS 0x400B         /* a database of that name exists (create) */
#define SYNC_ERR_ALREADY_OPEN 0x400C   /* open, delete or install over an open database */
#define SYNC_ERR_NO_MEMORY 0x400D      /* eight databases open, out of memory */
#define SYNC_ERR_BAD_MODE 0x400E       /* write on a read handle, record read on a resource
                                          database, nothing attached */
#define SYNC_ERR_NOT_SUPPORTED 0x4019  /* an operation a backend does not implement */
#define SYNC_ERR_BAD_ARGUMENT 0x4017   /* null pointer, card not 0, bad name, size above 0xFFFF */

typedef struct SyncCreateRequest {
  uint8_t handle;       /* out */
  uint32_t creator;
  uint32_t attributes;  /* low 16 bits: database attributes (0x0001 resource, 0x0008 backup) */
  uint8_t card;         /* 0 */
  char name[32];        /* 1 to 31 characters, NUL within the 32 bytes */
  uint32_t type;
  uint16_t version;
  uint32_t reserved;
} SyncCreateRequest;

typedef struct SyncRecordTransfer {
  uint8_t handle;
  uint32_t record_id;     /* record database: unique id, 0 = new (the assigned id comes back);
                             resource database: resource type */
  uint16_t record_index;  /* read: index; resource write: resource id */
  uint8_t attributes;     /* high nibble: 0x80 deleted, 0x40 dirty, 0x20 busy, 0x10 secret */
  uint16_t category;      /* low 4 bits */
  uint32_t conduit_id;    /* 0 */
  uint32_t record_size;   /* write: bytes at data; read: the record's real size */
  uint16_t buffer_size;   /* read: room at data (0 = size only) */
  uint8_t* data;
  uint32_t reserved;
} SyncRecordTransfer;

typedef struct SyncAppInfoRequest {
  char name[32];       /* unused */
  uint16_t requested;  /* read: room at data; write: bytes to store (0 removes the block) */
  uint16_t size_read;  /* read: bytes copied, the smaller of requested and the block's size */
  uint8_t* data;
  uint32_t reserved;
} SyncAppInfoRequest;

typedef struct SyncUserInfo {
  char name[64];
  uint32_t user_id;
  uint32_t reserved;
} SyncUserInfo;

typedef struct SyncOpenDbInfo {
  char name[32];
  uint16_t attributes, version;
  uint32_t creation_date, modification_date, backup_date; /* Palm seconds */
  uint32_t modification_number, type, creator, record_count, app_info_size;
} SyncOpenDbInfo;

/* The 14 operations, in the conduit's slot order. */
HOTSYNC_EXPORT int32_t SyncOpenDB(const char* name, int32_t card, uint8_t* handle, uint8_t mode);
HOTSYNC_EXPORT int32_t SyncDeleteDB(const char* name, int32_t card);
HOTSYNC_EXPORT int32_t SyncCreateDB(SyncCreateRequest* request);
HOTSYNC_EXPORT int32_t SyncCloseDB(uint8_t handle);
HOTSYNC_EXPORT int32_t SyncWriteRec(SyncRecordTransfer* transfer);
HOTSYNC_EXPORT int32_t SyncWriteDBAppInfoBlock(uint8_t handle, SyncAppInfoRequest* request);
HOTSYNC_EXPORT int32_t SyncReadUserID(SyncUserInfo* user);
HOTSYNC_EXPORT int32_t SyncResetSyncFlags(uint8_t handle);
HOTSYNC_EXPORT int32_t SyncGetDBRecordCount(uint8_t handle, uint16_t* count);
HOTSYNC_EXPORT int32_t SyncPurgeDeletedRecs(uint8_t handle);
HOTSYNC_EXPORT int32_t SyncReadDBAppInfoBlock(uint8_t handle, SyncAppInfoRequest* request);
HOTSYNC_EXPORT int32_t SyncReadRecordByIndex(SyncRecordTransfer* transfer);
HOTSYNC_EXPORT int32_t SyncYieldCycles(uint16_t milliseconds);
HOTSYNC_EXPORT int32_t SyncReadOpenDbInfo(uint8_t handle, SyncOpenDbInfo* info);

/* For the host only (a conduit never binds these). */
/* Loads the handheld folder: its user record and every database.
 * 0; SYNC_ERR_NOT_FOUND folder or user record missing; SYNC_ERR_BAD_ARGUMENT
 * a bad file (SimSync_LastError names it); SYNC_ERR_ALREADY_OPEN attached already. */
HOTSYNC_EXPORT int32_t SimSync_Attach(const char* dir);
/* Stores databases still open for writing, then forgets the folder. */
HOTSYNC_EXPORT void SimSync_Detach(void);
/* The reason of the last failure, "" when none; valid until the next call. */
HOTSYNC_EXPORT const char* SimSync_LastError(void);
/* Validates a .pdb/.prc file and stores it under its header's name,
 * replacing a closed database of that name. */
HOTSYNC_EXPORT int32_t SimSync_InstallFile(const char* path);
/* Number of databases of this creator on the handheld. */
HOTSYNC_EXPORT int32_t SimSync_CountCreator(uint32_t creator);
/* How often SyncYieldCycles was called since the attach. */
HOTSYNC_EXPORT uint32_t SimSync_YieldCount(void);
/* Freezes the handheld's clock at palm_seconds; 0 returns to the real clock. */
HOTSYNC_EXPORT void SimSync_SetClock(uint32_t palm_seconds);

#ifdef __cplusplus
}
#endif

#endif /* HOTSYNC_SYNC_API_H */
