#include "lode_text.h"

#include <algorithm>

namespace runtime_setup {

std::string LodeText(int32_t (*getter)(char* buf, int32_t size)) {
  const int32_t length = getter(nullptr, 0);
  if (length <= 0) return "";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int32_t again = getter(text.data(), length + 1);
  text.resize(static_cast<size_t>(std::clamp(again, 0, length)));
  return text;
}

}  // namespace runtime_setup
