#pragma once
// "Select Printing Option": the full or the low inventory report, by preview
// (the window closes after it) or by print (it stays open for another run).
#include <cstdint>

#include "report_windows/Report_Run_Dialog.h"

class QLabel;

namespace tb {

class Frm_Report_Options final : public Report_Run_Dialog {
    Q_OBJECT
public:
    // Null builders and runner factory take the program's: the full and the
    // low inventory report databases and frm_Preview_Report.
    explicit Frm_Report_Options(QWidget* parent = nullptr, Report_Builder full = {}, Report_Builder low = {},
                                Report_Runner_Factory runners = {});

    // 0 the full inventory report, 1 the low one (taken as a 16-bit
    // integer); sets the heading. Called before the window is shown.
    void Calling_Mode(int mode);

    QLabel* lb_Title = nullptr;
    QPushButton* Btn_Preview = nullptr;
    QPushButton* Btn_Print = nullptr;
    QPushButton* Command_Center = nullptr;

private:
    void Run(bool preview);

    Report_Builder full_, low_;
    std::int16_t mode_ = 0;
};

}  // namespace tb
