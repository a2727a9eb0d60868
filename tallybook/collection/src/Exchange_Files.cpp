/*
 * Maps each exchange file to its columns, its file name and its full path in the support folder
 * below the application path.
 */
#include "collection/Exchange_Files.h"

#include "stock/Library.h"

namespace tb {

std::span<const Exchange_Column> Exchange_Table_Columns(Exchange_File file) {
    const std::span<const Exchange_Column> all(Exchange_Columns);
    // The last entry of Exchange_Columns belongs to the item list alone; the other files get the
    // table without it.
    return file == Exchange_File::ItemList ? all : all.first(all.size() - 1);
}

QString Exchange_File_Name(Exchange_File file) {
    switch (file) {
    case Exchange_File::AddNew: return QStringLiteral("AddNew.MDB");
    case Exchange_File::ItemList: return QStringLiteral("ItemList.MDB");
    case Exchange_File::AddTo: return QStringLiteral("AddTo.MDB");
    case Exchange_File::Subtract: return QStringLiteral("Subtract.MDB");
    case Exchange_File::Replace: return QStringLiteral("Replace.MDB");
    case Exchange_File::Compare: return QStringLiteral("Compare.MDB");
    case Exchange_File::Ordered: return QStringLiteral("Ordered.MDB");
    }
    // Reached only by a value outside the enumeration; its path would then end in the slash.
    return QString();
}

QString Exchange_File_Path(Exchange_File file) {
    return Get_App_Path() + QLatin1String(Palm_Support_Folder) + QLatin1Char('/') + Exchange_File_Name(file);
}

}  // namespace tb
