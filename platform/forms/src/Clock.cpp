/*
 * Supplies the time and the host name from two process-wide sources, falling back to the system
 * while a source is empty. The scoped classes swap a source in and put the former one back on
 * destruction, so overlapping scopes must end in reverse order of creation.
 */
#include "forms/Clock.h"

#include <unistd.h>

namespace forms {

namespace {
ClockSource& clockSource() {
    static ClockSource source;
    return source;
}
HostNameSource& hostNameSource() {
    static HostNameSource source;
    return source;
}
}  // namespace

QDateTime now() {
    QDateTime t = clockSource() ? clockSource()() : QDateTime::currentDateTime();
    QTime time = t.time();
    // Drops the milliseconds of a replaced clock too: 10:15:30.987 becomes 10:15:30.
    t.setTime(QTime(time.hour(), time.minute(), time.second()));
    return t;
}

std::optional<QString> hostName() {
    if (hostNameSource()) return hostNameSource()();
    char buffer[256] = {};
    // One byte is held back so that a name cut at 255 bytes still ends in a zero.
    if (gethostname(buffer, sizeof buffer - 1) != 0) return std::nullopt;
    buffer[sizeof buffer - 1] = '\0';
    return QString::fromUtf8(buffer);
}

ClockSource setClock(ClockSource source) { return std::exchange(clockSource(), std::move(source)); }

HostNameSource setHostName(HostNameSource source) {
    return std::exchange(hostNameSource(), std::move(source));
}

ScopedClock::ScopedClock(QDateTime fixed) : fixed_(std::move(fixed)) {
    // Reads fixed_ through this at each call, which is how set() takes effect later.
    previous_ = setClock([this] { return fixed_; });
}

ScopedClock::ScopedClock(ClockSource source) : previous_(setClock(std::move(source))) {}

ScopedClock::~ScopedClock() { setClock(std::move(previous_)); }

ScopedHostName::ScopedHostName(std::optional<QString> name)
    : previous_(setHostName([name] { return name; })) {}

ScopedHostName::~ScopedHostName() { setHostName(std::move(previous_)); }

}  // namespace forms
