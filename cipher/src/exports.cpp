// The C exports over one module-wide link.
#include "Cipher.h"

#include "link.h"
#include "posix_port.h"

namespace {

// Bridges the C interface to one Link, built on first use and shared by the port calls, so reads
// and writes act on whatever port the last open left. Exports that reach the link catch exceptions
// and return their failure value, if they have one, because an exception escaping a noexcept
// function ends the process. Message settings outlast opening and closing.
struct Module {
    cipher::SystemClock clock;
    cipher::Messages messages;
    // Declared last because it keeps references to the clock and messages, which must be built
    // before it and destroyed after it.
    cipher::Link link{clock, cipher::openPosixPort, messages};
};

Module& module() {
    static Module m;
    return m;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t vbOpenIrCom(int32_t port, int32_t rate) noexcept {
    try {
        return module().link.open(port, rate);
    } catch (...) {
        // An exception after the device was opened would otherwise leave the port held although
        // the caller is told 0.
        module().link.close();
        return 0;
    }
}

__attribute__((visibility("default"))) void* OpenIrCom(int32_t port, int32_t rate) noexcept {
    try {
        Module& m = module();
        return m.link.open(port, rate) == 1 ? static_cast<void*>(&m.link) : nullptr;
    } catch (...) {
        module().link.close();
        return nullptr;
    }
}

__attribute__((visibility("default"))) int32_t vbReadIrCom(char* buf) noexcept {
    if (buf == nullptr) return -1;
    try {
        cipher::Link& link = module().link;
        const int32_t kept = link.readReply(cipher::Link::kReplyLimit);
        if (kept < 0) return -1;
        const char* line = link.line();
        // Runs through index kept to copy the NUL too: a 5-byte reply writes 6 bytes, and the
        // maximum of 255 fills all 256.
        for (int32_t i = 0; i <= kept; ++i) buf[i] = line[i];
        return kept;
    } catch (...) {
        return -1;
    }
}

__attribute__((visibility("default"))) const char* ReadIrCom(void) noexcept {
    try {
        return module().link.readLongReply();
    } catch (...) {
    }
    return nullptr;
}

__attribute__((visibility("default"))) int32_t WriteIrCom(const void* bytes, int32_t count) noexcept {
    try {
        return module().link.write(bytes, count);
    } catch (...) {
        return 0;
    }
}

__attribute__((visibility("default"))) void CloseIrCom(void) noexcept {
    try {
        module().link.close();
    } catch (...) {
    }
}

__attribute__((visibility("default"))) void CopyMem(void* dst, const void* src, int32_t count) noexcept {
    if (dst == nullptr || src == nullptr || count <= 0) return;
    // Forwards, one byte at a time: with dst > src inside one block the first
    // bytes repeat, as callers of this routine expect.
    volatile unsigned char* d = static_cast<unsigned char*>(dst);
    // Volatile keeps the compiler from replacing the loop with a block copy: "ABCD" copied 3 bytes
    // to src + 1 must give "AAAA".
    const volatile unsigned char* s = static_cast<const unsigned char*>(src);
    for (int32_t i = 0; i < count; ++i) d[i] = s[i];
}

__attribute__((visibility("default"))) int32_t ShowErrorMessage(int32_t sw) noexcept {
    module().messages.setEnabled(sw > 0);
    return 1;
}

__attribute__((visibility("default"))) int32_t PurgeIrCom(void) noexcept {
    try {
        return module().link.purge();
    } catch (...) {
        return 0;
    }
}

__attribute__((visibility("default"))) void CipherSetMessageSink(CipherMessageSink sink) noexcept {
    module().messages.setSink(sink);
}

}  // extern "C"
