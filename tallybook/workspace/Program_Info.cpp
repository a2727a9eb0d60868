#include "Program_Info.h"

#include "tallybook_version.h"

namespace tallybook {

QString Version_Text() {
    return QStringLiteral("%1.%2.%3")
        .arg(TALLYBOOK_VERSION_MAJOR)
        .arg(TALLYBOOK_VERSION_MINOR)
        .arg(TALLYBOOK_VERSION_REVISION);
}

QStringList Contact_Lines() {
    // The empty entry is a blank line between address and contact details; keep it when editing
    // the list.
    return {QStringLiteral("Tallybook Software"), QStringLiteral("100 Market Street"),
            QStringLiteral("Springfield"), QString(), QStringLiteral("Phone: (555) 010-0100"),
            QStringLiteral("E-mail: support@tallybook.example")};
}

QString Web_Address() { return QStringLiteral("https://www.tallybook.example/"); }

}  // namespace tallybook
