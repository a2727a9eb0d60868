// A serial port on termios.
#pragma once

#include <memory>
#include <string>

#include "port.h"

namespace cipher {

// Opens `path` (an existing terminal device only) read-write, non-blocking,
// close-on-exec, as no controlling terminal, and locks it for this process
// alone (flock, then TIOCEXCL). Returns null when the path cannot be opened,
// is not a terminal, or is locked by someone else. The port is closed, its
// exclusive flag cleared and its lock released when the object goes.
std::unique_ptr<Port> openPosixPort(const std::string& path);

}  // namespace cipher
