/* The HotSync user-list library (USEREDIT.so), bound by name with dlsym.
 *
 * The list lives in <data folder>/users.lst, one user a line:
 * "id<TAB>flags<TAB>folder<TAB>name" (decimal numbers; '#' lines and blank
 * lines are skipped). Changes stay in memory until SaveUserChanges. The
 * pass argument is accepted and ignored. Results: non-zero success, 0
 * failure.
 */
#ifndef PLATFORM_HOTSYNC_USEREDIT_H
#define PLATFORM_HOTSYNC_USEREDIT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 336 bytes: id at 0, name at 4, folder at 36, flags at 328. */
typedef struct PalmUserRec {
  uint32_t id;
  char name[32];
  char folder[292];
  uint16_t flags;
  uint8_t pad[6];
} PalmUserRec;

/* Starts the list from dataDirWithSlash ("<data folder>/"). 0 for "", a
 * missing folder or a malformed list file (so a save can never cut it). */
typedef int32_t (*InitUserManagerFn)(const char* dataDirWithSlash);
/* Drops the list and its unsaved changes. */
typedef void (*UninitUserManagerFn)(void);
/* The first / next user in file order (one cursor per process). */
typedef int32_t (*FindFirstUserFn)(PalmUserRec* rec, int32_t pass);
typedef int32_t (*FindNextUserFn)(PalmUserRec* rec, int32_t pass);
typedef int32_t (*FindUserByIDFn)(uint32_t id, PalmUserRec* rec, int32_t pass);
/* Adds inout->name (1-31 bytes, no TAB/CR/LF, new ignoring case) under
 * inout->id when that is non-zero and unused, else under the largest id + 1;
 * its folder (the name made safe and unique) is created below the data
 * folder. Fills inout with the new user. */
typedef int32_t (*AddUserFn)(PalmUserRec* inout, int32_t pass);
/* Change the list in memory (folders stay as they are). */
typedef int32_t (*DeleteUserFn)(uint32_t id, int32_t pass);
typedef int32_t (*RenameUserFn)(uint32_t id, const char* name, int32_t pass);
/* Writes the list file (locked, through a temporary renamed into place). */
typedef int32_t (*SaveUserChangesFn)(int32_t pass);

#ifdef __cplusplus
}
#endif

#endif /* PLATFORM_HOTSYNC_USEREDIT_H */
