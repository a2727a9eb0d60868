/*
 * Sets up the target window for backups and passes the chosen file to Backup_Database.
 */
#include "reports/Frm_Backup.h"

#include "reports/Backup_Database.h"

namespace tb {

Frm_Backup::Frm_Backup(QWidget* parent)
    : File_Target_Window(parent, {.caption = QStringLiteral("Backup "),
                                  .tab = QStringLiteral("Backup Inventory"),
                                  .prompt = QStringLiteral("Select a backup location:"),
                                  .buttons = {QStringLiteral("Select"), QStringLiteral("&OK"), QStringLiteral("&Cancel")},
                                  .kind = Backup_Target,
                                  .dialog_title = QStringLiteral("Inventory"),
                                  .dialog_filter = QStringLiteral("*.mdb (*.mdb)")}) {
    setObjectName(QStringLiteral("Frm_Backup"));
}

// The result can be dropped: Backup_Database tells the user of success or refusal itself and logs
// failures, and the window closes in each case.
void Frm_Backup::Run(const QString& target) { Backup_Database(target); }

}  // namespace tb
