// Copying text in and out of the library's fixed 260-byte fields and the
// callers' buffers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace lf {

// Zero-fills buf (when given and size > 0), copies at most size - 1 bytes of
// source and returns the source's full length. A null source counts as "".
inline int32_t CopyStringOut(char* buf, int32_t size, std::string_view source) {
  if (buf != nullptr && size > 0) {
    std::memset(buf, 0, static_cast<size_t>(size));
    size_t n = source.size() < static_cast<size_t>(size - 1) ? source.size() : static_cast<size_t>(size - 1);
    if (n > 0) std::memcpy(buf, source.data(), n);
  }
  return static_cast<int32_t>(source.size());
}

// Zero-fills a field of N bytes and stores at most N - 1 bytes of text.
template <size_t N>
void StoreField(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  size_t n = text.size() < N - 1 ? text.size() : N - 1;
  if (n > 0) std::memcpy(field, text.data(), n);
}

// The text of a field (up to its first NUL, never past its end).
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

inline std::string_view TextOrEmpty(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

}  // namespace lf
