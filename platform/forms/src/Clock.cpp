/*
 * Supplies the current time, cut to whole seconds, and the machine's name, each from the installed
 * services bundle when it holds a source and otherwise from the system.
 */
#include "forms/Clock.h"

#include <unistd.h>

#include "forms/Services.h"

namespace forms {

QDateTime now() {
    const ClockSource& source = services().clock;
    QDateTime t = source ? source() : QDateTime::currentDateTime();
    // Drops the milliseconds: 10:15:30.987 becomes 10:15:30.000.
    QTime time = t.time();
    t.setTime(QTime(time.hour(), time.minute(), time.second()));
    return t;
}

std::optional<QString> hostName() {
    if (const HostNameSource& source = services().hostName) return source();
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0) return std::nullopt;
    buffer[sizeof buffer - 1] = '\0';
    return QString::fromUtf8(buffer);
}

}  // namespace forms
