// Installing an application file (.PDA) on the handheld or into .PDB/.PRC
// files: both switch the operation table and the logger, then run the
// application installer.
#pragma once

#include <cstdint>
#include <string>

namespace lodeconduit {

// The application installer: writes the application in file through the
// current operation table (forms database, then resource database). 1 when
// every step succeeded, else 0. Defined in install_application.cpp.
int32_t InstallApplication(const std::string& file, uint32_t creator, int32_t flags, int32_t major, int32_t minor);

// Table := LiveSyncTable, logger := LogAddEntry; then InstallApplication.
int32_t InstallToHandheld(const std::string& file, uint32_t creator, int32_t flags, int32_t major, int32_t minor);
// Resets the shared record block; table := the file backend, logger := the
// "PDB FILE" box (left so afterwards); then InstallApplication.
int32_t InstallToPdbFiles(const std::string& file, uint32_t creator, int32_t flags, int32_t major, int32_t minor);

}  // namespace lodeconduit
