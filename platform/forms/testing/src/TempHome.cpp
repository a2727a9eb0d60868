/*
 * Points the program folder and the user settings at a temporary folder, and reads and writes
 * whole files for tests. The environment variable and the settings path belong to the whole
 * process.
 */
#include "forms/testing/TempHome.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace forms::testing {

TempHome::TempHome() {
    EXPECT_TRUE(dir_.isValid()) << "no temporary folder";
    QDir(dir_.path()).mkpath(QStringLiteral("home"));
    QDir(dir_.path()).mkpath(QStringLiteral("config"));
    // qgetenv() returns an empty array for unset and empty alike; this flag tells them apart when
    // restoring.
    hadHome_ = qEnvironmentVariableIsSet("TALLYBOOK_HOME");
    oldHome_ = qgetenv("TALLYBOOK_HOME");
    qputenv("TALLYBOOK_HOME", home().toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path() + QStringLiteral("/config"));
}

TempHome::~TempHome() {
    if (hadHome_) {
        qputenv("TALLYBOOK_HOME", oldHome_);
    } else {
        qunsetenv("TALLYBOOK_HOME");
    }
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The flush brings out write errors that buffering would otherwise hide until the file closes.
    return f.write(bytes) == bytes.size() && f.flush();
}

}  // namespace forms::testing
