/* LodeUtil: the kit's utility library.
 *
 * - A command queue and the running HotSync session's state, shared by every
 *   process of the user that loads the library (a POSIX shared-memory block;
 *   LODESTAR_SHM_NAME overrides its name). Desktop programs queue handheld
 *   commands; the conduit takes them during the next HotSync.
 * - The registered message "LodeForms 3.0 IPC Message" with which the conduit
 *   reports a session's progress to listening processes, and the wait flag
 *   with which a listener holds the conduit back while it works.
 * - Where the kit, HotSync and its data live (from the registry stand-in),
 *   the HotSync version, the HotSync user list and the placing of handheld
 *   files in a user's install folder.
 *
 * Every export starts the library on first use (attach the shared block,
 * discover folders; see lode_ipc.h). Results are 1 for success and 0 for
 * failure unless noted. Text is 8-bit and NUL-terminated; text getters take
 * (buffer, size), zero-fill the buffer, copy at most size - 1 bytes and
 * return the value's full length (a null buffer or size <= 0 copies
 * nothing). When the shared block cannot be attached (box 1070, once per
 * process) the queue and state exports answer 0 or "".
 */
#ifndef KIT_UTIL_LODEUTIL_H
#define KIT_UTIL_LODEUTIL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LODEUTIL_EXPORT __attribute__((visibility("default")))

/* A HotSync user as the kit hands it out: 300 bytes, id at 0, name at 4,
 * folder (below the HotSync data folder) at 36, flags at 296. */
typedef struct LodeUserRecord {
  uint32_t id;
  char name[32];
  char folder[260];
  uint16_t flags;
} LodeUserRecord;

/* ---- Command queue (a ring of 512) ---------------------------------------
 * Queues one command. type 1-9 (1 install application, 2 delete application,
 * 3 send table with the kit's creator, 4 receive table, 5 delete table, 6 no
 * operation, 7 install application with creator, 8 send table with creator,
 * 9 install through the HotSync install folder). Refused with a kit error
 * box and 0: an unknown type (1010), types 7/8 with creator 0 (1040), a
 * missing file or one of 260+ bytes (1020; type 6 takes a missing file as
 * ""), for types 3, 4, 8 a plug-in name with '/' or ".." or of 260+ bytes
 * (1060). A full queue answers 0 without a box. The plug-in name is kept
 * only for types 3, 4 and 8 (null = ""). */
LODEUTIL_EXPORT int32_t LF_AddToCommandQueueEx(int32_t type, const char* file, uint32_t creator,
                                               const char* plugin, int32_t flags, int32_t major,
                                               int32_t minor);
/* Ex(type, file, 'QLQF', "PdbBridge.dll", 0, 0, 0). */
LODEUTIL_EXPORT int32_t LF_AddToCommandQueue(int32_t type, const char* file);
/* Takes the oldest command: 1, or 0 when the queue is empty or type is null
 * (nothing taken). Null outputs are skipped; the file is copied as the text
 * getters do. *plugin points, for types 3, 4 and 8, to this process's copy of
 * the plug-in name (valid until this process's next take), else is null. */
LODEUTIL_EXPORT int32_t LF_GetNextCommandEx(int32_t* type, char* file, int32_t size, uint32_t* creator,
                                            const char** plugin, int32_t* flags, int32_t* major,
                                            int32_t* minor);
LODEUTIL_EXPORT int32_t LF_GetNextCommand(int32_t* type, char* file, int32_t size);

/* ---- Flush ----------------------------------------------------------------
 * Waits for the next HotSync to run the queued commands (caption null:
 * "HotSync with Handheld"; filter 0: notices of any creator, else only those
 * sent while LF_GetCreatorId() equals it). Shows the flush dialog through the
 * UI hooks, else waits headless (LODESTAR_FLUSH_TIMEOUT_MS bounds it).
 * Returns 0 when the session and every command succeeded, 1 when one failed,
 * 2 when the wait was aborted or could not start: the queue (of every
 * program) has then been emptied. */
