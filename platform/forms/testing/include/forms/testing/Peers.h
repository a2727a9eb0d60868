#pragma once
// Independent readers of the files the program writes, for tests: the
// sqlite3 tool, Python's configparser and csv module, and any other tool.
// Each fails the test when the tool cannot run or fails.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace forms::testing {

// Runs `sqlite3 -batch -noheader FILE SQL`; its standard output.
QString sqlite3Tool(const QString& file, const QString& sql);

// One section of an INI file as Python's configparser reads it (keys keep
// their case, no interpolation, UTF-8). Empty when the section is missing.
QMap<QString, QString> iniSectionByPython(const QString& file, const QString& section);

// The rows of a CSV file as Python's csv module reads it (UTF-8, newline='').
QList<QStringList> csvRowsByPython(const QString& file);

// Runs `program` with `arguments`; its standard output. Fails the test when
// it does not finish within 30 s or ends with another exit code than 0.
QByteArray toolOutput(const QString& program, const QStringList& arguments);

}  // namespace forms::testing
