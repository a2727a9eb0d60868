#pragma once
// The progress box of a long report or label run, with its Cancel button.
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QString>

#include "report/run_monitor.h"

class QWidget;

namespace tb {

// An application-modal box titled App_Title showing `label` and "Cancel",
// shown once the run has taken two seconds. Until it shows, yields let no
// user input through (nothing else may start meanwhile); once it shows, its
// modality shields the other windows and the Cancel click gets through.
class Run_Progress : public report::Run_Monitor {
public:
    explicit Run_Progress(QWidget* parent, const QString& label = QStringLiteral("Formatting Report.  Please Stand By..."));
    ~Run_Progress() override;
    void yield() override;
    bool cancelled() const override;
    QProgressDialog& dialog() { return dialog_; }

private:
    QProgressDialog dialog_;
    QElapsedTimer clock_;
    qint64 last_yield_ = -1000;
};

}  // namespace tb
