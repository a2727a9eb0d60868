// Reading whole files named by outside data (table cells, handheld files).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "kit/KitExport.h"

enum KitReadResult : uint8_t {
  kReadOk = 0,
  kReadNotOpened = 1,  // missing, unreadable, or not a regular file
  kReadTooBig = 2,     // larger than the caller's limit (nothing was read)
  kReadNoMemory = 3,   // no buffer of the file's size
  kReadShort = 4,      // fewer bytes came back than the file's size
};

// Reads the whole regular file at path into out (replacing its contents).
// The file is opened O_RDONLY | O_NONBLOCK | O_CLOEXEC and checked with
// fstat, so a FIFO, a device or a directory never blocks and counts as
// kReadNotOpened. A file of more than maxSize bytes is refused before any
// read. An empty file gives kReadOk with out empty. On failure out is empty;
// errnoOut, when given, receives the errno of the failing call (0 if none).
KIT_EXPORT KitReadResult KitReadRegularFile(const std::string& path, std::vector<uint8_t>& out,
                                            uint64_t maxSize = std::numeric_limits<uint64_t>::max(),
                                            int* errnoOut = nullptr);
