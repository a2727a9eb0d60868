// Until the exchange window exists, a stand-in dialog of its name records
// what it was handed (dynamic properties "Set_Frm_Main", "Set_Database",
// "Set_Upload_Flag") and runs modally with one "Close" button.
#include "collection/Palm_Exchange.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/Prompts.h"

namespace tb {

void Run_Palm_Exchange(const Palm_Exchange_Request& request) {
    auto* dialog = new QDialog(request.sync_window);
    dialog->setObjectName(QStringLiteral("Frm_Lode_Forms"));
    dialog->setWindowTitle(QStringLiteral("Palm Pilot "));
    dialog->setProperty("Set_Frm_Main", QVariant::fromValue(static_cast<QObject*>(request.sync_window)));
    dialog->setProperty("Set_Database", request.database != nullptr);
    dialog->setProperty("Set_Upload_Flag", request.upload);
    auto* close = new QPushButton(QStringLiteral("Close"), dialog);
    close->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    (new QVBoxLayout(dialog))->addWidget(close);
    const std::unique_ptr<QDialog> owned(dialog);
    forms::runModal(*dialog);
}

}  // namespace tb
