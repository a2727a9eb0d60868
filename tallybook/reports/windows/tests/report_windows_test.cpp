// The report launcher and the report option windows: the runs they make
// (builder, runner setters, the temporary file), the progress bar, the
// guards while a run is under way, and the launcher's hand-over.
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "Reports_Test.h"
#include "db/Error.h"
#include "report_windows/Frm_Comparison_Report_Options.h"
#include "report_windows/Frm_Report_Options.h"
#include "report_windows/Frm_Reports.h"
#include "report_windows/Report_Windows.h"
#include "reports/Report_Databases.h"
#include "stock/Library.h"
#include "windows/testing/Main_Window_Test.h"

namespace tb::testing {
namespace {

// A runner that records its setter calls and its run.
struct Recording_Runs {
    std::vector<QStringList> runs;   // the calls of each runner made, in order
    // Called from inside Run, so a test can look at the window and the file in mid-run, or throw
    // to play a failing runner.
    std::function<void()> during_run;

    // The factory keeps a pointer to this object, which must outlive the windows that use it. The
    // parent is ignored, since no real window is made.
    Report_Runner_Factory factory() {
        return [this](QWidget*) -> std::unique_ptr<Report_Runner> { return std::make_unique<Runner>(this); };
    }
    struct Runner final : Report_Runner {
        // The size is read before the entry is added, so it is the new entry's own index. An index
        // is kept rather than a reference because a later runner may make the vector reallocate.
        explicit Runner(Recording_Runs* r) : owner(r), index(r->runs.size()) { r->runs.emplace_back(); }
        void note(const QString& call) { owner->runs[index] << call; }
        void Set_Local_Report_Database(const QString& p) override { note("Set_Local_Report_Database(" + p + ")"); }
        void Set_Print_Preview_Mode(bool b) override { note(b ? "Set_Print_Preview_Mode(true)" : "Set_Print_Preview_Mode(false)"); }
        void Set_Report_Name(const QString& p) override { note("Set_Report_Name(" + p + ")"); }
        void Set_Printer_Driver_Name(const QString& n) override { note("Set_Printer_Driver_Name(" + n + ")"); }
        // Noted before the callback, so the call is on record even when during_run throws.
        void Run() override {
            note("Run");
            if (owner->during_run) owner->during_run();
        }
        Recording_Runs* owner;
        size_t index;
    };
};

// Gives the tests a fake builder and a recording runner, so that a run can be checked step by step
// without making a real report.
class Report_Options_Test : public Reports_Test {
protected:
    void SetUp() override {
        Reports_Test::SetUp();
        // The name that Generate_Report is expected to hand to the runner.
        Common().ReportPrinter = QStringLiteral("Office Laser");
    }
    // A builder that writes an empty file in the program folder, as the
    // real builders do, and notes which one ran.
    Report_Builder Fake_Builder(const char* name) {
        return [this, name](Progress_Target&) {
            built << QString::fromLatin1(name);
            // The name was added to built just before, so the first file is fake1.mdb and the
            // second fake2.mdb.
            const QString path = Get_App_Path() + QStringLiteral("fake%1.mdb").arg(built.size());
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            return path;
        };
    }
    // The databases left in the program folder besides the stock's.
    QStringList Left_Over() const {
        QStringList files = Temp_Files();
        files.removeAll(QStringLiteral("Inventory.MDB"));
        return files;
    }
    // Looks at all push buttons below the window, Exit included, and stops at the first one in the
    // wrong state.
    static bool All_Enabled(const QDialog& w, bool enabled) {
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->isEnabled() != enabled) return false;
        return true;
    }

    QStringList built;
    Recording_Runs runs;
};

}  // namespace

