/*
 * Supplies the version, contact and web texts and registers the embedded pictures for the windows
 * that show them.
 */
#include "windows/Program_Info.h"

#include "windows/Version.h"

#include <QtGlobal>

// Outside any namespace, as the resource initialiser requires.
static void load_mainwin_resources() { Q_INIT_RESOURCE(mainwin); }

namespace tb {

QString Version_Text() {
    return QStringLiteral("%1.%2.%3").arg(tb::Version_Major).arg(tb::Version_Minor).arg(tb::Version_Revision);
}

QStringList Contact_Lines() {
    // The empty entry becomes a blank line above the phone number when the list is joined with
    // line feeds.
    return {QStringLiteral("Tallybook Software"), QStringLiteral("100 Market Street"),
            QStringLiteral("Springfield"), QString(), QStringLiteral("Phone: (555) 010-0100"),
            QStringLiteral("E-mail: support@tallybook.example")};
}

QString Web_Address() { return QStringLiteral("https://www.tallybook.example/"); }

// Call this before loading a ":/mainwin/" picture.
void Load_Pictures() {
    static bool loaded = false;
    if (!loaded) {
        load_mainwin_resources();
        loaded = true;
    }
}

}  // namespace tb
