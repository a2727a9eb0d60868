#pragma once
// The clock and the host name, taken from the services bundle so that tests
// can pin them (see Services.h).

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace forms {

// A source of the local date and time, and of the machine's host name
// (nullopt: the system call fails).
using ClockSource = std::function<QDateTime()>;
using HostNameSource = std::function<std::optional<QString>()>;

// The current local date and time in whole seconds (milliseconds cut).
QDateTime now();

// The machine's host name as gethostname reports it (at most 255 bytes,
// decoded as UTF-8, unchanged otherwise); nullopt when the call fails.
std::optional<QString> hostName();

}  // namespace forms
