#pragma once
// The program's binding to the Cipher library (the serial link to the
// infrared cradle): loaded by name at the first infrared call, bound by
// export name, never unloaded (the open port lives in the library).

#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "Cipher.h"

namespace tb {

// The library could not be loaded or lacks an export; what() is the loader's
// text (dlerror).
class CipherLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The folder the library is loaded from: $TB_PLUGIN_DIR when set (tests),
// else the libraries folder beside the program's (<program folder>/../lib).
QString Cipher_Library_Folder();

// Cipher's exports the program calls. Each call loads the library first when
// it is not loaded yet; a failed load throws CipherLoadError and the next
// call tries again. At load, Cipher's messages are routed to the prompts
// seam (Cipher_Message_Sink). Use from the user-interface thread only.
class CipherApi {
public:
    // `folder` gives the folder to load from at each attempt.
    explicit CipherApi(std::function<QString()> folder = Cipher_Library_Folder);

    // 1 open, 0 the port could not be opened, -1 no adapter / refused settings.
    std::int32_t vbOpenIrCom(std::int32_t port, std::int32_t rate);
    // Nonzero when every byte was written.
    std::int32_t WriteIrCom(const void* bytes, std::int32_t count);
    // The reply's byte count with the bytes in `buf` (at least 256 bytes), or
    // -1 after 500 ms with `buf` untouched.
    std::int32_t vbReadIrCom(char* buf);
    void CloseIrCom();
    // Drops unread input; 1 done, 0 no port.
    std::int32_t PurgeIrCom();

    bool Is_Loaded() const { return write_ != nullptr; }

private:
    void Load();

    std::function<QString()> folder_;
    decltype(&::vbOpenIrCom) open_ = nullptr;
    decltype(&::WriteIrCom) write_ = nullptr;
    decltype(&::vbReadIrCom) read_ = nullptr;
    decltype(&::CloseIrCom) close_ = nullptr;
    decltype(&::PurgeIrCom) purge_ = nullptr;
};

// The process's binding.
CipherApi& Cipher();

// Shows one of Cipher's messages through the prompts seam: an OK box with the
// given title and text, the exclamation icon for icon 1, none otherwise.
void Cipher_Message_Sink(const char* title, const char* text, std::int32_t icon);

}  // namespace tb
