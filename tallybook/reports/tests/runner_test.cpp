/*
 * Drives the report window through whole runs, printing and previewing, and checks the outcome
 * from outside: the prompts shown, the errors logged, the printers opened and the PDFs written.
 * Run blocks until the window has closed, so every expected prompt, log entry and action inside
 * the window is set up before it is called. The fixture's prompts, pdf and home objects carry the
 * results from the run back to the test. Each test builds a real report database first and deletes
 * it at the end.
 */
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QProcess>

#include "Reports_Test.h"
#include "reports/Report_Databases.h"
#include "reports/frm_Preview_Report.h"

using namespace tb;
using namespace tb::testing;

namespace {

// The progress of the build is not under test here, so the calls are dropped.
struct Quiet : Progress_Target {
    void Update_Status(const QString&, std::int32_t, std::int32_t) override {}
};

QString Pdf_Text(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class Runner : public Reports_Test {
protected:
    // Seeds the stock before building, as the report reads from it. The caller owns the file
    // behind the returned path and removes it.
    QString Full_Report() {
        Seed_Stock();
        Quiet q;
        const QString path = Create_Full_Inventory_Report(q);
        EXPECT_FALSE(path.isEmpty());
        return path;
    }
    // Configures a window in the callers' order and shows it through the prompts.
    void Run(const QString& database, bool preview, const QString& report, const QString& printer) {
        // The window lives only for this call, so tests look at the fixture's records afterwards,
        // or at the window itself from a modal handler while it is open.
        frm_Preview_Report w;
        w.Set_Local_Report_Database(database);
        w.Set_Print_Preview_Mode(preview);
        w.Set_Report_Name(report);
        w.Set_Printer_Driver_Name(printer);
        forms::runModal(w);
    }
    // The title and the absence of an icon are part of what is compared, not the text alone.
    void Expect_Box(const char* text) {
        prompts.expectMessage({.title = u"Tallybook"_qs, .text = QString::fromUtf8(text), .icon = forms::Icon::None});
    }
};

TEST_F(Runner, PrintsToTheNamedPrinter) {
    const QString db = Full_Report();
    // The flag agrees with the preview argument passed to Run.
    Expect_Run(false);
    Run(db, false, Shipped(u"Full_Inventory.rpt"_qs), u"Office Laser"_qs);
    // The list holds exactly one name, so the printer was opened once. It also stays the current
    // printer after the window is gone.
    EXPECT_EQ(pdf.opened, QStringList{u"Office Laser"_qs});
    EXPECT_EQ(Current_Printer_Name(), u"Office Laser");
    ASSERT_EQ(pdf.files.size(), 1);
    const QString text = Pdf_Text(pdf.files[0]);
    EXPECT_TRUE(text.contains(u"Full Inventory Report"));
    EXPECT_TRUE(text.contains(u"Items: 5"));
    QFile::remove(db);
}

TEST_F(Runner, PrinterChoicesThatStopAPrintRun) {
    const QString db = Full_Report();
    // The empty name stands for no choice at all. The second name differs from "Office Laser" only
    // in case and must not be found, so printer names are compared exactly.
    struct Case {
        QString printer;
        const char* box;
    } cases[] = {
        {QString(), "No report printer is selected in preferences and settings."},
        {u"office laser"_qs, "No report printer is detected.  Please select a different report printer in Preferences and Settings."},
    };
    for (const Case& c : cases) {
        Expect_Run(false);
        Expect_Box(c.box);
        Run(db, false, Shipped(u"Full_Inventory.rpt"_qs), c.printer);
        // Checking inside the loop ties a box that did not appear to its own case instead of to
        // the end of the test.
        prompts.verify();
    }
    // Neither case may get as far as opening a printer or changing the current one.
    EXPECT_TRUE(pdf.opened.isEmpty());
    EXPECT_TRUE(Current_Printer_Name().isEmpty());
    QFile::remove(db);
}

TEST_F(Runner, FailuresAreLoggedOnce) {
    const QString db = Full_Report();
    // One case lacks the database and the other the template. The printer name is valid in both,
    // so it cannot be the cause of the error.
    struct Case {
        QString database, report;
        QString error;
    } cases[] = {
        {QString(), Shipped(u"Full_Inventory.rpt"_qs), u"The report database \"\" is missing."_qs},
        {db, home.home() + QStringLiteral("Missing.rpt"), QStringLiteral("The report template \"%1Missing.rpt\" is missing.").arg(home.home())},
    };
    for (const Case& c : cases) {
        Expect_Run(false);
        Expect_Log_Error(c.error, u"Activate_Preview_Report"_qs);
        Run(c.database, false, c.report, u"Office Laser"_qs);
        prompts.verify();
    }
    // A file that a former engine wrote is refused, not misread.
    const QString foreign = home.home() + QStringLiteral("Old.rpt");
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given because the data ends in zero bytes: without it, the text would stop at
    // the first zero and keep 8 of the 11 bytes.
    f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0", 11));
    f.close();
    // This run is a preview with no printer name, so the template is what stops it.
    Expect_Run(true);
    Expect_Log_Error(foreign + QStringLiteral(" is a binary file, not a text template; replace it with a text template."), u"Activate_Preview_Report"_qs);
    Run(db, true, foreign, QString());
    QFile::remove(db);
}

TEST_F(Runner, PreviewOpensMaximisedAndRunsOnce) {
    const QString db = Full_Report();
    // The handler runs while Run is still waiting inside the modal window, the only time at which
    // the window can be examined.
    prompts.expectModal<frm_Preview_Report>([](frm_Preview_Report& w) {
        Wait_For_Run(w);
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w.windowTitle(), u"Press the F12 to Exit Preview Window");
        EXPECT_TRUE(w.File->menuAction()->isVisible());
        EXPECT_TRUE(w.File->isEnabled());
        ASSERT_NE(w.Preview, nullptr);
        // Lets pending layout and paint events run before the pages are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.Preview->pageCount(), 1);
        // The pointer is compared after the window has been hidden and shown again; a different
        // one would mean that the preview had been built anew.
        QPrintPreviewWidget* first = w.Preview;
        // Shown again (after a message box or a window switch): no second run.
        w.hide();
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.Preview, first);
        // The tools must work on a one-page report too: the last page is then page 1, as pages
        // count from 1.
        w.Zoom_In->trigger();
        w.Fit_Width->trigger();
        w.Last_Page->trigger();
        EXPECT_EQ(w.Preview->currentPage(), 1);
        w.Exit->trigger();
    });
    // A preview on an unknown printer still runs, on the current printer.
    Run(db, true, Shipped(u"Full_Inventory.rpt"_qs), u"No Such Printer"_qs);
    // The unknown name is ignored rather than made the current printer.
    EXPECT_TRUE(Current_Printer_Name().isEmpty());
    QFile::remove(db);
}

