#pragma once
// A private program folder and settings folder for one test, so tests that
// run in parallel share no files.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace forms::testing {

// Creates a temporary folder with "home/" (set as TALLYBOOK_HOME) and
// "config/" (set as the settings store's user folder through
// QSettings::setPath). The destructor restores TALLYBOOK_HOME and removes
// the folder.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // The whole temporary folder, without a trailing "/".
    QString root() const { return dir_.path(); }
    // The program folder, ending in "/" (what forms::programFolder() returns).
    QString home() const { return dir_.path() + QStringLiteral("/home/"); }
    // The settings file: <root>/config/Tallybook/Tallybook.ini.
    QString iniPath() const { return dir_.path() + QStringLiteral("/config/Tallybook/Tallybook.ini"); }

private:
    QTemporaryDir dir_;
    QByteArray oldHome_;
    bool hadHome_ = false;
};

// The whole content of a file ("" when it cannot be read).
QByteArray readAll(const QString& path);
// Writes a file whole; false on failure.
bool writeAll(const QString& path, const QByteArray& bytes);

}  // namespace forms::testing
