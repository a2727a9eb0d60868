// LodeConduit.so: the conduit's exports. The HotSync entry points
// (OpenConduit, GetConduitName, GetConduitVersion, GetConduitInfo,
// ConfigureConduit) are declared in hotsync/conduit_api.h; these two run a
// single command outside a HotSync, writing Palm database files on disk
// beside the given file. Both return 1 or 0; major and minor count by their
// low byte.
#pragma once

#include <stdint.h>

#include "hotsync/conduit_api.h"

#ifdef __cplusplus
extern "C" {
#endif

// The application file pda as its forms .PDB and resource .PRC files.
HOTSYNC_EXPORT int32_t PdbFileWriteDocument(const char* pda, uint32_t creator, int32_t flags, int32_t major,
                                            int32_t minor);
// The desktop table as a table .PDB through the device-database plug-in
// (null or "" = PdbBridge).
HOTSYNC_EXPORT int32_t PdbFileWriteTable(const char* table, uint32_t creator, const char* plugin, int32_t flags,
                                         int32_t major, int32_t minor);

#ifdef __cplusplus
}
#endif
