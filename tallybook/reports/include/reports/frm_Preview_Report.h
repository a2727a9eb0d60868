#pragma once
// The window through which every report and label run is printed or
// previewed. Configure it with the four setters (database, mode, template,
// printer, in that order), then show it modally; it runs once, when first
// shown. Print mode closes itself after the run; preview mode stays
// maximised until File > Exit (F12).
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "forms/Printers.h"
#include "report/document.h"

class QAction;
class QLabel;
class QMenu;
class QPagedPaintDevice;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;

namespace tb {

// Where print mode sends its pages: the services bundle's print target
// (a stand-in in tests), else the printer of that name; a printer that
// cannot be opened fails the run with "The printer \"<name>\" could not be
// opened.".
using Print_Target = forms::PrintTarget;

class frm_Preview_Report : public QDialog {
    Q_OBJECT
public:
    explicit frm_Preview_Report(QWidget* parent = nullptr);
    ~frm_Preview_Report() override;

    void Set_Local_Report_Database(const QString& path);
    void Set_Print_Preview_Mode(bool preview);
    void Set_Report_Name(const QString& path);
    void Set_Printer_Driver_Name(const QString& name);

    // Controls, for the program and its tests.
    QLabel* Label1 = nullptr;
    QMenu* File = nullptr;
    QAction* Exit = nullptr;
    QToolBar* Preview_Tools = nullptr;
    QPrintPreviewWidget* Preview = nullptr;  // set once a preview runs
    QAction *First_Page = nullptr, *Previous_Page = nullptr, *Next_Page = nullptr, *Last_Page = nullptr;
    QAction *Zoom_In = nullptr, *Zoom_Out = nullptr, *Fit_Width = nullptr, *Print_Report = nullptr, *Save_Pdf = nullptr;

    // True once the run has ended (printed, previewed, failed or cancelled).
    bool Run_Finished() const { return finished_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Activate_Preview_Report();
    void Run_Print(const report::Template& t);
    void Run_Preview(const report::Template& t);
    void Paint_Preview(QPrinter* printer);
    void Print_From_Preview();
    void Save_As_Pdf();
    void Report(const report::Outcome& outcome);

    QString database_, report_, printer_name_;
    bool preview_ = false;
    bool started_ = false, finished_ = false, warned_ = false;
    std::unique_ptr<report::Document> document_;
    std::unique_ptr<QPrinter> preview_printer_;
};

}  // namespace tb
