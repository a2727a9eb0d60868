// "Restart HotSync Manager": ask the running host to close over its control
// socket, wait for its single-instance lock to drop, and start the host
// program again, detached. Only a host of the same user is spoken to; no
// process is ever signalled by a pid read from a file.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "conduit_registry.h"

namespace runtime_setup {

struct HostRestartSetup {
  std::string defaultFolder;  // the host's folder when the registry names no program
  std::string builtHost;      // the host program the build installed
  std::string socketPath;     // the running host's control socket
  std::string lockPath;       // the lock file a running host holds
  int closeWaitMs = 3000;
  int pollMs = 50;
};

// The host's places for this user: its socket and lock in the kit's runtime
// folder, the default HotSync folder ($LODESTAR_HOTSYNC_DEFAULT_DIR, else
// where the stand-ins install), the host the build made.
HostRestartSetup DefaultHostRestartSetup();

// The program to start: configured (the registry's HotSync path; "" when it
// has 256 bytes or more), or when empty defaultFolder/hotsync; when that is
// no executable regular file, builtHost; "" when neither is.
std::string FindHostProgram(const std::string& configured, const HostRestartSetup& setup);

enum class HostClose {
  kNotRunning,    // nothing (of this user) listens on the socket
  kClosed,        // it was asked to close and its lock dropped
  kStillRunning,  // it still held its lock after closeWaitMs
};

// Asks a running host to close and waits for it.
HostClose CloseRunningHost(const HostRestartSetup& setup);

// Starts program with the argument list {"hotsync"} in a new session, stdin
// from /dev/null, the environment inherited, without waiting for it (no
// zombie is left). False, with *execErrno set, when it could not be run.
bool StartHost(const std::string& program, int* execErrno);

// The whole step: finds the program ("Cannot find HOTSYNC.EXE"), closes a
// running host ("Could not close HotSync Manager": nothing is started),
// calls afterClose when one was closed, starts the program. Errors go to
// error. nullopt after an error, else whether a host was running.
std::optional<bool> RestartHotSyncManager(const std::string& configured, const HostRestartSetup& setup,
                                          const SetupErrorFn& error, const std::function<void()>& afterClose);

// Sleeps ms milliseconds (EINTR resumed).
void SleepMs(int ms);

}  // namespace runtime_setup
