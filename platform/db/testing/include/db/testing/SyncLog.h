#pragma once
// Records every fsync(2) of the test process, for tests of what reaches the
// disk before a file takes its final name. Linking this library replaces
// fsync in the whole process with a recording one that then calls the real
// fsync.

#include <string>
#include <vector>

namespace db::testing {

// The paths (as /proc/self/fd names them at the time of the call) of the
// descriptors synced since the last clearSyncLog(), in order.
std::vector<std::string> syncLog();
void clearSyncLog();

}  // namespace db::testing
