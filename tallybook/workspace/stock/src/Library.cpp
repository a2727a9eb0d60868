/*
 * Holds small text and path helpers, plus the step that prepares the program folder. Get_App_Path
 * is the common root: the barcode folder, the folder preparation and the error log all start from
 * it.
 */
#include "stock/Library.h"

#include "forms/ProgramFolder.h"
#include "stock/Log_Error.h"

namespace tb {

QString trimBlanks(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' ')) ++b;
    while (e > b && text[e - 1] == QLatin1Char(' ')) --e;
    return text.mid(b, e - b);
}

QString Get_Field(const QString& record, int index) {
    int counter = 0;
    QString field;
    for (QChar c : record) {
        if (c != QLatin1Char('~')) {
            field += c;
        } else if (counter == index) {
            return field;
        } else {
            ++counter;
            field.clear();
        }
    }
    // The last field has no '~' after it: index 2 of "a~b~c" ends here with "c", while index 3
    // gives a null string.
    return counter == index ? field : QString();
}

QString Strip_At_CR(const QString& text) {
    QString s = trimBlanks(text);
    qsizetype cr = s.indexOf(QLatin1Char('\r'));
    return cr < 0 ? s : s.left(cr);
}

QString Get_App_Path() { return forms::programFolder(); }

// No separator is added, so the path from Get_App_Path must end in a slash.
QString Get_Barcodes_Folder() { return Get_App_Path() + QStringLiteral("Barcodes"); }

QString Get_File_Name_From_Path(const QString& path) {
    qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.mid(slash + 1);
}

void Prepare_Program_Folder() {
    const QStringList failures = forms::prepareProgramFolder(Get_App_Path(), forms::shippedFilesFolder());
    for (const QString& failure : failures) Log_Error(failure, QStringLiteral("Get_App_Path"));
}

}  // namespace tb
