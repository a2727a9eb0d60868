/*
 * Converts numbers to and from text with from_chars and to_chars, so the locale has no effect on
 * the decimal point. The parsers ignore spaces and tabs around the number, insist that the rest is
 * used up, and write out only on success. The double formatters return an empty string for NaN and
 * infinity.
 */
#include "kit/KitNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::string_view StripBlanks(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

}  // namespace

bool KitParseInt64(std::string_view text, int64_t& out) {
  text = StripBlanks(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // from_chars takes no leading plus, so it is removed here; without this test "+-5" would then
    // be read as -5.
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  // Text such as "12x" stops early at the x and is refused; a number beyond int64 is reported in
  // ec.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = v;
  return true;
}

bool KitParseInt32(std::string_view text, int32_t& out) {
  int64_t v = 0;
  if (!KitParseInt64(text, v)) return false;
  // Parsed as 64 bits first, so 2147483648 is read correctly and then refused instead of wrapping.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool KitParseDouble(std::string_view text, double& out) {
  text = StripBlanks(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  // from_chars would accept "inf" and "nan": only digits, sign, point, exponent.
  for (char c : text) {
    bool ok = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    if (!ok) return false;
  }
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::string KitFormatInt64(int64_t v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string KitFormatUInt64(uint64_t v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string KitFormatFixed(double v, int decimals) {
  if (!std::isfinite(v)) return std::string();
  if (decimals < 0) decimals = 0;
  char buf[400];  // the largest double has 309 integer digits
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  // With the sign, 309 digits and the point, the largest doubles leave room for 89 decimals; a
  // result that does not fit gives an empty string.
  if (r.ec != std::errc()) return std::string();
  return std::string(buf, r.ptr);
}

std::string KitFormatDouble(double v) {
  if (!std::isfinite(v)) return std::string();
  char buf[64];
  // With no precision given, to_chars writes the shortest text that reads back as the same double,
  // so 0.1 stays "0.1".
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
