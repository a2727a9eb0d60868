#pragma once
// Where the CSV export and the backup write: the dated file name they
// propose, and the file a name box's text stands for.

#include <QDateTime>
#include <QString>

namespace tb {

// The kind of file a window writes: its dated name's prefix and its
// extension.
struct Target_Kind {
    QString prefix;
    QString extension;
};

inline const Target_Kind Csv_Export_Target{QStringLiteral("Inv-Export-"), QStringLiteral(".csv")};
inline const Target_Kind Backup_Target{QStringLiteral("Inv-Backup-"), QStringLiteral(".mdb")};

// prefix + "MM-dd-yy-HHmm" of `when` (hour 00 to 23) + extension, e.g.
// "Inv-Export-03-09-07-1645.csv".
QString Dated_File_Name(const Target_Kind& kind, const QDateTime& when);

// The absolute path of the file for the name box's text: an empty box gives
// folder + the dated name of `when`; any other text gets the extension added
// unless its last four characters are exactly the extension (letter case
// counts: "stock.CSV" gives "stock.CSV.csv"). A relative name is taken
// relative to `folder` (the program folder).
QString Target_File(const Target_Kind& kind, const QString& box_text, const QString& folder,
                    const QDateTime& when);

// The completion box's text: `done` ("Export Complete." or "Backup
// Complete.") and fourteen blanks, an empty line, "File was saved at:" and
// four blanks, then the path on a line of its own.
QString File_Saved_Text(const QString& done, const QString& path);

}  // namespace tb
