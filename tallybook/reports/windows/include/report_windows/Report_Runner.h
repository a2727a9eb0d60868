#pragma once
// The report runner as the report option windows drive it: the four setters
// in their order, then one modal run. The program's runner is
// frm_Preview_Report; tests put in a recording one.
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace tb {

class Report_Runner {
public:
    virtual ~Report_Runner() = default;
    virtual void Set_Local_Report_Database(const QString& path) = 0;
    virtual void Set_Print_Preview_Mode(bool preview) = 0;
    virtual void Set_Report_Name(const QString& path) = 0;
    virtual void Set_Printer_Driver_Name(const QString& name) = 0;
    // Shows it modally (through the forms prompts) and returns once it has
    // closed. The report's database file stays open until the runner is
    // destroyed.
    virtual void Run() = 0;
};

// Makes a new runner for one run, parented to `parent`.
using Report_Runner_Factory = std::function<std::unique_ptr<Report_Runner>(QWidget* parent)>;

// frm_Preview_Report as a Report_Runner.
std::unique_ptr<Report_Runner> Preview_Report_Runner(QWidget* parent);

}  // namespace tb