// An empty message hides the bar whatever the counts are. A total of 0 gives 0 instead of a
// division, and 2 of 3, which is 66.7, is rounded to 67. The case with 2147483647 would overflow
// 32 bits if the count were multiplied by 100 in that width.
TEST(Progress_Of, ShowsThePercentageWithinTheBarsRange) {
    struct Case {
        const char* message;
        std::int32_t current, total;
        Progress_Bar_State bar;
    } cases[] = {
        {"Done", 5, 5, {true, 100}},
        {"Creating Report", 0, 5, {true, 0}},
        {"x", 3, 0, {true, 0}},
        {"", 3, 5, {false, 0}},
        {"x", 1, 5, {true, 20}},
        {"x", 2, 3, {true, 67}},
        {"x", 6, 5, {true, 100}},   // beyond the total: held at the end
        {"x", -1, 5, {true, 0}},
        {"x", 2147483647, 1, {true, 100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Progress_Of(QString::fromLatin1(c.message), c.current, c.total), c.bar)
            << c.message << " " << c.current << "/" << c.total;
    }
}

// Takes each case through a whole modal session: open the window, press one button, look at the
// state during the run, close, then compare the recorded calls. The runner is the recording one,
// so the template files needn't exist.
TEST_F(Report_Options_Test, EachButtonRunsItsReportThroughTheRunnerAndDeletesTheFile) {
    const QString folder = Get_App_Path();
    struct Case {
        int window;   // 0 report options, 1 comparison options
        int mode;     // calling mode or report type
        bool preview;
        const char* template_name;
        const char* builder;
        // True just for Preview in the report options window, whose click handler calls accept()
        // after the run.
        bool closes;
    } cases[] = {
        {0, 0, true, "Full_Inventory.rpt", "full", true},
        {0, 0, false, "Full_Inventory.rpt", "full", false},
        {0, 1, true, "Low_Inventory.rpt", "low", true},
        {0, 1, false, "Low_Inventory.rpt", "low", false},
        {1, 0, true, "Comparison.rpt", "comparison", false},
        {1, 1, false, "NotInInventory.rpt", "comparison", false},
        {1, 2, true, "NotScanned.rpt", "comparison", false},
        {1, 2, false, "NotScanned.rpt", "comparison", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.template_name + std::string(c.preview ? " preview" : " print"));
        // Emptying built restarts the numbering, so each case gets fake1.mdb, the name the
        // expectations below rely on.
        built.clear();
        runs.runs.clear();
        std::unique_ptr<Report_Run_Dialog> w;
        // Fetched while the concrete type is still at hand; afterwards the window is held through
        // its base class, which doesn't know these buttons.
        QPushButton* press = nullptr;
        QPushButton* exit = nullptr;
        if (c.window == 0) {
            auto* o = new Frm_Report_Options(nullptr, Fake_Builder("full"), Fake_Builder("low"), runs.factory());
            o->Calling_Mode(c.mode);
            EXPECT_EQ(o->lb_Title->text(), c.mode == 0 ? "Full Inventory Report" : "Low Inventory Report");
            press = c.preview ? o->Btn_Preview : o->Btn_Print;
            exit = o->Command_Center;
            w.reset(o);
        } else {
            auto* o = new Frm_Comparison_Report_Options(nullptr, Fake_Builder("comparison"), runs.factory());
            const auto i = static_cast<size_t>(c.mode);
            press = c.preview ? o->Btn_Preview[i] : o->Btn_Print[i];
            exit = o->Command_Center;
            w.reset(o);
        }
        // While the report runs, its file is there and every button is off.
        bool file_there = false, buttons_off = false;
        // Refers to locals of this pass. The next pass puts in a new function before it runs
        // anything.
        runs.during_run = [&] {
            file_there = QFile::exists(folder + "fake1.mdb");
            buttons_off = All_Enabled(*w, false);
        };
        // The script is set up before runModal and plays while the window is open. d and *w are
        // the same window.
        prompts.expectModal<Report_Run_Dialog>([&](Report_Run_Dialog& d) {
            // The click runs the report synchronously, so on return the run is over and the window
            // has either closed itself or stayed.
            press->click();
            EXPECT_EQ(d.isVisible(), !c.closes);
            // A window that stayed open needs Exit, or the modal loop would not end.
            if (d.isVisible()) exit->click();
        });
        forms::runModal(*w);
        EXPECT_EQ(built, QStringList{QString::fromLatin1(c.builder)});
        ASSERT_EQ(runs.runs.size(), 1u);
        // The comparison covers the order as well as the values: the database first, Run last. For
        // the first case the template entry is the program folder followed by Full_Inventory.rpt.
        EXPECT_EQ(runs.runs[0], QStringList({"Set_Local_Report_Database(" + folder + "fake1.mdb)",
                                             c.preview ? "Set_Print_Preview_Mode(true)" : "Set_Print_Preview_Mode(false)",
                                             "Set_Report_Name(" + folder + QString::fromLatin1(c.template_name) + ")",
                                             "Set_Printer_Driver_Name(Office Laser)", "Run"}));
        EXPECT_TRUE(file_there);
        EXPECT_TRUE(buttons_off);
        // After the run everything is back as before: buttons on, bar hidden, temporary file
        // deleted.
        EXPECT_TRUE(All_Enabled(*w, true));
        EXPECT_TRUE(w->ProgressBar->isHidden());
        EXPECT_EQ(Left_Over(), QStringList());
    }
}

// Goes through three failures in turn: a builder that returns an empty path, a builder that
// throws, and a runner that throws. The counter shows how far each of them got.
TEST_F(Report_Options_Test, AFailedBuildRunsNothingAndAFailedRunStillDeletesTheFile) {
    int runners = 0;
    // Counts the runners that are asked for and leaves the making to the recording factory. Both
    // windows below share the one counter.
    Report_Runner_Factory counting = [&](QWidget* p) {
        ++runners;
        return runs.factory()(p);
    };
    // The builder failed (and said so itself): no runner.
    Frm_Comparison_Report_Options empty(nullptr, [](Progress_Target&) { return QString(); }, counting);
    prompts.expectModal<Frm_Comparison_Report_Options>([](Frm_Comparison_Report_Options& d) {
        d.Btn_Print[0]->click();
        d.Command_Center->click();
    });
    forms::runModal(empty);
    EXPECT_EQ(runners, 0);
    EXPECT_TRUE(All_Enabled(empty, true));

    // The builder throws, then the runner throws: each is logged under
    // Generate_Report, the buttons come back, no file stays.
    Frm_Report_Options failing(nullptr, [](Progress_Target&) -> QString { throw db::Error("no stock"); },
                               Fake_Builder("low"), counting);
    // Takes effect in the second run only; in the first one the builder throws before a runner
    // exists.
    runs.during_run = [] { throw db::Error("printer on fire"); };
    failing.Calling_Mode(0);
    prompts.expectModal<Frm_Report_Options>([&](Frm_Report_Options& d) {
        // Announced before the click, because the error is logged while the click is still being
        // handled.
        Expect_Log_Error("no stock", "Generate_Report");
        d.Btn_Print->click();
        EXPECT_TRUE(All_Enabled(d, true));
        // Switches the open window to the low report, whose builder succeeds, so this time the
        // failure comes from the runner.
        d.Calling_Mode(1);
        Expect_Log_Error("printer on fire", "Generate_Report");
        d.Btn_Print->click();
        EXPECT_TRUE(All_Enabled(d, true));
        d.Command_Center->click();
    });
    forms::runModal(failing);
    // The empty path and the throwing builder added nothing; the one runner belongs to the low
    // report.
    EXPECT_EQ(runners, 1);
    // The low report's file was really written. Its guard deleted it as the exception left the try
    // block.
    EXPECT_EQ(Left_Over(), QStringList());
}

// Update_Status yields before it moves the bar, so the values read are always one step behind. For
// the full report the first yield finds the bar hidden, the next two read 0 and 20, and the last
// reads 100. That last yield belongs to the call with the empty message, which Generate_Report
// makes after the build.
TEST_F(Report_Options_Test, TheBarFollowsTheBuildAndClosingWaitsForTheRun) {
    Seed_Stock();
    struct Case {
        Report_Builder build;
        std::vector<int> shown;   // the bar's value at each yield of the build, -1 hidden
    } cases[] = {
        {&Create_Full_Inventory_Report, {-1, 0, 20, 100}},
        {&Create_Comparison_Reports, {-1, 0, 20, 40, 60, 80, 100}},
    };
    for (const Case& c : cases) {
        // The comparison window serves for both builders; the bar's course depends on the builder,
        // not on the window.
        Frm_Comparison_Report_Options w(nullptr, c.build, runs.factory());
        std::vector<int> shown;
        bool kept_open = true;
        // Runs at each yield of the build, the very moments when a user's attempt to close the
        // window could get through.
        desktop.onYield = [&] {
            shown.push_back(w.ProgressBar->isHidden() ? -1 : w.ProgressBar->value());
            // Neither Escape nor the title bar closes the window meanwhile.
            w.reject();
            QCloseEvent close;
            // A QCloseEvent starts out accepted, so finding it not accepted proves that closeEvent
            // turned it down.
            QApplication::sendEvent(&w, &close);
            // One yield at which the window gave way is enough to keep this false to the end.
            kept_open = kept_open && w.isVisible() && !close.isAccepted() && w.Running();
        };
        prompts.expectModal<Frm_Comparison_Report_Options>([](Frm_Comparison_Report_Options& d) {
            d.Btn_Preview[0]->click();
            d.Command_Center->click();
        });
        // The counter may already stand above 0, so the difference is what counts.
        const int yields_before = desktop.yieldsWithoutInput;
        forms::runModal(w);
        // The callback refers to w and shown, which end with this pass.
        desktop.onYield = nullptr;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(desktop.yieldsWithoutInput - yields_before, static_cast<int>(c.shown.size()));
        EXPECT_TRUE(kept_open);
        EXPECT_TRUE(w.ProgressBar->isHidden());
        EXPECT_EQ(w.ProgressBar->value(), 0);
    }
    EXPECT_EQ(Left_Over(), QStringList());
}

// Uses the real builder and the real preview window, so the file is actually opened by a report
// before it is deleted. Two runs in the same window show that the first leaves nothing behind that
// hinders the second.
TEST_F(Report_Options_Test, TwoPrintsInARowBuildTwoDatabasesAndDeleteEach) {
    Seed_Stock();
    // Generate_Report looks for templates in the program folder, so the template has to be copied
    // there.
    ASSERT_TRUE(QFile::copy(Shipped("Comparison.rpt"), Get_App_Path() + "Comparison.rpt"));
    QStringList paths;
    // Keeps a note of the path on its way through, as the window doesn't give it out.
    Frm_Comparison_Report_Options w(nullptr, [&](Progress_Target& p) {
        paths << Create_Comparison_Reports(p);
        return paths.last();
    });
    prompts.expectModal<Frm_Comparison_Report_Options>([this](Frm_Comparison_Report_Options& d) {
        Expect_Run(false);   // the real runner, printing to PDF
        d.Btn_Print[0]->click();
        Expect_Run(false);
        d.Btn_Print[0]->click();
        d.Command_Center->click();
    });
    forms::runModal(w);
    ASSERT_EQ(paths.size(), 2);
    EXPECT_FALSE(paths[0].isEmpty());
    // One PDF for each click, and both went to the printer from the settings.
    EXPECT_EQ(pdf.files.size(), 2);
    EXPECT_EQ(pdf.opened, QStringList({"Office Laser", "Office Laser"}));
    EXPECT_EQ(Left_Over(), QStringList());
}

// ------------------------------------------------------------ the launcher

class Reports_Launcher_Test : public Main_Window_Test {};

// The launcher reads the state in its constructor alone. Each pass makes one with a given state,
// then flips the main window's setting and expects the open launcher to stay as it was. The two
// inventory reports are available either way.
TEST_F(Reports_Launcher_Test, TheComparisonButtonFollowsTheMenuAndIsNeverDisabledAgain) {
    Frm_Main_Basic& w = open_window();
    for (bool enabled : {false, true}) {
        w.Set_Comparison_Enabled(enabled);
        Frm_Reports launcher(w);
        EXPECT_EQ(launcher.Btn_Preview[0]->isEnabled(), enabled);
        EXPECT_TRUE(launcher.Btn_Preview[1]->isEnabled());
        EXPECT_TRUE(launcher.Btn_Preview[2]->isEnabled());
        w.Set_Comparison_Enabled(!enabled);
        EXPECT_EQ(launcher.Btn_Preview[0]->isEnabled(), enabled);
    }
}

// Presses each button of the launcher in turn and compares the windows that the test factory was
// asked for. The comparison case also runs the real rebuild of the Compare table, which is checked
// at the end.
TEST_F(Reports_Launcher_Test, TheLauncherClosesAndThenOpensTheChosenReport) {
    {
        db::Database d = seed();
        // The two scans differ in case only and should count as one item, 3 + 1 = 4. The STALE row
        // is there to show that the rebuild empties the table first.
        d.exec("INSERT INTO Inventory (Item_Number, Qty, Active) VALUES ('A1', 2, 1);"
               "INSERT INTO Scanner_Data (Item_Number, Qty, File_Type) VALUES ('A1', 3, 2), ('a1', 1, 2);"
               "INSERT INTO Compare (Scanner_Qty, Item_Number) VALUES (50, 'STALE');");
    }
    Frm_Main_Basic& w = open_window();
    w.Set_Comparison_Enabled(true);
    bool launcher_gone = false;
    // Called while the next window executes. It assumes the launcher is gone and takes that back
    // if a visible one turns up among the top level windows.
    factory_.during_exec = [&](const std::string&) {
        launcher_gone = true;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "Frm_Reports" && top->isVisible()) launcher_gone = false;
    };
    struct Case {
        const char* button;
        std::vector<std::string> opened;   // window:calls
    } cases[] = {
        {"Command_Center", {}},
        {"Btn_Preview_1", {"Frm_Report_Options:Calling_Mode(0)"}},
        {"Btn_Preview_2", {"Frm_Report_Options:Calling_Mode(1)"}},
        {"Btn_Preview_0", {"Frm_Comparison_Report_Options:"}},
    };
    for (const Case& c : cases) {
        factory_.opened.clear();
        // Set to false for each case, so a hook that never ran makes the check below fail.
        launcher_gone = false;
        prompts.expectModal<Frm_Reports>([&](Frm_Reports& d) { d.findChild<QPushButton*>(c.button)->click(); });
        // The launcher object lives to the end of this statement, so its exec(), with the
        // follow-up window inside it, is complete by then.
        Make_Frm_Reports(w)->exec();
        std::vector<std::string> opened;
        for (const auto& o : factory_.opened) {
            std::string calls;
            for (const auto& call : o.calls) calls += call;
            // Joins the window and its calls into one string, such as
            // Frm_Report_Options:Calling_Mode(0). The comparison window takes no mode, so nothing
            // follows its colon.
            opened.push_back(o.window + ":" + calls);
            EXPECT_TRUE(o.executed) << c.button;
        }
        EXPECT_EQ(opened, c.opened) << c.button;
        // Exit opens no window, so the hook isn't called and there is nothing to check.
        if (!c.opened.empty()) {
            EXPECT_TRUE(launcher_gone) << c.button;
        }
    }
    // The comparison report was rebuilt from the counts, without the stale row.
    db::Statement compare = Master_DB()->prepare("SELECT Item_Number, Scanner_Qty, Norvik_Qty FROM Compare");
    ASSERT_TRUE(compare.step());
    EXPECT_EQ(compare.text(0), "A1");
    // 4 is the sum of both scans; the 2 below is the stock quantity, held as a currency value.
    EXPECT_EQ(compare.real(1), 4.0);
    EXPECT_EQ(compare.currency(2), db::Currency::fromInt(2));
    // No second row: a1 was merged into A1 and STALE is gone.
    EXPECT_FALSE(compare.step());
}

}  // namespace tb::testing
