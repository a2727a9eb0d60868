// Cipher: one serial port with the infrared cradle adapter behind it.
//
// Plain C exports, bound by name (dlopen "libCipher.so" + dlsym). Every number is
// a signed 32-bit integer. The library keeps one port at a time in module
// state and is meant to be called from one thread. No call blocks forever:
// opening takes 0.9-2.1 s, a read waits at most its limit, a write at most
// 50 ms + 5 ms per byte.
#ifndef CIPHER_CIPHER_H
#define CIPHER_CIPHER_H

#include <stdint.h>

#ifdef __cplusplus
#define CIPHER_NOEXCEPT noexcept
extern "C" {
#else
#define CIPHER_NOEXCEPT
#endif

// Opens "COM n" (port 0 and 1 are both COM1, up to 8), finds the adapter and
// programs it to `rate` (115200, 57600, 38400, 19200; anything else is 9600).
// Returns 1 when open, 0 when the port could not be opened, -1 when the
// adapter did not answer or the final settings were refused (port closed).
int32_t vbOpenIrCom(int32_t port, int32_t rate) CIPHER_NOEXCEPT;

// Same steps and messages as vbOpenIrCom. Returns an opaque non-null pointer
// valid until CloseIrCom, or null on any failure.
void* OpenIrCom(int32_t port, int32_t rate) CIPHER_NOEXCEPT;

// Reads one carriage-return-terminated reply within 500 ms into `buf` (at
// least 256 bytes). Returns the count kept (final CR included, at most 255)
// with a NUL after it, or -1 on time-out with `buf` untouched. Bytes that
// arrive after a time-out are read by the next call.
int32_t vbReadIrCom(char* buf) CIPHER_NOEXCEPT;

// Reads one reply within 5000 ms. Returns the library's line buffer
// (NUL-terminated, valid until the next read) or null after showing
// "Time out!".
const char* ReadIrCom(void) CIPHER_NOEXCEPT;

// Writes `count` bytes. Returns 1 when every byte was accepted within
// 50 + 5 * count ms, else 0 (also with no port open, count < 0, or null
// bytes with count > 0). A count of 0 writes nothing and returns 1.
int32_t WriteIrCom(const void* bytes, int32_t count) CIPHER_NOEXCEPT;

// Closes the port when one is open; otherwise does nothing.
void CloseIrCom(void) CIPHER_NOEXCEPT;

// Copies `count` bytes forwards one by one when count > 0 (an overlap with
// dst > src repeats the first bytes).
void CopyMem(void* dst, const void* src, int32_t count) CIPHER_NOEXCEPT;

// Message boxes on (sw > 0) or off. Always returns 1.
int32_t ShowErrorMessage(int32_t sw) CIPHER_NOEXCEPT;

// Discards every byte received and not yet read. Returns 1 when done, 0 when
// no port is open or the driver refused. Call it before resending a frame so
// that a late reply is not taken as the answer to the next one.
int32_t PurgeIrCom(void) CIPHER_NOEXCEPT;

// Where messages go: sink(title, text, icon) with icon 0 = none,
// 1 = exclamation. Null restores the default (one line on stderr). The sink is
// called only while messages are on.
typedef void (*CipherMessageSink)(const char* title, const char* text, int32_t icon);
void CipherSetMessageSink(CipherMessageSink sink) CIPHER_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
