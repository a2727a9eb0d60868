// The HotSync user list, through the user-list library bound by name.
#pragma once

namespace lf {

// Starts the user list when it is not started: loads the library (from the
// HotSync folder, else by its bare name), binds its functions and starts it
// on the HotSync data folder. False when there is no data folder, no
// library or the start fails.
bool EnsureUserManager();

// Releases a started user list and unloads the user-list library (at
// LodeUtil's unload).
void StopUserManager();

}  // namespace lf
