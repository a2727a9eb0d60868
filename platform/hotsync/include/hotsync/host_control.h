/* The HotSync host's single-instance lock and control socket, both in the
 * kit's runtime folder (KitRuntimeDir()).
 *
 * Lock: flock(LOCK_EX) on <runtime>/hotsync.lock, held by the running host
 * for its whole life (the kernel drops it when the process dies).
 * Socket: SOCK_STREAM at <runtime>/KittyHawk.sock (mode 0600); one request
 * line (LF-terminated, at most 4096 bytes) per connection, one reply line:
 *   "sync <handheld folder>"  -> "ok" or "error <text>" once the HotSync ran
 *   "close"                   -> "ok"; then the host stops and exits
 *   anything else             -> "error unknown command"
 * Peers of another user id are closed unanswered.
 */
#ifndef HOTSYNC_HOST_CONTROL_H
#define HOTSYNC_HOST_CONTROL_H

#define HOTSYNC_LOCK_NAME "hotsync.lock"
#define HOTSYNC_SOCKET_NAME "KittyHawk.sock"
#define HOTSYNC_MAX_REQUEST 4096

/* Exit codes of the hotsync program. */
#define HOTSYNC_EXIT_OK 0
#define HOTSYNC_EXIT_FAILED 1
#define HOTSYNC_EXIT_USAGE 2
#define HOTSYNC_EXIT_RUNNING 3     /* another instance holds the lock */
#define HOTSYNC_EXIT_NOT_RUNNING 4 /* --sync: no manager answers */

#endif /* HOTSYNC_HOST_CONTROL_H */
