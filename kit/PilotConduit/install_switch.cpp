/*
 * Chooses the operation table and the logger before the common installer runs. Both are shared
 * state that the installer picks up without an argument, and neither function puts the previous
 * choice back.
 */
#include "install_switch.h"

#include "conduit_log.h"
#include "record_transfer.h"
#include "sync_table.h"

namespace lodeconduit {

int32_t InstallToHandheld(const std::string& file, uint32_t creator, int32_t flags, int32_t major, int32_t minor) {
  SetCurrentSyncTable(LiveSyncTable());
  UseLogAddEntryLogger();
  return InstallApplication(file, creator, flags, major, minor);
}

int32_t InstallToPdbFiles(const std::string& file, uint32_t creator, int32_t flags, int32_t major, int32_t minor) {
  ResetRecordTransfer();
  SetCurrentSyncTable(PdbFileBackendTable());
  UsePdbFileBoxLogger();
  return InstallApplication(file, creator, flags, major, minor);
}

}  // namespace lodeconduit
