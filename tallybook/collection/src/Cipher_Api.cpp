/*
 * Binds the library that drives the cradle's port at run time and forwards the port calls to it.
 * Each forwarded call goes through Load first, so a library that cannot be loaded shows up as a
 * CipherLoadError at the first use of the port, not at program start. Messages raised inside the
 * library come back through Cipher_Message_Sink as message boxes. Cipher() hands out one shared
 * object, so callers work on the same binding.
 */
#include "collection/Cipher_Api.h"

#include <QCoreApplication>
#include <dlfcn.h>

#include "forms/Prompts.h"

namespace tb {

namespace {

constexpr const char* kLibraryName = "libCipher.so";

template <class F>
F Bind(void* handle, const char* name) {
    // Clears an older error, so that the dlerror below can only report this lookup.
    dlerror();
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
        const char* why = dlerror();
        throw CipherLoadError(why != nullptr ? why : std::string(kLibraryName) + ": no export " + name);
    }
    return reinterpret_cast<F>(symbol);
}

}  // namespace

// TB_PLUGIN_DIR wins when it is set and not empty; otherwise the folder is taken relative to the
// executable, so an installed tree can be moved as a whole.
QString Cipher_Library_Folder() {
    const QString fromEnv = qEnvironmentVariable("TB_PLUGIN_DIR");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../") + QStringLiteral(TB_INSTALL_LIBDIR);
}

void Cipher_Message_Sink(const char* title, const char* text, std::int32_t icon) {
    // Called from inside the library: nothing may leave through it.
    try {
        forms::message(QString::fromUtf8(text), QString::fromUtf8(title), forms::Buttons::Ok, forms::Answer::Ok,
                       icon == 1 ? forms::Icon::Warning : forms::Icon::None);
    } catch (...) {
    }
}

CipherApi::CipherApi(std::function<QString()> folder) : folder_(std::move(folder)) {}

void CipherApi::Load() {
    if (Is_Loaded()) return;
    const QByteArray path = (folder_() + QLatin1Char('/') + QLatin1String(kLibraryName)).toLocal8Bit();
    // Never closed: the port and its settings live in the library.
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        throw CipherLoadError(why != nullptr ? why : path.toStdString() + ": cannot be loaded");
    }
    // The exports go into locals first: if one is missing, Bind throws before a member has
    // changed, and the next call tries the load again.
    auto open = Bind<decltype(open_)>(handle, "vbOpenIrCom");
    auto write = Bind<decltype(write_)>(handle, "WriteIrCom");
    auto read = Bind<decltype(read_)>(handle, "vbReadIrCom");
    auto close = Bind<decltype(close_)>(handle, "CloseIrCom");
    auto purge = Bind<decltype(purge_)>(handle, "PurgeIrCom");
    auto setSink = Bind<decltype(&::CipherSetMessageSink)>(handle, "CipherSetMessageSink");
    setSink(&Cipher_Message_Sink);
    open_ = open;
    read_ = read;
    close_ = close;
    purge_ = purge;
    write_ = write;  // last: it marks the binding complete
}

std::int32_t CipherApi::vbOpenIrCom(std::int32_t port, std::int32_t rate) {
    Load();
    return open_(port, rate);
}

std::int32_t CipherApi::WriteIrCom(const void* bytes, std::int32_t count) {
    Load();
    return write_(bytes, count);
}

std::int32_t CipherApi::vbReadIrCom(char* buf) {
    Load();
    return read_(buf);
}

void CipherApi::CloseIrCom() {
    Load();
    close_();
}

std::int32_t CipherApi::PurgeIrCom() {
    Load();
    return purge_();
}

CipherApi& Cipher() {
    static CipherApi api;
    return api;
}

}  // namespace tb
