/*
 * Converts text between Windows-1252 bytes and UTF-8, with Unicode code points as the step
 * between. One table serves both directions: codePointOf indexes it and byteOf searches it, so the
 * two stay each other's inverse. Neither direction reports an error; a character without a
 * Windows-1252 byte, and input that is not valid UTF-8, becomes '?'.
 */
#include "cradlesim/cp1252.h"

#include <cstdint>

namespace cradlesim {

namespace {

// What the bytes 0x80 to 0x9F stand for; from 0xA0 up a byte is its own
// code point, as below 0x80.
constexpr std::uint16_t kC1Row[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The five bytes without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to themselves, so all 256
// values survive a trip to UTF-8 and back.
std::uint32_t codePointOf(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? kC1Row[b - 0x80] : b; }

char byteOf(std::uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kC1Row[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

// Decodes one UTF-8 sequence at `s[i]`; advances `i` past it. A malformed
// sequence consumes one byte and gives nothing.
bool nextCodePoint(std::string_view s, std::size_t& i, std::uint32_t& cp) {
    const auto lead = static_cast<unsigned char>(s[i]);
    int extra = 0;
    // The smallest code point this length may carry; it catches overlong forms such as C0 80,
    // whose bits give 0.
    std::uint32_t floor = 0;
    if (lead < 0x80) {
        cp = lead;
        ++i;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, floor = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, floor = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, floor = 0x10000;
    } else {
        ++i;
        return false;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        // Each continuation byte adds six bits: C3 A9 starts with 0x03 and gives 0x03 << 6 | 0x29
        // = 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < floor || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
        ++i;
        return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}

}  // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    for (char ch : bytes) {
        const std::uint32_t cp = codePointOf(static_cast<unsigned char>(ch));
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::uint32_t cp = 0;
        // A broken sequence gives one '?' per byte, since only its first byte is skipped each
        // time: a trailing E2 82 becomes two.
        out.push_back(nextCodePoint(utf8, i, cp) ? byteOf(cp) : '?');
    }
    return out;
}

}  // namespace cradlesim
