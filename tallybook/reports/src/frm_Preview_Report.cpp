/*
 * Shows the window that formats a report template over a report database and either prints it at
 * once or presents a preview with paging, zoom, printing and PDF export. The caller sets the
 * database, mode, template and printer before showing the window. The first show queues
 * Activate_Preview_Report, which loads the template and takes the print or the preview path. Both
 * paths keep the prepared report in document_, and the preview tools repaint, print and export
 * from that same document. A print run closes the window when it ends, while a preview stays until
 * the user exits.
 */
#include "reports/frm_Preview_Report.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSaveFile>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "forms/Desktop.h"
#include "forms/Prompts.h"
#include "forms/Services.h"
#include "report/error.h"
#include "report/printer_catalog.h"
#include "reports/Run_Progress.h"
#include "stock/Common.h"
#include "stock/Log_Error.h"

namespace tb {

namespace {

const QString Routine = QStringLiteral("Activate_Preview_Report");

// Both accessors return the one QPrinter held here, so the device that is painted on and the
// printer passed beside it are the same object.
class Printer_Target : public Print_Target {
public:
    Printer_Target() : printer_(QPrinter::HighResolution) {}
    QPagedPaintDevice& device() override { return printer_; }
    QPrinter* printer() override { return &printer_; }
    QPrinter printer_;
};

// Returns null with error filled in when the printer cannot be used, and the caller reports it.
std::unique_ptr<Print_Target> Open_Printer(const QString& name, const QString& job, QString& error) {
    auto target = std::make_unique<Printer_Target>();
    // An unknown name leaves the printer unchanged; an empty one would
    // switch it to PDF output. Both count as "could not be opened".
    if (!name.isEmpty()) target->printer_.setPrinterName(name);
    // setPrinterName returns no result, so reading the name back is how a refused name is noticed.
    if (name.isEmpty() || target->printer_.printerName() != name || !target->printer_.isValid()) {
        error = QStringLiteral("The printer \"%1\" could not be opened.").arg(name);
        return nullptr;
    }
    target->printer_.setDocName(job);
    return target;
}

void Box(const QString& text) { forms::message(text, Common().App_Title, forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::None); }

}  // namespace

// Builds the widgets for both modes, with the menu and toolbar hidden. A print run shows just the
// label; Run_Preview swaps it for the tools. The preview widget itself is created there too,
// because it needs a configured printer.
frm_Preview_Report::frm_Preview_Report(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Preview_Report"));
    setWindowTitle(Common().App_Title);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    File = bar->addMenu(QStringLiteral("&File"));
    File->setObjectName(QStringLiteral("File"));
    Exit = File->addAction(QStringLiteral("E&xit"));
    Exit->setObjectName(QStringLiteral("Exit"));
    Exit->setShortcut(Qt::Key_F12);
    addAction(Exit);  // F12 works while the menu is hidden too
    connect(Exit, &QAction::triggered, this, &QDialog::reject);
    File->menuAction()->setVisible(false);
    File->setEnabled(false);

    Preview_Tools = new QToolBar(this);
    Preview_Tools->setObjectName(QStringLiteral("Preview_Tools"));
    // The action is passed by reference so that the member is filled here. The tools get their
    // handlers later, in Run_Preview.
    auto tool = [this](QAction*& a, const char* name, const QString& text) {
        a = Preview_Tools->addAction(text);
        a->setObjectName(QLatin1String(name));
    };
    tool(First_Page, "First_Page", QStringLiteral("First"));
    tool(Previous_Page, "Previous_Page", QStringLiteral("Previous"));
    tool(Next_Page, "Next_Page", QStringLiteral("Next"));
    tool(Last_Page, "Last_Page", QStringLiteral("Last"));
    Preview_Tools->addSeparator();
    tool(Zoom_In, "Zoom_In", QStringLiteral("Zoom In"));
    tool(Zoom_Out, "Zoom_Out", QStringLiteral("Zoom Out"));
    tool(Fit_Width, "Fit_Width", QStringLiteral("Fit Width"));
    Preview_Tools->addSeparator();
    tool(Print_Report, "Print_Report", QStringLiteral("Print\u2026"));
    tool(Save_Pdf, "Save_Pdf", QStringLiteral("Save as PDF\u2026"));
    Preview_Tools->hide();
    layout->addWidget(Preview_Tools);

    Label1 = new QLabel(QStringLiteral("Formatting Report.  Please Stand By..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label1);
}

frm_Preview_Report::~frm_Preview_Report() = default;

void frm_Preview_Report::Set_Local_Report_Database(const QString& path) { database_ = path; }
void frm_Preview_Report::Set_Print_Preview_Mode(bool preview) { preview_ = preview; }
void frm_Preview_Report::Set_Report_Name(const QString& path) { report_ = path; }
void frm_Preview_Report::Set_Printer_Driver_Name(const QString& name) { printer_name_ = name; }

void frm_Preview_Report::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is shown again after every message box or window switch:
    // the run starts once, after the first show has been painted.
    if (!started_) {
        // Set before the timer is queued, so another show event that arrives before the timer
        // fires cannot start a second run.
        started_ = true;
        QTimer::singleShot(0, this, &frm_Preview_Report::Activate_Preview_Report);
    }
}

// Warnings are logged for every kind of outcome, but the text only for a failed one, so a run that
// ended otherwise adds no error message.
void frm_Preview_Report::Report(const report::Outcome& o) {
    if (o.kind == report::Outcome::Kind::Failed) Log_Error(o.text, Routine);
    for (const QString& w : o.warnings) Log_Error(w, Routine);
}

void frm_Preview_Report::Activate_Preview_Report() {
    {
        forms::BusyCursor wait;  // the program's wait pointer, on every way out
        QCoreApplication::processEvents();
        // Cancelling arrives as an exception and ends the run without a message, while the other
        // errors caught here are logged. In each case control continues below the handlers, where
        // the run is marked as finished.
        try {
            const report::Template t = report::load_template(report_);
            if (preview_)
                Run_Preview(t);
            else
                Run_Print(t);
        } catch (const report::Error& e) {
            Report(report::Outcome::failed(e.text()));
        } catch (const report::Cancelled&) {
        } catch (const std::exception& e) {
            Log_Error(e, Routine);
        }
        QCoreApplication::processEvents();
    }
    // Reached after success, a logged error or a cancel alike. A print window is therefore
    // accepted even when nothing was printed, and the dialog result does not tell whether the job
    // went out.
    finished_ = true;
    if (!preview_) accept();
}

// The early returns only show their message; closing the window is left to
// Activate_Preview_Report.
void frm_Preview_Report::Run_Print(const report::Template& t) {
    if (printer_name_.isEmpty()) {
        Box(QStringLiteral("No report printer is selected in preferences and settings."));
        return;
    }
    const QStringList names = forms::printerCatalog();
    const int found = report::find_printer(names, printer_name_);
    if (found < 0) {
        Box(QStringLiteral("No report printer is detected.  Please select a different report printer in Preferences and Settings."));
        return;
    }
    Set_Current_Printer_Name(names[found]);
    Run_Progress progress(this, Label1->text());
    document_ = report::Document::prepare(t, database_, &progress);
    QString error;
    // A report without a title is named after its template file: a template called Shelf.xml would
    // give the job "Tallybook - Shelf".
    const QString job = QStringLiteral("Tallybook - ") + (document_->title().isEmpty() ? QFileInfo(report_).completeBaseName() : document_->title());
    const forms::PrintTargetFactory& factory = forms::services().printTarget;
    // A factory supplied by the services takes the place of the real printer, which is how the
    // tests capture the output.
    std::unique_ptr<Print_Target> target = factory ? factory(names[found], job, error) : Open_Printer(names[found], job, error);
    if (!target) {
        // The progress dialog is application-modal, so it is closed before the failure is
        // reported.
        progress.dialog().close();
        Report(report::Outcome::failed(error));
        return;
    }
    const report::Outcome o = document_->print(target->device(), target->printer(), &progress);
    target.reset();  // the job goes out when the device closes
    progress.dialog().close();
    Report(o);
}

// The order matters: the window is revealed first, then the document is prepared, then the printer
// is set up, and only then is the preview widget built on that printer.
void frm_Preview_Report::Run_Preview(const report::Template& t) {
    setWindowTitle(QStringLiteral("Press the F12 to Exit Preview Window"));
    Label1->clear();
    Label1->hide();
    showMaximized();
    File->menuAction()->setVisible(true);
    File->setEnabled(true);
    // Lets the maximized window paint before the document is prepared, which blocks this thread.
    QCoreApplication::processEvents();
    if (!printer_name_.isEmpty()) {
        const QStringList names = forms::printerCatalog();
        const int found = report::find_printer(names, printer_name_);
        // Unlike in Run_Print, a printer that is not found is no error here; the current printer
        // name simply stays as it was.
        if (found >= 0) Set_Current_Printer_Name(names[found]);
    }
    document_ = report::Document::prepare(t, database_, nullptr);

    // With no printer at all Qt previews on its PDF output, so this works
    // on a machine without printers too.
    preview_printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!Current_Printer_Name().isEmpty()) preview_printer_->setPrinterName(Current_Printer_Name());
    preview_printer_->setDocName(QStringLiteral("Tallybook - ") + document_->title());
    document_->set_up_page(*preview_printer_, preview_printer_.get());
    Preview = new QPrintPreviewWidget(preview_printer_.get(), this);
    Preview->setObjectName(QStringLiteral("Preview"));
    // Painting and the two tools may throw (a template error, memory on a
    // large job): each runs under the guard of every handler.
    connect(Preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { Guarded(QStringLiteral("Paint_Preview"), [this, printer] { Paint_Preview(printer); }); });
    // The preview widget numbers its pages from 1, so the last page is pageCount() itself.
    connect(First_Page, &QAction::triggered, Preview, [this] { Preview->setCurrentPage(1); });
    connect(Previous_Page, &QAction::triggered, Preview, [this] { Preview->setCurrentPage(Preview->currentPage() - 1); });
    connect(Next_Page, &QAction::triggered, Preview, [this] { Preview->setCurrentPage(Preview->currentPage() + 1); });
    connect(Last_Page, &QAction::triggered, Preview, [this] { Preview->setCurrentPage(Preview->pageCount()); });
    connect(Zoom_In, &QAction::triggered, Preview, [this] { Preview->zoomIn(); });
    connect(Zoom_Out, &QAction::triggered, Preview, [this] { Preview->zoomOut(); });
    connect(Fit_Width, &QAction::triggered, Preview, [this] { Preview->fitToWidth(); });
    connect(Print_Report, &QAction::triggered, this,
            [this] { Guarded(QStringLiteral("Print_From_Preview"), [this] { Print_From_Preview(); }); });
    connect(Save_Pdf, &QAction::triggered, this, [this] { Guarded(QStringLiteral("Save_As_Pdf"), [this] { Save_As_Pdf(); }); });
    static_cast<QVBoxLayout*>(layout())->addWidget(Preview, 1);
    Preview_Tools->show();
    Preview->show();
    // This makes the widget emit paintRequested, so the connection to Paint_Preview has to be in
    // place by now.
    Preview->updatePreview();
}

// Runs each time the widget asks for its pages again, for example after a change made in the print
// dialog that calls for a new layout.
void frm_Preview_Report::Paint_Preview(QPrinter* printer) {
    if (!document_) return;
    const report::Outcome o = document_->paint(*printer, printer, nullptr);
    if (!warned_) {
        // Only the first paint reports its outcome, otherwise each repaint would log the same
        // warnings. The flag is set before reporting, so a paint that comes in during the report
        // stays quiet.
        warned_ = true;
        Report(o);
    }
}

// The dialog works directly on the preview's own printer, so the choices made there are still set
// on it after the job.
void frm_Preview_Report::Print_From_Preview() {
    if (!document_ || !preview_printer_) return;
    QPrintDialog dialog(preview_printer_.get(), this);
    if (forms::runModal(dialog) != QDialog::Accepted) return;
    forms::BusyCursor wait;  // the program's wait pointer, on every way out
    Run_Progress progress(this, QStringLiteral("Formatting Report.  Please Stand By..."));
    const report::Outcome o = document_->print(*preview_printer_, preview_printer_.get(), &progress);
    progress.dialog().close();
    // Warnings are left out here, since the first paint of the same document has already reported
    // its own.
    if (o.kind == report::Outcome::Kind::Failed) Log_Error(o.text, QStringLiteral("Print_Report"));
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed export
// leaves an existing PDF as it was.
void frm_Preview_Report::Save_As_Pdf() {
    if (!document_) return;
    const QString proposed = QDir::home().filePath((document_->title().isEmpty() ? QStringLiteral("Labels") : document_->title()) + QStringLiteral(".pdf"));
    const std::optional<QString> path = forms::prompts().saveFile(QStringLiteral("Save as PDF"), proposed, QStringLiteral("PDF files (*.pdf)"));
    if (!path || path->isEmpty()) return;
    forms::BusyCursor wait;  // the program's wait pointer, on every way out
    QSaveFile out(*path);
    QString error;
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
    } else {
        report::Outcome o;
        {
            // The writer lives in its own block so that it has finished with the file before
            // commit or cancelWriting is called.
            QPdfWriter writer(&out);
            writer.setResolution(600);
            writer.setTitle(document_->title());
            writer.setCreator(QStringLiteral("Tallybook"));
            o = document_->print(writer, nullptr, nullptr);
        }
        if (!o.is_ok()) {
            out.cancelWriting();
            // An outcome that is not ok but has no text discards the output without logging
            // anything.
            error = o.text;
        } else if (!out.commit()) {
            error = out.errorString();
        }
    }
    if (!error.isEmpty()) Log_Error(QStringLiteral("The file \"%1\" could not be written: %2").arg(*path, error), QStringLiteral("Save_Pdf"));
}

}  // namespace tb
