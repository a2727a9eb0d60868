#pragma once
// The program folder: where the stock database, the error log, the report
// and label templates and the exchange databases live.

#include <QString>
#include <QStringList>

namespace forms {

// $TALLYBOOK_HOME when set and not empty, else $XDG_DATA_HOME/Tallybook,
// else ~/.local/share/Tallybook; absolute, ending in exactly one "/". The
// environment is read on every call. Does not create the folder.
QString programFolder();

// The folder of the files the program ships (templates, "Barcodes",
// "Palm Support Files", the manual): <executable>/../share/tallybook when it
// exists, else the source tree's data/ (a build tree); empty when neither
// exists.
QString shippedFilesFolder();

// Creates `folder` (with its parents) when missing and copies into it every
// file of `shipped` (recursively, hidden files left out) that it does not
// hold yet. Never overwrites: a file that appears meanwhile is kept. Each
// copy goes through a temporary file renamed into place, so a failed copy
// leaves nothing behind. Returns one text per failure ("<path>: <reason>"),
// empty when everything is in place; never throws.
QStringList prepareProgramFolder(const QString& folder, const QString& shipped);

}  // namespace forms
