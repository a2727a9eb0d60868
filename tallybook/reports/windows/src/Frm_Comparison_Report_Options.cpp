/*
 * Puts three comparison reports in a grid, with a Preview and a Print button per row, and passes
 * each click to Generate_Report of the base class. One builder serves all three rows, so a row
 * differs from the others in its template alone. The base class has already made the progress bar;
 * it is placed here, and Set_Buttons hands over the buttons that a run switches off.
 */
#include "report_windows/Frm_Comparison_Report_Options.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "reports/Report_Databases.h"

namespace tb {
namespace {

struct Report_Row {
    const char* label;
    const char* template_name;
};
// The position is the grid row and the number Run gets: the buttons in row 2 call Run(2, ...),
// which takes NotScanned.rpt.
constexpr Report_Row Reports[3] = {
    {"Show Comparison", "Comparison.rpt"},
    {"Items Scanned but Not In Inventory", "NotInInventory.rpt"},
    {"Items In Inventory but Not Scanned", "NotScanned.rpt"},
};

}  // namespace

// An empty builder is replaced by Create_Comparison_Reports; the base class does the same for an
// empty runner factory.
Frm_Comparison_Report_Options::Frm_Comparison_Report_Options(QWidget* parent, Report_Builder build,
                                                             Report_Runner_Factory runners)
    : Report_Run_Dialog(parent, std::move(runners)),
      build_(build ? std::move(build) : Report_Builder(&Create_Comparison_Reports)) {
    setObjectName(QStringLiteral("Frm_Comparison_Report_Options"));
    setWindowTitle(QStringLiteral("Comparison Report Options"));
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 3; ++i) {
        const auto index = static_cast<size_t>(i);
        auto* label = new QLabel(QString::fromLatin1(Reports[index].label), this);
        label->setObjectName(QStringLiteral("Label_%1").arg(i));
        grid->addWidget(label, i, 0);
        Btn_Preview[index] = new QPushButton(QStringLiteral("Preview"), this);
        Btn_Preview[index]->setObjectName(QStringLiteral("Btn_Preview_%1").arg(i));
        grid->addWidget(Btn_Preview[index], i, 1);
        Btn_Print[index] = new QPushButton(QStringLiteral("Print"), this);
        Btn_Print[index]->setObjectName(QStringLiteral("Btn_Print_%1").arg(i));
        grid->addWidget(Btn_Print[index], i, 2);
        // The row is captured by value because the loop variable is gone when the click arrives.
        connect(Btn_Preview[index], &QPushButton::clicked, this, [this, i] { Run(i, true); });
        connect(Btn_Print[index], &QPushButton::clicked, this, [this, i] { Run(i, false); });
    }
    Command_Center = new QPushButton(QStringLiteral("Exit"), this);
    Command_Center->setObjectName(QStringLiteral("Command_Center"));
    grid->addWidget(Command_Center, 3, 2);
    grid->addWidget(ProgressBar, 4, 0, 1, 3);
    connect(Command_Center, &QPushButton::clicked, this, &QDialog::reject);
    // Exit is in the list too, so it is greyed out with the rest during a run.
    Set_Buttons({Btn_Preview[0], Btn_Preview[1], Btn_Preview[2], Btn_Print[0], Btn_Print[1], Btn_Print[2],
                 Command_Center});
}

void Frm_Comparison_Report_Options::Run(int report, bool preview) {
    Generate_Report(build_, QString::fromLatin1(Reports[static_cast<size_t>(report)].template_name), preview);
}

}  // namespace tb
