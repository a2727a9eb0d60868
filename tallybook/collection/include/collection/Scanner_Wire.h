#pragma once
// How values travel on the scanner's wire: one Windows-1252 byte a
// character, texts cut and spaced by the text rule, numbers written by the
// number rule, frames closed by their checksum. Locale-independent.

#include <QByteArray>
#include <QString>

namespace tb {

// The text as Windows-1252 bytes, one a character; '?' for a character the
// code page lacks.
QByteArray To_Scanner_Bytes(const QString& text);
// Windows-1252 bytes as text; the five unassigned bytes (81, 8D, 8F, 90, 9D)
// become the C1 controls of the same value.
QString From_Scanner_Bytes(const QByteArray& bytes);

// The text rule: the first `maxLength` characters, each space as "~", an
// empty result as "~"; nothing else changes. Returns the bytes to send.
QByteArray Format_Text_Field(const QString& text, int maxLength);

// The number rule, on decimal digits: the shortest round-trip digits of the
// value rounded to three decimals, halves away from zero; a ".000" fraction
// goes as the whole number ("5", "-3"), else three decimals ("2.500"); what
// rounds to zero goes as "0". Any magnitude. Throws ScannerProtocolError
// ("Overflow") for infinity or NaN.
QByteArray Format_Number_Field(double value);

// The frame with its checksum byte appended: the byte that makes all bytes
// of the frame add up to 0xA5 modulo 256.
QByteArray Add_Checksum(QByteArray frame);

}  // namespace tb
