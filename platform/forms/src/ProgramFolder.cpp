/*
 * Works out where the program's data folder and its shipped files are, and fills the first from
 * the second. prepareProgramFolder() walks the shipped tree, recreates its folders and hands each
 * absent file to copyIfMissing(). That helper reports trouble by throwing, and the caller turns
 * each exception into one text in the returned list, so a bad file does not stop the rest.
 */
#include "forms/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <exception>

#include "db/PendingFile.h"
#include "forms/Convert.h"

#ifndef TB_SOURCE_DATA_DIR
#define TB_SOURCE_DATA_DIR ""
#endif

namespace forms {

namespace {

// An unset variable reads as empty, so the callers treat unset and empty alike.
QString envPath(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// Makes a relative path absolute against the working directory, then settles the ending:
// "/srv/tb//" gives "/srv/tb/". The root "/" keeps its only slash.
QString withOneSlash(QString path) {
    path = QFileInfo(path).absoluteFilePath();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

// Copies one file through a pending file next to the target; the target is
// never replaced.
void copyIfMissing(const QString& source, const QString& target) {
    // Declared before the output file, so when an exception leaves this function the output file
    // is closed before the pending file is destroyed.
    db::PendingFile pending(toStd(target));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(toStd(in.errorString()));
    }
    QFile out(toQString(pending.path()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error(toStd(out.errorString()));
    }
    while (!in.atEnd()) {
        // Reads at most 65536 bytes at a time, so memory use does not grow with the file.
        QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            throw std::runtime_error(toStd(in.errorString()));
        }
        // A short write, as on a full disk, counts as a failure.
        if (out.write(chunk) != chunk.size()) throw std::runtime_error(toStd(out.errorString()));
    }
    // QFile buffers its writes, so an error may show only here. It has to be caught before the
    // copy is put in place.
    if (!out.flush()) throw std::runtime_error(toStd(out.errorString()));
    out.close();
    pending.commitNoReplace();  // false: another instance placed it first, keep theirs
}

}  // namespace

QString programFolder() {
    QString home = envPath("TALLYBOOK_HOME");
    if (!home.isEmpty()) return withOneSlash(home);
    QString data = envPath("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
    return withOneSlash(data + QStringLiteral("/Tallybook"));
}

QString shippedFilesFolder() {
    // applicationDirPath() needs an application object; without one the installed folder is not
    // tried.
    if (QCoreApplication::instance()) {
        QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tallybook");
        if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
    }
    QString source = QStringLiteral(TB_SOURCE_DATA_DIR);
    if (!source.isEmpty() && QFileInfo(source).isDir()) return QDir::cleanPath(source);
    return {};
}

QStringList prepareProgramFolder(const QString& folder, const QString& shipped) {
    QStringList failures;
    QDir root(folder);
    // "." stands for the folder itself, and mkpath() also succeeds when it already exists.
    if (!root.mkpath(QStringLiteral("."))) {
        failures << folder + QStringLiteral(": the folder cannot be created");
        return failures;
    }
    // Having nothing to copy is no failure: the folder itself is ready.
    if (shipped.isEmpty() || !QFileInfo(shipped).isDir()) return failures;

    QDir from(shipped);
    // Hidden entries (".gitkeep") are not part of what is shipped.
    QDirIterator it(shipped, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString source = it.next();
        QFileInfo info = it.fileInfo();
        // The path below the shipped folder is kept: "Barcodes/a.bmp" there becomes
        // "Barcodes/a.bmp" under the target folder.
        QString relative = from.relativeFilePath(source);
        QString target = root.filePath(relative);
        if (info.isDir()) {
            if (!QDir().mkpath(target)) failures << target + QStringLiteral(": the folder cannot be created");
            continue;
        }
        // exists() follows links and is false for a dangling one, so the link test is needed to
        // leave such a link alone.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) continue;
        try {
            QDir().mkpath(QFileInfo(target).absolutePath());
            copyIfMissing(source, target);
        } catch (const std::exception& e) {
            failures << target + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    return failures;
}

}  // namespace forms
