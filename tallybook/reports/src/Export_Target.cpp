/*
 * Works out the full path of an output file from the name box, and the text that reports it saved.
 */
#include "reports/Export_Target.h"

#include <QDir>

namespace tb {

QString Dated_File_Name(const Target_Kind& kind, const QDateTime& when) {
    return kind.prefix + when.toString(QStringLiteral("MM-dd-yy-HHmm")) + kind.extension;
}

// With the extension ".csv", "stock" becomes "stock.csv". The comparison minds case. A relative
// name lands in the folder, an absolute one stays.
QString Target_File(const Target_Kind& kind, const QString& box_text, const QString& folder,
                    const QDateTime& when) {
    QString name = box_text;
    if (name.isEmpty()) name = Dated_File_Name(kind, when);
    else if (name.right(4) != kind.extension) name += kind.extension;
    return QDir(folder).absoluteFilePath(name);
}

QString File_Saved_Text(const QString& done, const QString& path) {
    return done + QString(14, QLatin1Char(' ')) + QStringLiteral("\r\n\r\nFile was saved at:    \r\n") + path;
}

}  // namespace tb
