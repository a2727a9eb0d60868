// The message bus between LodeUtil processes of one user: one Unix socket
// per listener in <runtime folder>/bus, named "<pid>-<serial>.sock".
#pragma once

#include <string>

namespace lf {

// Makes and checks the runtime folder and its "bus" subfolder (0700, owned
// by this user, not links) and switches the bus on. Returns "" when it is
// on, else the reason ("runtime folder <path>: <why>").
std::string StartBus();

}  // namespace lf
