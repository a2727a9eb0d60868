#pragma once
// "Inventory Reports", the report launcher: one "&Preview" button each for
// the comparison, the full inventory and the low inventory report. A press
// closes the launcher; the chosen report follows.
#include <QDialog>
#include <array>

class QPushButton;

namespace tb {

class Frm_Main_Basic;

class Frm_Reports final : public QDialog {
    Q_OBJECT
public:
    // The result of the dialog when Btn_Preview_<i> closed it:
    // First_Preview_Result + i (apart from Accepted and Rejected).
    static constexpr int First_Preview_Result = 2;

    // The comparison report's button is enabled while the main window's
    // Comparison menu is (it is never disabled again here).
    explicit Frm_Reports(Frm_Main_Basic& main);

    // Shows the launcher modally; once it has closed, runs the report chosen:
    // 0 empties Compare and builds it again from the counts, then shows the
    // comparison report options (the main window's Show_Report); 1 and 2
    // open the report options of the main window's factory in calling mode
    // 0 (full) or 1 (low). Returns the dialog's result.
    int Run();

    std::array<QPushButton*, 3> Btn_Preview{};
    QPushButton* Command_Center = nullptr;

private:
    Frm_Main_Basic& main_;
};

}  // namespace tb
