/*
 * Offers Preview, Print and Exit for one inventory report, full or low, which Calling_Mode picks
 * beforehand. The mode sets the title and, at the click, the builder and template that Run gives
 * to Generate_Report of the base class.
 */
#include "report_windows/Frm_Report_Options.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "reports/Report_Databases.h"

namespace tb {

Frm_Report_Options::Frm_Report_Options(QWidget* parent, Report_Builder full, Report_Builder low,
                                       Report_Runner_Factory runners)
    : Report_Run_Dialog(parent, std::move(runners)),
      full_(full ? std::move(full) : Report_Builder(&Create_Full_Inventory_Report)),
      low_(low ? std::move(low) : Report_Builder(&Create_Low_Inventory_Report)) {
    setObjectName(QStringLiteral("Frm_Report_Options"));
    setWindowTitle(QStringLiteral("Select Printing Option"));
    auto* grid = new QGridLayout(this);
    lb_Title = new QLabel(QStringLiteral("Inventory Report"), this);
    lb_Title->setObjectName(QStringLiteral("lb_Title"));
    QFont heading = lb_Title->font();
    heading.setBold(true);
    // Scales the default size, so a 10 point font gives a 13 point heading.
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lb_Title->setFont(heading);
    lb_Title->setAlignment(Qt::AlignCenter);
    grid->addWidget(lb_Title, 0, 0, 1, 3);
    auto button = [this, grid](const char* name, const char* caption, int column) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(90);
        grid->addWidget(b, 1, column);
        return b;
    };
    Btn_Preview = button("Btn_Preview", "&Preview", 0);
    Btn_Print = button("Btn_Print", "P&rint", 1);
    Command_Center = button("Command_Center", "&Exit", 2);
    grid->addWidget(ProgressBar, 2, 0, 1, 3);
    Set_Buttons({Btn_Preview, Btn_Print, Command_Center});
    // Generate_Report returns after the modal run has ended, so accept() closes the window once
    // running_ is false again. It also closes when the run failed, since that error is caught and
    // logged further down. Print leaves the window open for another go.
    connect(Btn_Preview, &QPushButton::clicked, this, [this] {
        Run(true);
        accept();
    });
    connect(Btn_Print, &QPushButton::clicked, this, [this] { Run(false); });
    connect(Command_Center, &QPushButton::clicked, this, &QDialog::reject);
}

// The value is cut to 16 bits before it is compared. Modes other than 0 and 1 leave the title as
// it was.
void Frm_Report_Options::Calling_Mode(int mode) {
    mode_ = static_cast<std::int16_t>(mode);
    if (mode_ == 0) lb_Title->setText(QStringLiteral("Full Inventory Report"));
    if (mode_ == 1) lb_Title->setText(QStringLiteral("Low Inventory Report"));
}

// The mode is read at each click, so a later Calling_Mode on the open window changes what the next
// click builds.
void Frm_Report_Options::Run(bool preview) {
    switch (mode_) {
    case 0: Generate_Report(full_, QStringLiteral("Full_Inventory.rpt"), preview); break;
    case 1: Generate_Report(low_, QStringLiteral("Low_Inventory.rpt"), preview); break;
    default: break;   // no report of that mode
    }
}

}  // namespace tb
