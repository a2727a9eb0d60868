// Thin wrappers over the current operation table (sync_table.h), as the
// installer and the session use them. "True" is the operation's result 0;
// an operation missing from the table counts as a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lodeconduit {

// Database flags of DbCreate: bit 0 backup (0x0008), bit 1 resource database (0x0001).
constexpr uint32_t kDbFlagBackup = 0x1;
constexpr uint32_t kDbFlagResource = 0x2;

// OpenDB(name, card 0, mode 0xE0).
bool DbOpen(uint8_t& handle, const std::string& name);
bool DbClose(uint8_t handle);
// DeleteDB(name, card 0).
bool DbDelete(const std::string& name);
// CreateDB with a zeroed request: creator, type, card 0, version 0, the
// name's first 31 bytes, attributes from flags.
bool DbCreate(uint8_t& handle, const std::string& name, uint32_t creator, uint32_t type, uint32_t flags);
// Closes and deletes an existing database of that name, then DbCreate. On
// failure shows "1030Could not create file on handheld - " with the name.
bool DbRecreate(uint8_t& handle, const std::string& name, uint32_t creator, uint32_t type, uint32_t flags);
// Reads the app-info block into buffer (size bytes of room); sizeRead, when
// given, receives the bytes read. True only when exactly size bytes came.
bool DbReadAppInfo(uint8_t handle, uint8_t* buffer, uint16_t size, uint16_t* sizeRead = nullptr);
bool DbWriteAppInfo(uint8_t handle, const uint8_t* buffer, uint16_t size);
// Reads record index into the transfer buffer: its size, 0 on failure.
uint32_t DbReadRecord(uint8_t handle, uint16_t index);
// Writes the first size bytes of the transfer buffer as a record (id, no
// attributes, category 0) or as a resource. False, writing nothing, when
// size is larger than the buffer.
bool DbWriteRecord(uint8_t handle, uint16_t recordId, size_t size);
bool DbWriteResource(uint8_t handle, uint32_t type, uint16_t id, size_t size);

}  // namespace lodeconduit
