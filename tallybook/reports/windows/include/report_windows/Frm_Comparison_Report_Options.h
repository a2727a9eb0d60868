#pragma once
// "Comparison Report Options": the three reports of a compare session, each
// by preview or by print; the window stays open after every run, and every
// run builds a new database.
#include <array>

#include "report_windows/Report_Run_Dialog.h"

namespace tb {

class Frm_Comparison_Report_Options final : public Report_Run_Dialog {
    Q_OBJECT
public:
    // A null builder and runner factory take the program's: the comparison
    // report database and frm_Preview_Report.
    explicit Frm_Comparison_Report_Options(QWidget* parent = nullptr, Report_Builder build = {},
                                           Report_Runner_Factory runners = {});

    // Index 0 the comparison, 1 the items not in inventory, 2 those not scanned.
    std::array<QPushButton*, 3> Btn_Preview{};
    std::array<QPushButton*, 3> Btn_Print{};
    QPushButton* Command_Center = nullptr;

private:
    void Run(int report, bool preview);

    Report_Builder build_;
};

}  // namespace tb
