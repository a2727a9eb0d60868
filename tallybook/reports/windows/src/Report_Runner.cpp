/*
 * Adapts frm_Preview_Report to the runner interface: the setters pass straight through, and Run
 * shows the window modally.
 */
#include "report_windows/Report_Runner.h"

#include "forms/Prompts.h"
#include "reports/frm_Preview_Report.h"

namespace tb {
namespace {

class Preview_Runner final : public Report_Runner {
public:
    explicit Preview_Runner(QWidget* parent) : window_(parent) {}
    void Set_Local_Report_Database(const QString& path) override { window_.Set_Local_Report_Database(path); }
    void Set_Print_Preview_Mode(bool preview) override { window_.Set_Print_Preview_Mode(preview); }
    void Set_Report_Name(const QString& path) override { window_.Set_Report_Name(path); }
    void Set_Printer_Driver_Name(const QString& name) override { window_.Set_Printer_Driver_Name(name); }
    void Run() override { forms::runModal(window_); }

private:
    // Held by value, so it goes when the runner goes. Its destructor also takes it off the Qt
    // parent's child list, so the parent won't delete it again.
    frm_Preview_Report window_;
};

}  // namespace

std::unique_ptr<Report_Runner> Preview_Report_Runner(QWidget* parent) {
    return std::make_unique<Preview_Runner>(parent);
}

}  // namespace tb
