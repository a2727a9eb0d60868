/*
 * Reads files with outside programs, the sqlite3 command line and Python's csv and configparser
 * modules, and turns their output into Qt values for tests to compare. The readers go through
 * toolOutput, which passes arguments without a shell and reports trouble as a test failure, not as
 * an error value. An empty result can therefore mean no data or a failed run.
 */
#include "forms/testing/Peers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace forms::testing {

QByteArray toolOutput(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    // Waits at most 30 seconds. A program that could not be started also ends up here, and
    // errorString() tells the cases apart.
    if (!p.waitForFinished(30000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish: " << p.errorString().toStdString();
        return {};
    }
    // A nonzero exit code is a non-fatal failure, so whatever the tool printed is still returned.
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

QString sqlite3Tool(const QString& file, const QString& sql) {
    return QString::fromUtf8(toolOutput(QStringLiteral("sqlite3"), {"-batch", "-noheader", file, sql}));
}

QMap<QString, QString> iniSectionByPython(const QString& file, const QString& section) {
    // One "key<TAB>value" line per key; values hold no line breaks.
    const QByteArray out = toolOutput(QStringLiteral("python3"),
                               {"-c",
                                "import configparser,sys\n"
                                "c=configparser.ConfigParser(interpolation=None)\n"
                                "c.optionxform=str\n"
                                "c.read(sys.argv[1],encoding='utf-8')\n"
                                "s=c[sys.argv[2]] if c.has_section(sys.argv[2]) else {}\n"
                                "for k in s: sys.stdout.write(k+'\\t'+s[k]+'\\n')\n",
                                file, section});
    QMap<QString, QString> values;
    for (const QString& line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Splitting at the first tab lets a value hold tabs: "a<TAB>b<TAB>c" gives key "a" and
        // value "b<TAB>c".
        if (tab > 0) values.insert(line.left(tab), line.mid(tab + 1));
    }
    return values;
}

QList<QStringList> csvRowsByPython(const QString& file) {
    // Each row as JSON, one a line, so that fields may hold line breaks.
    const QByteArray out = toolOutput(QStringLiteral("python3"),
                                      {"-c",
                                       "import csv,json,sys\n"
                                       "for r in csv.reader(open(sys.argv[1],encoding='utf-8',newline='')):\n"
                                       "    print(json.dumps(r))\n",
                                       file});
    QList<QStringList> rows;
    for (const QByteArray& line : out.split('\n')) {
        // Skips the piece after the final newline. A blank CSV row survives, since Python prints
        // it as [].
        if (line.isEmpty()) continue;
        QStringList row;
        const QJsonArray fields = QJsonDocument::fromJson(line).array();
        for (const QJsonValue& f : fields) row << f.toString();
        rows << row;
    }
    return rows;
}

}  // namespace forms::testing
