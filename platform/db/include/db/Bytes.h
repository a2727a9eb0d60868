#pragma once
// Binary data of BLOB columns.

#include <cstdint>
#include <vector>

namespace db {

using Bytes = std::vector<std::uint8_t>;

}  // namespace db
