// A writer of big-endian records into a fixed buffer that never writes past
// its capacity.
//
// Every call checks the room first; a write that does not fit sets a sticky
// "full" flag and writes nothing, so a builder can write a whole record and
// test full() once at the end. A sub-writer covers the room left after the
// bytes written so far: an entry is encoded into it and committed only when
// it fitted, so "does not fit" is known before a byte of it counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lodeconduit {

class InstallerBoundedWriter {
 public:
  // Writes into buf[0, capacity); the buffer stays the caller's.
  InstallerBoundedWriter(uint8_t* buf, size_t capacity) : buf_(buf), capacity_(capacity) {}

  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  size_t room() const { return capacity_ - size_; }
  bool full() const { return full_; }
  const uint8_t* data() const { return buf_; }

  // Forgets what was written (the bytes stay in the buffer) and the flag.
  void clear() {
    size_ = 0;
    full_ = false;
  }

  void u8(uint8_t v) {
    if (take(1)) buf_[size_ - 1] = v;
  }
  void u16be(uint16_t v) {
    if (take(2)) store16(size_ - 2, v);
  }
  void u32be(uint32_t v) {
    if (take(4)) store32(size_ - 4, v);
  }
  void bytes(const void* p, size_t n) {
    if (n != 0 && take(n)) std::memcpy(buf_ + size_ - n, p, n);
  }
  void bytes(std::string_view s) { bytes(s.data(), s.size()); }
  void zeros(size_t n) {
    if (n != 0 && take(n)) std::memset(buf_ + size_ - n, 0, n);
  }
  // The text's bytes and a terminating NUL.
  void cstr(std::string_view s) {
    if (take(s.size() + 1)) {
      std::memcpy(buf_ + size_ - s.size() - 1, s.data(), s.size());
      buf_[size_ - 1] = 0;
    }
  }
  // The text cut to width - 1 bytes, NUL-padded to width.
  void fixedText(std::string_view s, size_t width) {
    if (width == 0) return;
    if (s.size() > width - 1) s = s.substr(0, width - 1);
    bytes(s);
    zeros(width - s.size());
  }
  // One zero byte when the size is odd.
  void pad_even() {
    if (size_ & 1) u8(0);
  }

  // Overwrite bytes already written; a patch outside them sets the flag.
  void patch8(size_t at, uint8_t v) {
    if (inside(at, 1)) buf_[at] = v;
  }
  void patch16(size_t at, uint16_t v) {
    if (inside(at, 2)) store16(at, v);
  }
  void patch32(size_t at, uint32_t v) {
    if (inside(at, 4)) store32(at, v);
  }

  // A writer over the room after the bytes written so far. A full parent
  // gives a sub-writer without room.
  InstallerBoundedWriter sub() const { return InstallerBoundedWriter(buf_ + size_, full_ ? 0 : room()); }
  // Counts a sub-writer's bytes as written here; a full sub-writer makes
  // this writer full instead.
  void commit(const InstallerBoundedWriter& s) {
    if (s.full_ || s.buf_ != buf_ + size_ || s.size_ > room()) {
      full_ = true;
      return;
    }
    size_ += s.size_;
  }

 private:
  bool take(size_t n) {
    if (full_ || n > room()) {
      full_ = true;
      return false;
    }
    size_ += n;
    return true;
  }
  bool inside(size_t at, size_t n) {
    if (at > size_ || n > size_ - at) {
      full_ = true;
      return false;
    }
    return true;
  }
  void store16(size_t at, uint16_t v) {
    buf_[at] = static_cast<uint8_t>(v >> 8);
    buf_[at + 1] = static_cast<uint8_t>(v);
  }
  void store32(size_t at, uint32_t v) {
    store16(at, static_cast<uint16_t>(v >> 16));
    store16(at + 2, static_cast<uint16_t>(v));
  }

  uint8_t* buf_;
  size_t capacity_;
  size_t size_ = 0;
  bool full_ = false;
};

}  // namespace lodeconduit
