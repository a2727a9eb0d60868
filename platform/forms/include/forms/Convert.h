#pragma once
// Conversions between Qt's types and the database layer's.

#include <QDateTime>
#include <QString>
#include <string>
#include <string_view>

#include "db/DateTime.h"

namespace forms {

// UTF-8 both ways (the database layer's text is UTF-8).
QString toQString(std::string_view utf8);
std::string toStd(const QString& text);

// A local QDateTime to the second (milliseconds cut) and back. An invalid
// QDateTime converts to an invalid db::DateTime (valid() false) and back.
db::DateTime toDb(const QDateTime& t);
QDateTime toQt(const db::DateTime& t);

}  // namespace forms
