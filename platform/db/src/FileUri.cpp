/*
 * Builds the absolute, percent-encoded file URI with which SQLite opens a path read-only or
 * read-write.
 */
#include "db/FileUri.h"

#include <unistd.h>

#include <climits>
#include <vector>

namespace db {

std::string fileUri(std::string_view path, bool readOnly) {
    std::string abs;
    if (path.empty() || path.front() != '/') {
        std::vector<char> buf(PATH_MAX);
        if (getcwd(buf.data(), buf.size()) != nullptr) abs = buf.data();
        if (abs.empty() || abs.back() != '/') abs += '/';
    }
    abs.append(path);

    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    uri.reserve(uri.size() + abs.size() * 3 + 8);
    // Bytes are taken unsigned so that the shift gives a valid index into hex. Escaping keeps a
    // '?' or '%' in a file name from being read as URI syntax: '?' becomes %3F.
    for (unsigned char c : abs) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    // mode=rw, unlike rwc, does not create a missing file.
    uri += readOnly ? "?mode=ro" : "?mode=rw";
    return uri;
}

}  // namespace db
