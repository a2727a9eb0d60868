// Library start-up shared by the exports.
#pragma once

#include "lode_ipc.h"

namespace lf {

// Reads an environment variable as milliseconds: its value when it is a
// whole number >= 0, else fallback (-1 may stand for "none").
int64_t EnvMilliseconds(const char* name, int64_t fallback);

}  // namespace lf
