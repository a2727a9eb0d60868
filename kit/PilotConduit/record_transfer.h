// The conduit's one shared record-transfer block and its fixed buffer:
// records and blocks are built in TransferBuffer() and written from there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hotsync/sync_api.h"

namespace lodeconduit {

constexpr size_t kTransferBufferSize = 0xFC00;

// The kTransferBufferSize bytes of the shared block; owned by the conduit.
uint8_t* TransferBuffer();
// The shared block, its data pointer on TransferBuffer().
SyncRecordTransfer& SharedRecordTransfer();
// Every field 0, the data pointer on the buffer, buffer size kTransferBufferSize.
void ResetRecordTransfer();

}  // namespace lodeconduit
