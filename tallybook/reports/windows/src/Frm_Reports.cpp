/*
 * Shows the list of reports and opens the chosen one after the list itself has closed. A Preview
 * button only ends the dialog with a result code; Run decodes it once the modal loop is over and
 * starts the follow-up from the main window.
 */
#include "report_windows/Frm_Reports.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "forms/Prompts.h"
#include "stock/Comparison_Table.h"
#include "windows/Frm_Main_Basic.h"

namespace tb {

Frm_Reports::Frm_Reports(Frm_Main_Basic& main) : QDialog(&main), main_(main) {
    setObjectName(QStringLiteral("Frm_Reports"));
    setWindowTitle(QStringLiteral("Inventory Reports"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* grid = new QGridLayout(this);
    const char* labels[3] = {"Show Comparison Report", "Full Inventory Report", "Low Inventory Report"};
    for (int i = 0; i < 3; ++i) {
        const auto index = static_cast<size_t>(i);
        auto* b = new QPushButton(QStringLiteral("&Preview"), this);
        b->setObjectName(QStringLiteral("Btn_Preview_%1").arg(i));
        grid->addWidget(b, i, 0);
        auto* label = new QLabel(QString::fromLatin1(labels[index]), this);
        label->setObjectName(QStringLiteral("Label_%1").arg(i));
        grid->addWidget(label, i, 1);
        // The row travels in the result code. Exit ends with QDialog::Rejected, which is 0, so the
        // three codes must stay clear of 0.
        connect(b, &QPushButton::clicked, this, [this, i] { done(First_Preview_Result + i); });
        Btn_Preview[index] = b;
    }
    Command_Center = new QPushButton(QStringLiteral("&Exit"), this);
    Command_Center->setObjectName(QStringLiteral("Command_Center"));
    grid->addWidget(Command_Center, 3, 1, Qt::AlignRight);
    connect(Command_Center, &QPushButton::clicked, this, &QDialog::reject);
    Btn_Preview[0]->setEnabled(false);
    // Read once, here: a later change in the main window doesn't reach a launcher that is already
    // open.
    if (main_.Comparison_Enabled()) Btn_Preview[0]->setEnabled(true);
}

int Frm_Reports::Run() {
    const int result = forms::runModal(*this);
    switch (result - First_Preview_Result) {
    case 0:
        // Rebuilt first, so that the report shown next reads the present counts.
        Rebuild_Comparison_Table();
        main_.Show_Report();
        break;
    case 1:
    case 2: {
        std::unique_ptr<Report_Options_Window> options = main_.hooks().factory->Frm_Report_Options(&main_);
        // Row 1 gives mode 0 (full), row 2 gives mode 1 (low).
        options->Calling_Mode(result - First_Preview_Result - 1);
        options->exec();
        break;
    }
    default: break;   // Exit
    }
    return result;
}

}  // namespace tb
