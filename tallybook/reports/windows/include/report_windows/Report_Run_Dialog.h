#pragma once
// What the two report option windows share: the progress bar they show for
// the builders, their buttons' enabled state, and Generate_Report, one run
// of one report (build its database, run it, delete the file).
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "report_windows/Report_Runner.h"
#include "reports/Progress_Target.h"

class QProgressBar;
class QPushButton;

namespace tb {

// Builds one report's temporary database and returns its path ("" when the
// build failed and has reported why). The caller owns the file.
using Report_Builder = std::function<QString(Progress_Target& window)>;

class Report_Run_Dialog : public QDialog, public Progress_Target {
    Q_OBJECT
public:
    // Shows the bar at Progress_Of(message, current, total) after one yield
    // to the event loop (Display_Status_Message).
    void Update_Status(const QString& message, std::int32_t current, std::int32_t total) override;
    // One yield to the event loop without user input; nothing is shown.
    void Display_Status_Message(const QString& message) override;

    QProgressBar* ProgressBar = nullptr;   // 0 to 100, hidden until a build reports
    // True while Generate_Report runs.
    bool Running() const { return running_; }
    // Escape: ignored while a run is under way (the window is the builder's
    // progress target), as closing is (closeEvent).
    void reject() override;

protected:
    // `runners` makes the runner of each run; null: frm_Preview_Report.
    Report_Run_Dialog(QWidget* parent, Report_Runner_Factory runners);

    // The buttons Enable_Buttons sets, in its order.
    void Set_Buttons(std::vector<QPushButton*> buttons) { buttons_ = std::move(buttons); }
    void Enable_Buttons(bool enabled);
    // One run: the buttons off; the database built with this window as the
    // progress target; the bar hidden; unless the build returned "", the
    // runner configured (the path, `preview`, the program folder +
    // `template_name`, the ReportPrinter preference) and run; the file
    // deleted (a failure to delete is ignored); the buttons on. An error is
    // logged ("Generate_Report") after the file is gone.
    void Generate_Report(const Report_Builder& build, const QString& template_name, bool preview);

    void closeEvent(QCloseEvent* event) override;

private:
    Report_Runner_Factory runners_;
    std::vector<QPushButton*> buttons_;
    bool running_ = false;
};

}  // namespace tb
