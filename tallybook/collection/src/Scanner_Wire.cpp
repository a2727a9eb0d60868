/*
 * Converts text and numbers to the bytes of the scanner link, and received bytes back to text. The
 * two byte functions map one character to one byte, the Format functions make single record
 * fields, and Add_Checksum closes a finished frame. Nothing is kept between calls. A character
 * without a byte becomes a question mark, while a number that is not finite throws.
 */
#include "collection/Scanner_Wire.h"

#include <QList>
#include <charconv>
#include <cmath>
#include <string>

#include "collection/Scanner_Protocol_Error.h"

namespace tb {

namespace {

// The characters of the bytes 0x80 to 0x9F; every other byte is the
// character of its own value.
constexpr char32_t kHighRow[32] = {
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178',
};

// The byte is 0x80 plus the place in the table: U+2122 stands at 25 and becomes 0x99.
char Byte_Of(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHighRow[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QByteArray To_Scanner_Bytes(const QString& text) {
    QByteArray out;
    for (const auto c : text.toUcs4()) out.append(Byte_Of(static_cast<char32_t>(c)));
    return out;
}

QString From_Scanner_Bytes(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out.append(QChar(static_cast<char16_t>(u >= 0x80 && u < 0xA0 ? kHighRow[u - 0x80] : u)));
    }
    return out;
}

// A space becomes a tilde, which leaves the plain space free to separate fields, and an empty text
// becomes a single tilde so that its field does not vanish. The length is cut in whole code
// points, before the conversion to bytes.
QByteArray Format_Text_Field(const QString& text, int maxLength) {
    auto chars = text.toUcs4();
    if (chars.size() > maxLength) chars.resize(maxLength);
    QByteArray out;
    for (const auto c : chars) out.append(c == U' ' ? '~' : Byte_Of(static_cast<char32_t>(c)));
    return out.isEmpty() ? QByteArray("~") : out;
}

QByteArray Format_Number_Field(double value) {
    if (!std::isfinite(value)) throw ScannerProtocolError("Overflow");
    // Room for any finite double in fixed notation, whose shortest form stays below 400 characters
    // even at either end of the range.
    char buf[400];
    const auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed).ptr;
    const std::string text(buf, end);
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    // Pads or cuts to four decimals. Rounding thus works on the shortest decimal text and not on
    // the binary value: 1.0005 gives 1.001.
    fraction.resize(4, '0');

    // Three decimals kept; the fourth decides, a half going up.
    std::string digits = whole + fraction.substr(0, 3);
    if (fraction[3] >= '5') {
        // Carries through trailing nines: 2.9996 has the digits 2999 and becomes 3000, which is 3.
        // For 9.9995 every digit turns to 0 and a 1 is put in front, giving 10.
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) digits.insert(digits.begin(), '1');
        else ++digits[i - 1];
    }
    whole = digits.substr(0, digits.size() - 3);
    fraction = digits.substr(digits.size() - 3);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));

    // No sign for a value that rounded to zero: -0.0004 is sent as 0.
    std::string out = (value < 0 && digits.find_first_not_of('0') != std::string::npos) ? "-" : "";
    out += whole;
    if (fraction != "000") out += "." + fraction;
    return QByteArray::fromStdString(out);
}

QByteArray Add_Checksum(QByteArray frame) {
    unsigned sum = 0;
    for (char b : frame) sum += static_cast<unsigned char>(b);
    // Makes the sum of all bytes, this one included, 0xA5 modulo 256. The bytes 04 30 35 add up to
    // 0x69, so 0x3C follows.
    frame.append(static_cast<char>((0xA5u - sum % 256u) % 256u));
    return frame;
}

}  // namespace tb
