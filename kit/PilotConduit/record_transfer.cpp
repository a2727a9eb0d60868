/*
 * Holds the one static transfer block and its buffer; SharedRecordTransfer points the block at the
 * buffer on first use, ResetRecordTransfer at any time.
 */
#include "record_transfer.h"

namespace lodeconduit {
namespace {

uint8_t g_buffer[kTransferBufferSize];
SyncRecordTransfer g_block{};

}  // namespace

uint8_t* TransferBuffer() { return g_buffer; }

SyncRecordTransfer& SharedRecordTransfer() {
  if (g_block.data == nullptr) ResetRecordTransfer();
  return g_block;
}

void ResetRecordTransfer() {
  g_block = SyncRecordTransfer{};
  g_block.data = g_buffer;
  g_block.buffer_size = static_cast<uint16_t>(kTransferBufferSize);
}

}  // namespace lodeconduit
