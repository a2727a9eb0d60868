#pragma once
// Independent readers of the files the program writes, for tests: the
// sqlite3 tool and Python's configparser. Each fails the test when the tool
// cannot run.

#include <QMap>
#include <QString>

namespace forms::testing {

// Runs `sqlite3 -batch -noheader FILE SQL`; its standard output.
QString sqlite3Tool(const QString& file, const QString& sql);

// One section of an INI file as Python's configparser reads it (keys keep
// their case, no interpolation, UTF-8). Empty when the section is missing.
QMap<QString, QString> iniSectionByPython(const QString& file, const QString& section);

}  // namespace forms::testing
