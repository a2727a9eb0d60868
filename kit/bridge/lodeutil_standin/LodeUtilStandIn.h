// Stand-in for the one LodeUtil function the bridge calls, until the kit
// utility library is built here. Same signature and behaviour.
#pragma once

#include <cstdint>

#include "kit/KitExport.h"

// Copies the kit folder into buffer (zero-filled, at most size - 1 bytes,
// nothing for a null buffer or a size of 0 or less) and returns the
// folder's full length, so a caller can tell a cut copy. The folder is the
// value "Path" of HKEY_LOCAL_MACHINE\SOFTWARE\Corvane Technology\Lodestar
// Forms Enterprise\<Keyname>, Keyname read from that key's subkey
// "CurrentVersion"; empty when either is missing. Read once per process.
extern "C" KIT_EXPORT int32_t LF_GetLodeFormsDir(char* buffer, int32_t size);
