#pragma once
// The clock and the host name, injected so tests can pin them.

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace forms {

// The current local date and time in whole seconds (milliseconds cut).
QDateTime now();

// The machine's host name as gethostname reports it (at most 255 bytes,
// decoded as UTF-8, unchanged otherwise); nullopt when the call fails.
std::optional<QString> hostName();

// Replace the clock or the host-name source (an empty function: back to the
// system). Each returns the source that was in place before.
using ClockSource = std::function<QDateTime()>;
using HostNameSource = std::function<std::optional<QString>()>;
ClockSource setClock(ClockSource source);
HostNameSource setHostName(HostNameSource source);

// Test helpers: pin the clock or the host name for a scope.
class ScopedClock {
public:
    explicit ScopedClock(QDateTime fixed);
    explicit ScopedClock(ClockSource source);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
    // Moves the pinned time (only for the QDateTime form).
    void set(QDateTime t) { fixed_ = std::move(t); }

private:
    QDateTime fixed_;
    ClockSource previous_;
};

class ScopedHostName {
public:
    explicit ScopedHostName(std::optional<QString> name);  // nullopt: the call fails
    ~ScopedHostName();
    ScopedHostName(const ScopedHostName&) = delete;
    ScopedHostName& operator=(const ScopedHostName&) = delete;

private:
    HostNameSource previous_;
};

}  // namespace forms
