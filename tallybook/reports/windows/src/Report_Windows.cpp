/*
 * Wraps the three dialogs in small classes that implement the main window's factory interfaces, so
 * callers need no knowledge of the dialog types. Each wrapper holds its dialog as a member, and
 * the two therefore live and die together.
 */
#include "report_windows/Report_Windows.h"

#include "forms/Prompts.h"
#include "report_windows/Frm_Comparison_Report_Options.h"
#include "report_windows/Frm_Report_Options.h"
#include "report_windows/Frm_Reports.h"

namespace tb {
namespace {

class Reports_Launcher final : public Reports_Window {
public:
    explicit Reports_Launcher(Frm_Main_Basic& main) : window_(main) {}
    // Goes through the launcher's own Run instead of a bare runModal, because Run also opens the
    // report that was chosen.
    int exec() override { return window_.Run(); }

private:
    Frm_Reports window_;
};

class Report_Options final : public Report_Options_Window {
public:
    explicit Report_Options(QWidget* parent) : window_(parent) {}
    // Has to come before exec(), as it sets the title and the report that the buttons will run.
    void Calling_Mode(int mode) override { window_.Calling_Mode(mode); }
    int exec() override { return forms::runModal(window_); }

private:
    Frm_Report_Options window_;
};

class Comparison_Report_Options final : public Comparison_Report_Options_Window {
public:
    explicit Comparison_Report_Options(QWidget* parent) : window_(parent) {}
    int exec() override { return forms::runModal(window_); }

private:
    Frm_Comparison_Report_Options window_;
};

}  // namespace

std::unique_ptr<Reports_Window> Make_Frm_Reports(Frm_Main_Basic& main) {
    return std::make_unique<Reports_Launcher>(main);
}

std::unique_ptr<Report_Options_Window> Make_Frm_Report_Options(QWidget* parent) {
    return std::make_unique<Report_Options>(parent);
}

std::unique_ptr<Comparison_Report_Options_Window> Make_Frm_Comparison_Report_Options(QWidget* parent) {
    return std::make_unique<Comparison_Report_Options>(parent);
}

}  // namespace tb