LODEUTIL_EXPORT int32_t LF_FlushCommandQueue(const char* caption);
LODEUTIL_EXPORT int32_t LF_FlushCommandQueueEx(const char* caption, uint32_t filter);

/* ---- Session state --------------------------------------------------------
 * Text getters: (buffer, size) -> full length of the value. */
LODEUTIL_EXPORT int32_t LF_GetUserName(char* buf, int32_t size);
LODEUTIL_EXPORT int32_t LF_GetCmdFilename(char* buf, int32_t size);
/* The user name is cut to 259 bytes; a command file of 260+ bytes is refused
 * (the field is emptied, 0). */
LODEUTIL_EXPORT int32_t LF_SetUserName(const char* text);
LODEUTIL_EXPORT int32_t LF_SetCmdFilename(const char* text);
LODEUTIL_EXPORT int32_t LF_GetCmdType(void);
LODEUTIL_EXPORT int32_t LF_GetUserID(void);
LODEUTIL_EXPORT uint32_t LF_GetCreatorId(void);
LODEUTIL_EXPORT int32_t LF_GetWaitFlag(void);
/* Setters store the value and return it. */
LODEUTIL_EXPORT int32_t LF_SetCmdType(int32_t value);
LODEUTIL_EXPORT int32_t LF_SetUserID(int32_t value);
LODEUTIL_EXPORT uint32_t LF_SetCreatorId(uint32_t value);
LODEUTIL_EXPORT int32_t LF_SetHotSyncUserId(int32_t value);
/* Stores the wait flag and forgets who held it. */
LODEUTIL_EXPORT int32_t LF_SetWaitFlag(int32_t value);
/* Raise or lower the wait flag by one for this process; the new value. */
LODEUTIL_EXPORT int32_t LF_IncWaitFlag(void);
LODEUTIL_EXPORT int32_t LF_DecWaitFlag(void);
/* Id of "LodeForms 3.0 IPC Message" (0xC000 and up; 0 when none). */
LODEUTIL_EXPORT uint32_t LF_GetRegisteredMsg(void);

/* ---- Listening to the conduit's notices -----------------------------------
 * A listener receives every broadcast of LF_GetRegisteredMsg() from
 * processes of the same user: fn(ctx, code, result) with code 1 session
 * started, 2 session finished (result 1 all succeeded), 3 command finished
 * (its result). The broadcaster waits until fn returns. */
typedef void (*LF_NoticeFn)(void* ctx, int32_t code, int32_t result);
typedef struct LF_MsgTarget LF_MsgTarget;
/* A new listener (owned by the caller, freed with LF_DeleteMsgTarget), or
 * null when the bus is off or the socket cannot be made. */
LODEUTIL_EXPORT LF_MsgTarget* LF_CreateMsgTarget(LF_NoticeFn fn, void* ctx);
/* Closes and removes a listener; null is ignored. Not from inside its fn. */
LODEUTIL_EXPORT void LF_DeleteMsgTarget(LF_MsgTarget* target);
/* The descriptor to watch for reading (an event loop's notifier); -1 for null. */
LODEUTIL_EXPORT int LF_MsgTargetFd(const LF_MsgTarget* target);
/* Serves every request waiting on the listener; the count served. */
LODEUTIL_EXPORT int32_t LF_MsgTargetDispatch(LF_MsgTarget* target);

/* ---- Folders and version (discovered once per process) --------------------
 * Text getters: (buffer, size) -> full length. */
LODEUTIL_EXPORT int32_t LF_GetPalmKey(char* buf, int32_t size);
LODEUTIL_EXPORT int32_t LF_GetLodeFormsDir(char* buf, int32_t size);
LODEUTIL_EXPORT int32_t LF_GetBrightmillDir(char* buf, int32_t size); /* = LF_GetLodeFormsDir */
LODEUTIL_EXPORT int32_t LF_GetHotSyncDir(char* buf, int32_t size);
LODEUTIL_EXPORT int32_t LF_GetHotSyncDataDir(char* buf, int32_t size);
LODEUTIL_EXPORT int32_t LF_GetHotSyncPath(char* buf, int32_t size);
/* The largest version subkey as major * 65536 + minor; 0 when none. */
LODEUTIL_EXPORT uint32_t LF_GetHotSyncVersion(void);

