/*
 * Carries out one report run for the option windows derived from it: build the database file,
 * clear the bar, drive a runner, delete the file. The dialog passes itself to the builder, which
 * reports back through Update_Status. While running_ is set, both ways of closing the window are
 * blocked, because the yields during a build let events through.
 */
#include "report_windows/Report_Run_Dialog.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>

#include "forms/Desktop.h"
#include "reports/Temp_Database.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"

namespace tb {

Report_Run_Dialog::Report_Run_Dialog(QWidget* parent, Report_Runner_Factory runners)
    : QDialog(parent), runners_(runners ? std::move(runners) : Report_Runner_Factory(&Preview_Report_Runner)) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->hide();
}

// The yield comes before the bar is changed, so whatever runs during it still sees the preceding
// step. Progress_Of turns the counts into a percentage: 1 of 5 gives 20.
void Report_Run_Dialog::Update_Status(const QString& message, std::int32_t current, std::int32_t total) {
    Display_Status_Message(message);
    const Progress_Bar_State bar = Progress_Of(message, current, total);
    ProgressBar->setValue(bar.value);
    ProgressBar->setVisible(bar.visible);
}

// The text isn't shown here; the call just yields.
void Report_Run_Dialog::Display_Status_Message(const QString&) { forms::yieldWithoutInput(); }

void Report_Run_Dialog::Enable_Buttons(bool enabled) {
    for (QPushButton* b : buttons_) b->setEnabled(enabled);
}

void Report_Run_Dialog::Generate_Report(const Report_Builder& build, const QString& template_name, bool preview) {
    running_ = true;
    Enable_Buttons(false);
    try {
        // Declared before the runner, so the runner (which holds the file
        // open) is gone before the file is deleted.
        Temp_File_Guard file(build ? build(*this) : QString());
        // An empty message hides the bar and sets it back to 0 before the runner's window opens.
        Update_Status(QString(), 0, 0);
        // An empty path: the builder has reported its failure already.
        if (!file.path().isEmpty()) {
            const std::unique_ptr<Report_Runner> runner = runners_(this);
            runner->Set_Local_Report_Database(file.path());
            runner->Set_Print_Preview_Mode(preview);
            runner->Set_Report_Name(Get_App_Path() + template_name);
            runner->Set_Printer_Driver_Name(Common().ReportPrinter);
            runner->Run();
        }
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Generate_Report"));
    }
    // Reached after a caught exception as well, so the window can be used again.
    Enable_Buttons(true);
    running_ = false;
}

void Report_Run_Dialog::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and the Exit button both end up here.
void Report_Run_Dialog::reject() {
    if (!running_) QDialog::reject();
}

}  // namespace tb
