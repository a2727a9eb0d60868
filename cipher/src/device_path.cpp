/*
 * Maps a caller's port number to a COM number and that to a device path; port 3 without an
 * override becomes COM3, then /dev/ttyS2.
 */
#include "device_path.h"

#include <cstdlib>

namespace cipher {

std::optional<int> comNumberFor(std::int32_t port) {
    if (port == 0) return 1;
    if (port >= 1 && port <= 8) return static_cast<int>(port);
    return std::nullopt;
}

std::string devicePathFor(int com) {
    const std::string var = "CIPHER_COM" + std::to_string(com);
    const char* value = std::getenv(var.c_str());
    if (value != nullptr && *value != '\0') return value;
    return "/dev/ttyS" + std::to_string(com - 1);
}

}  // namespace cipher
