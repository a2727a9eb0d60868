// Errors of the report engine. Every failure carries the full text the user
// sees, already naming the template file and line where one is known.
#pragma once

#include <QString>
#include <exception>

namespace report {

// A failed template, query, format or print step. what() is the UTF-8 text.
class Error : public std::exception {
public:
    explicit Error(QString text);
    const QString& text() const { return text_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString text_;
    QByteArray utf8_;
};

// The user cancelled the run (a query interrupted or printing stopped).
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// "<path>, line <n>: <message>"
QString at_line(const QString& path, int line, const QString& message);

}  // namespace report