TEST_F(Runner, PreviewSavesAPdf) {
    const QString db = Full_Report();
    const QString out = home.home() + QStringLiteral("saved.pdf");
    prompts.expectModal<frm_Preview_Report>([](frm_Preview_Report& w) {
        Wait_For_Run(w);
        w.Save_Pdf->trigger();
        w.Save_Pdf->trigger();  // the same file again
        w.Exit->trigger();
    });
    // The two answers are used in order, one for each Save_Pdf trigger above, and both give the
    // same path.
    prompts.expectSaveFile(u"Save as PDF"_qs, out).expectSaveFile(u"Save as PDF"_qs, out);
    Run(db, true, Shipped(u"Full_Inventory.rpt"_qs), u"Office Laser"_qs);
    EXPECT_EQ(Current_Printer_Name(), u"Office Laser");
    EXPECT_TRUE(Pdf_Text(out).contains(u"Total retail value: 37.50"));
    // The second save replaced the first PDF only after the dialog asked.
    std::vector<bool> asked;
    // Other prompts are skipped. The first save finds no file and asks nothing; the second finds
    // the first PDF and asks before replacing it, hence false, then true.
    for (const forms::testing::SeenPrompt& p : prompts.seen())
        if (p.kind == forms::testing::SeenPrompt::Kind::SaveFile) asked.push_back(p.replaceQuestion);
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    QFile::remove(db);
}

// An exception leaving a tool of the preview is reported under the tool's
// handler, and the window goes on.
TEST_F(Runner, PreviewToolsReportTheirErrors) {
    const QString db = Full_Report();
    prompts.expectModal<frm_Preview_Report>([](frm_Preview_Report& w) {
        Wait_For_Run(w);
        // Opens the print dialog, whose handler below throws. The checks after this line are
        // reached only if the exception stops at the tool.
        w.Print_Report->trigger();
        EXPECT_TRUE(w.isVisible());
        w.Exit->trigger();
    });
    // A plain runtime_error, not one of the program's own error types, so the handler has to cope
    // with standard exceptions as well.
    prompts.expectModal<QPrintDialog>([](QPrintDialog&) { throw std::runtime_error("the print dialog failed"); });
    Expect_Log_Error(u"the print dialog failed"_qs, u"Print_From_Preview"_qs);
    Run(db, true, Shipped(u"Full_Inventory.rpt"_qs), u"Office Laser"_qs);
    QFile::remove(db);
}
