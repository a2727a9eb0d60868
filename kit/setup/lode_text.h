// LodeUtil's text getters as strings.
#pragma once

#include <cstdint>
#include <string>

namespace runtime_setup {

// The getter's whole value: the buffer is sized from the full length the
// getter returns for an empty buffer. "" when it has none.
std::string LodeText(int32_t (*getter)(char* buf, int32_t size));

}  // namespace runtime_setup
