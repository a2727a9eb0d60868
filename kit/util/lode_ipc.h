// LodeUtil's C++ side for the conduit and the installer: starting the
// library, registered message names, the broadcast and the wait for the wait
// flag to drop.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "lodeutil.h"

namespace lf {

// Starts the library once per process (later calls return at once): attaches
// the shared block (box 1070 when it cannot), then discovers the folders,
// the HotSync version and the message id (boxes as the exports document).
// Every export calls it first; a program that installs its own message sink
// calls it right after, so the start's boxes reach that sink.
LODEUTIL_EXPORT void EnsureInit();

// The id of a message name (ASCII case ignored), shared by every process of
// the user: 0xC000 + its entry in the block's name table, a new name taking
// the next entry. 0 for an empty name, one of 256+ bytes, a full table (32
// names) or an unattached block.
LODEUTIL_EXPORT uint16_t RegisterMessage(std::string_view name);

// Sends (msg, w, l) to every listener of this user, one at a time in the
// order of their socket names, and waits for each one's reply (up to
// LODESTAR_BUS_TIMEOUT_MS, default 120000 ms, each). Listeners of this
// process are called directly. Dead listeners are removed, silent ones,
// those of another user and those that close without replying are skipped.
// Returns the number of listeners that answered; 0 when the bus is off.
LODEUTIL_EXPORT int Broadcast(uint16_t msg, int32_t w, int32_t l);

enum class WaitEnd { Lowered, Limit };

// Waits while the wait flag is above 0, waking as soon as it drops. After
// each full 500 ms step it calls eachStep (may be empty) and lowers the flag
// by the counts of holders whose process is gone. After
// LODESTAR_WAIT_LIMIT_MS (default 600000) it sets the flag to 0 and answers
// Limit; otherwise Lowered.
LODEUTIL_EXPORT WaitEnd WaitWhileFlagRaised(const std::function<void()>& eachStep);

// The HotSync user id of the running sync (0 outside a sync).
LODEUTIL_EXPORT int32_t HotSyncUserId();

}  // namespace lf
