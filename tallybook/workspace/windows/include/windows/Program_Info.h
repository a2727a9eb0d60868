// The program's version text and the maker's contact details shown in the
// splash and about windows; kept in one place.
#pragma once

#include <QString>
#include <QStringList>

namespace tb {

// "major.minor.revision", each a whole number.
QString Version_Text();

// The contact lines of the about window: company, street, city, an empty
// line, phone, e-mail.
QStringList Contact_Lines();
// The maker's web address behind the about window's link.
QString Web_Address();

// Makes the windows' pictures (the ":/mainwin/" resources) available; any
// number of calls.
void Load_Pictures();

}  // namespace tb
