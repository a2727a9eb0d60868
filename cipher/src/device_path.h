// Which device a port number names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cipher {

// The COM number of a caller's port number: 0 and 1 are COM1, 2..8 are
// COM2..COM8. Returns nothing for any other number.
std::optional<int> comNumberFor(std::int32_t port);

// The device path of COM n: the value of the environment variable
// CIPHER_COM<n> when set and not empty, else /dev/ttyS<n-1>. Read at every
// call so that each open sees the current environment.
std::string devicePathFor(int com);

}  // namespace cipher
