/*
 * Copies the stock database to a named file by way of a pending file, which takes the target's
 * place only at commitReplace(), after the whole copy has been made. A refusal and a success are
 * told in a box, a failure goes to Log_Error, and only a finished copy returns true.
 */
#include "reports/Backup_Database.h"

#include "db/Database.h"
#include "db/PendingFile.h"
#include "forms/Convert.h"
#include "forms/Prompts.h"
#include "reports/Export_Target.h"
#include "stock/Log_Error.h"
#include "stock/Stock_Database.h"

namespace tb {

bool Backup_Database(const QString& target) {
    const QString title = QStringLiteral("Inventory");
    try {
        // Tested before the pending file exists, because commitReplace() on this path would
        // replace the database being copied.
        if (Is_Stock_Database_File(target)) {
            forms::message(QStringLiteral("The backup file cannot be the inventory database itself."), title,
                           forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::None);
            return false;
        }
        db::Database source = db::Database::openReadOnly(forms::toStd(Get_Database_File_Name()));
        db::PendingFile pending(forms::toStd(target));
        source.backupTo(pending);
        pending.commitReplace();
    } catch (const std::exception& e) {
        Log_Error(target + QStringLiteral(": ") + Error_Description(e), QStringLiteral("Backup_Database"));
        return false;
    }
    forms::message(File_Saved_Text(QStringLiteral("Backup Complete."), target), title, forms::Buttons::Ok,
                   forms::Answer::Ok, forms::Icon::None);
    return true;
}

}  // namespace tb
