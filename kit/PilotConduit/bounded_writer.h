// Big-endian records built in a fixed buffer without ever writing past it.
//
// Each call checks the room first; one that does not fit writes nothing and
// sets a sticky "full" flag, so a builder writes a whole record and tests
// full() once. sub() gives a writer over the room that is left: an entry is
// encoded there and counted by commit() only when it fitted, so "does not
// fit" is known before any of its bytes count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "kit/ByteOrder.h"

namespace lodeconduit {

class BoundedWriter {
 public:
  // Writes into buf[0, capacity); the buffer stays the caller's.
  BoundedWriter(uint8_t* buf, size_t capacity) : buf_(buf), capacity_(capacity) {}

  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  size_t room() const { return capacity_ - size_; }
  bool full() const { return full_; }
  const uint8_t* data() const { return buf_; }

  // Starts over: nothing written, the flag down (the bytes stay in the buffer).
  void clear() {
    size_ = 0;
    full_ = false;
  }

  void u8(uint8_t v) {
    if (uint8_t* p = take(1)) p[0] = v;
  }
  void u16be(uint16_t v) {
    if (uint8_t* p = take(2)) PalmStore16(p, v);
  }
  void u32be(uint32_t v) {
    if (uint8_t* p = take(4)) PalmStore32(p, v);
  }
  void bytes(const void* src, size_t n) {
    if (n == 0) return;
    if (uint8_t* p = take(n)) std::memcpy(p, src, n);
  }
  void bytes(std::string_view s) { bytes(s.data(), s.size()); }
  void zeros(size_t n) {
    if (n == 0) return;
    if (uint8_t* p = take(n)) std::memset(p, 0, n);
  }
  // The text's bytes and a NUL.
  void cstr(std::string_view s) {
    if (uint8_t* p = take(s.size() + 1)) {
      if (!s.empty()) std::memcpy(p, s.data(), s.size());
      p[s.size()] = 0;
    }
  }
  // The text cut to width - 1 bytes, NUL-padded to width bytes.
  void fixedText(std::string_view s, size_t width) {
    if (width == 0) return;
    if (s.size() > width - 1) s = s.substr(0, width - 1);
    if (uint8_t* p = take(width)) {
      std::memset(p, 0, width);
      if (!s.empty()) std::memcpy(p, s.data(), s.size());
    }
  }
  // A zero byte when the size is odd.
  void pad_even() {
    if (size_ & 1) u8(0);
  }

  // Overwrites bytes already written; a patch outside them sets the flag.
  void patch16(size_t at, uint16_t v) {
    if (uint8_t* p = written(at, 2)) PalmStore16(p, v);
  }

  // A writer over the room after what was written; none when this one is full.
  BoundedWriter sub() const { return BoundedWriter(buf_ + size_, full_ ? 0 : room()); }
  // Counts what s (a sub() of this writer, nothing written here since)
  // wrote; a full s, or any other writer, makes this one full instead.
  void commit(const BoundedWriter& s) {
    if (full_ || s.full_ || s.buf_ != buf_ + size_ || s.size_ > room()) {
      full_ = true;
      return;
    }
    size_ += s.size_;
  }

 private:
  uint8_t* take(size_t n) {
    if (full_ || n > room()) {
      full_ = true;
      return nullptr;
    }
    uint8_t* p = buf_ + size_;
    size_ += n;
    return p;
  }
  uint8_t* written(size_t at, size_t n) {
    if (at > size_ || n > size_ - at) {
      full_ = true;
      return nullptr;
    }
    return buf_ + at;
  }

  uint8_t* buf_;
  size_t capacity_;
  size_t size_ = 0;
  bool full_ = false;
};

}  // namespace lodeconduit