/* ---- Pseudo-random generator (per process; not for protecting anything) --- */
LODEUTIL_EXPORT uint32_t LF_SeedRandom(uint32_t seed);
LODEUTIL_EXPORT uint32_t LF_GenerateRandom(void);
/* d[i] = low byte of LF_GenerateRandom() ^ s[i]; d may equal s. Returns d;
 * writes nothing when d or s is null. */
LODEUTIL_EXPORT void* LF_CopyRandomXOR(void* d, const void* s, uint32_t n);

/* ---- HotSync users (through the user-list library) ------------------------
 * pass is handed to the library unchanged. Each answers the library's result
 * (0 also when the library or a data folder is missing, or a record is null);
 * a record is filled when the result is non-zero. */
LODEUTIL_EXPORT int32_t LF_FindFirstUser(LodeUserRecord* rec, int32_t pass);
LODEUTIL_EXPORT int32_t LF_FindNextUser(LodeUserRecord* rec, int32_t pass);
LODEUTIL_EXPORT int32_t LF_FindUserByID(uint32_t id, LodeUserRecord* rec, int32_t pass);
/* Adds a user named rec->name (cut to 31 bytes); fills rec with the new user. */
LODEUTIL_EXPORT int32_t LF_AddUser(LodeUserRecord* rec, int32_t pass);
LODEUTIL_EXPORT int32_t LF_DeleteUser(uint32_t id, int32_t pass);
LODEUTIL_EXPORT int32_t LF_RenameUser(uint32_t id, const char* name, int32_t pass);
LODEUTIL_EXPORT int32_t LF_CommitUserChanges(int32_t pass);
/* Restarts a started user list (dropping unsaved changes): the start's
 * result. Not started: *error = 4001 (when given), 0. */
LODEUTIL_EXPORT int32_t LF_AbandonUserChanges(int32_t* error);

/* ---- Install folder ---------------------------------------------------------
 * Copies file into <data folder>/<user folder>/Install/ under its own name
 * (replacing an older copy) and sets HKCU <Palm key>\HotSync Manager
 * "Install<id>" to 1. id 0 = the user of the running HotSync. 1 when placed
 * and flagged; 0 for an unknown user, a missing key or folder (silently) or
 * a failed copy (box 1050). */
LODEUTIL_EXPORT int32_t LF_InstallPRC(uint32_t id, const char* file);
/* 1 while the user's install folder holds anything but folders, else 0. */
LODEUTIL_EXPORT int32_t LF_CheckInstallPending(uint32_t id);
/* Shows the user-maintenance dialog through the UI hooks (nothing headless). Always 1. */
LODEUTIL_EXPORT int32_t LF_UserMaintenance(void);

/* ---- Windows of the library --------------------------------------------------
 * The flush dialog watches LF_FlushWaitFd for reading and calls
 * LF_FlushWaitDispatch; 1 means the session is over (accept the dialog). */
typedef struct LF_FlushWait LF_FlushWait;
LODEUTIL_EXPORT int LF_FlushWaitFd(const LF_FlushWait* wait);
LODEUTIL_EXPORT int32_t LF_FlushWaitDispatch(LF_FlushWait* wait);

typedef struct LodeUiHooks {
  void* ctx;
  /* Runs the flush dialog modally: 1 confirmed, 0 aborted, -1 not shown. */
  int32_t (*runFlushDialog)(void* ctx, const char* caption, LF_FlushWait* wait);
  void (*runUserMaintenance)(void* ctx);
} LodeUiHooks;
/* Installs the hooks (copied); null returns to headless. */
LODEUTIL_EXPORT void LF_SetUiHooks(const LodeUiHooks* hooks);

#ifdef __cplusplus
}
#endif

#endif /* KIT_UTIL_LODEUTIL_H */
