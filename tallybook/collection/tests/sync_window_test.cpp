// Frm_Sync_Mobile_Device: its controls and progress, the dispatch on the
// Scanner preference, the label question, errors in a run, and the IR roads
// against the real Cipher library and the simulated cradle with the scanner
// behind it on a pseudo-terminal, end to end.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/Cipher_Api.h"
#include "collection/Frm_Lode_Forms.h"
#include "collection/Frm_Sync_Mobile_Device.h"
#include "cradlesim/cradle_sim.h"
#include "cradlesim/scanner_control.h"
#include "db/Statement.h"
#include "stock/Common.h"
#include "stock/Stock_Codes.h"
#include "stock/Stock_Database.h"
#include "Query_Rows.h"
#include "stock/testing/Workspace_Test.h"

namespace tb {
namespace {

using cradlesim::ScanFile;
using forms::Answer;
using forms::Buttons;
using testing::Rows;

// Compared as one string, so the CR LF breaks and the numbering are part of what the cradle box
// must show.
const QString Cradle_Text = QStringLiteral(
    "1. Place Scanner in Cradle.\r\n2. On the Scanner, Press 6 followed by the Blue button.\r\n3. Then Press OK.");

// Fixture for the window tests. Each test picks its road by changing the Scanner preference before
// the run, queues the expected boxes through prompts, and then checks the database, the simulated
// scanner or the label counter.
class Sync_Window : public testing::Workspace_Test {
protected:
    // The base set-up comes first, since the preferences and the new database are put on top of
    // it. The scanner named here leads to the infrared road; a test that wants another road
    // overwrites or clears it.
    void SetUp() override {
        Workspace_Test::SetUp();
        Common().App_Title = QStringLiteral("Tallybook");
        Common().Scanner = QStringLiteral("Norvik Kv20");
        Common().Com_Port = 1;
        d = &Open_New_Stock_Database();
        actions.Print_New_Item_Labels = [this] { ++labels_printed; };
    }
    // Runs before the members are destroyed, so the simulated line still exists while the port is
    // closed. Tests that never called Start_Cradle skip that part.
    void TearDown() override {
        if (sim) {
            // Both transcripts are added to a failed test's output, because a broken exchange is
            // hard to understand from the final state alone.
            if (HasFailure()) ADD_FAILURE() << "scanner:\n" << scanner->dump() << "line:\n" << sim->log().dump();
            // The library must let go of the pseudo-terminal before sim is destroyed, and the
            // variable must go too, or a later test would be pointed at a path that no longer
            // exists.
            Cipher().CloseIrCom();
            unsetenv("CIPHER_COM1");
        }
        Workspace_Test::TearDown();
    }

    // The simulated cradle with the scanner behind it, as COM1.
    void Start_Cradle() {
        // The cradle is made before the control, which is built on a reference to it. The members
        // are declared in the same order, so the control is also destroyed first.
        sim = std::make_unique<cradlesim::CradleSim>(cradlesim::SimOptions{},
                                                     std::make_unique<cradlesim::ScannerDevice>());
        scanner = std::make_unique<cradlesim::ScannerControl>(*sim);
        // The port name is redirected through the environment, so this must happen before a run
        // opens COM1.
        setenv("CIPHER_COM1", sim->slavePath().c_str(), 1);
    }
    // Gives one character per frame received after the mark, in order. A result of "5" therefore
    // means exactly one frame, with command 5.
    std::string Commands_Since(std::size_t mark) {
        std::string out;
        for (const auto& f : scanner->framesSince(mark)) out.push_back(f.command);
        return out;
    }

    // Runs the window modally as the main window does; `inside` runs in the
    // modal run and must leave the window closed. `boxes` queues the boxes
    // the run shows, after the window.
    int Run(bool upload, const std::function<void(Frm_Sync_Mobile_Device&)>& inside,
            const std::function<void()>& boxes = {}) {
        // The window and its boxes are queued before exec, because exec does not return until the
        // window is closed. Hooks in actions must also be set before calling Run. The result is
        // the dialog's: Accepted when a finished run closes the window by itself.
        prompts.expectModal<Frm_Sync_Mobile_Device>(inside);
        if (boxes) boxes();
        std::unique_ptr<Sync_Mobile_Device_Window> window = Make_Frm_Sync_Mobile_Device(nullptr, actions);
        window->Set_Process_Mode(upload);
        return window->exec();
    }
    // Index 0 is Start, which turns into Abort during a run; index 1 is Exit. The lookup goes by
    // object name and yields null if the name changes, which the callers do not check.
    static QPushButton* Button(Frm_Sync_Mobile_Device& w, int i) {
        return w.findChild<QPushButton*>(QStringLiteral("Command_Center_%1").arg(i));
    }
    static QString Status(Frm_Sync_Mobile_Device& w) { return w.findChild<QLabel*>(QStringLiteral("lbl_Status"))->text(); }
    // The state a window must return to after a cancelled, aborted or failed run: the first button
    // reads Start again, Exit can be pressed, and no run is marked as under way.
    static void Expect_Idle(Frm_Sync_Mobile_Device& w) {
        EXPECT_EQ(Button(w, 0)->text(), QStringLiteral("&Start"));
        EXPECT_TRUE(Button(w, 1)->isEnabled());
        EXPECT_FALSE(w.Running());
    }
    void Expect_Cradle_Box(Answer reply) {
        prompts.expectMessage({.title = QStringLiteral("Tallybook"),
                               .text = Cradle_Text,
                               .buttons = Buttons::OkCancel,
                               .defaultButton = Answer::Ok,
                               .reply = reply,
                               .icon = forms::Icon::None});
    }
    // The question shown when new labels are waiting. Yes leads to one call of
    // Print_New_Item_Labels, No to none.
    void Expect_Label_Question(Answer reply) {
        prompts.expectMessage({.title = QStringLiteral("Print Labels"),
                               .text = QStringLiteral("Print barcode labels for new items?"),
                               .buttons = Buttons::YesNo,
                               .defaultButton = Answer::Yes,
                               .reply = reply,
                               .icon = forms::Icon::None});
    }

    // Adds an active item and leaves BarcodeQty unset, so it reads as NULL until a posting fills
    // it. The price is given in ten-thousandths: 129900 stands for 12.99.
    void item(const char* number, double qty, const char* description = "", std::int64_t price_raw = 0) {
        db::Statement s = d->prepare(
            "INSERT INTO Inventory (Item_Number, Description, Qty, Standard_Price, Active) VALUES (?1, ?2, ?3, ?4, 1)");
        s.bind(1, number).bind(2, description).bind(3, qty).bind(4, db::Currency::fromRaw(price_raw));
        s.run();
    }
    // Gives each row as one string with its columns joined by a bar, for example "B2|Red
    // Cup|2.0|NULL|1". Quantities carry a decimal and nulls are spelled out, so expected values
    // must be written the same way.
    Rows rows(const std::string& select) { return testing::Query_Rows(*d, select); }

    // Borrowed from the stock library, not owned; valid after SetUp.
    db::Database* d = nullptr;
    Frm_Sync_Mobile_Device::Actions actions;
    int labels_printed = 0;
    std::unique_ptr<cradlesim::CradleSim> sim;
    std::unique_ptr<cradlesim::ScannerControl> scanner;
};

TEST_F(Sync_Window, ShowsItsControlsAndProgress) {
    Frm_Sync_Mobile_Device w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Device Synchronization"));
    for (int i = 0; i < File_Type_Count; ++i) {
        auto* box = w.findChild<QCheckBox*>(QStringLiteral("Chk_Process_Items_%1").arg(i));
        ASSERT_NE(box, nullptr) << i;
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(box->text(), File_Type_Caption(i));
    }
    EXPECT_EQ(Status(w), QStringLiteral("Waiting User Command"));
    EXPECT_EQ(Button(w, 1)->text(), QStringLiteral("E&xit"));
    // Qt makes dialog buttons auto-default unless told otherwise, and Enter could then start a run
    // by accident.
    EXPECT_FALSE(Button(w, 0)->autoDefault());

    auto* bar = w.findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    struct Case {
        const char* text;
        std::int32_t current, total;
        float percent;
        bool visible;
    };
    // 25 of 200 gives 12.5 percent. A total of 0 must give 0 and not divide. An empty text hides
    // the bar and reports 0, even at 5 of 5.
    for (const Case& c : {Case{"Sending", 25, 200, 12.5f, true}, Case{"Sending", 3, 0, 0, true},
                          Case{"Sending", 0, 5, 0, true}, Case{"", 5, 5, 0, false}, Case{"Sending", 1, 3, 100.0f / 3, true}}) {
        w.Update_Status(QString::fromLatin1(c.text), c.current, c.total);
        EXPECT_FLOAT_EQ(w.Progress_Percent(), c.percent) << c.current << "/" << c.total;
        // The bar counts in tenths of a percent: 12.5 becomes 125, and one third becomes 333 after
        // rounding.
        EXPECT_EQ(bar->value(), std::lround(c.percent * 10)) << c.current << "/" << c.total;
        // The window is never shown here, so isVisible would be false in every case; this asks
        // whether the bar would appear if the window did.
        EXPECT_EQ(bar->isVisibleTo(&w), c.visible);
        EXPECT_EQ(Status(w), QString::fromLatin1(c.text));
    }
}

TEST_F(Sync_Window, TheMessageTellsTheModeAndExitCloses) {
    for (bool upload : {false, true}) {
        Run(upload, [upload](Frm_Sync_Mobile_Device& w) {
            EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lb_Message"))->text(),
                      upload ? QStringLiteral("Upload Inventory") : QStringLiteral("Read Scanner"));
            Button(w, 1)->click();
        });
    }
}

// One combination of preference, waiting labels and reply. The name becomes the test's suffix, so
// it may hold letters and digits only.
struct Label_Case {
    const char* name;
    bool print_on_scan;
    double barcode_qty;
    std::optional<Answer> answer;  // nullopt: not asked
    int printed;
};

class Label_Question : public Sync_Window, public ::testing::WithParamInterface<Label_Case> {};

// With an empty Scanner preference no cradle box is expected and no port is needed, yet the run
// still ends by closing the window with Accepted.
TEST_P(Label_Question, WithNoScannerOnlyTheLabelQuestionRuns) {
    const Label_Case& c = GetParam();
    Common().Scanner.clear();
    Common().Print_On_Scan = c.print_on_scan;
    item("A1", 1);
    d->exec("UPDATE Inventory SET BarcodeQty = " + std::to_string(c.barcode_qty));
    EXPECT_EQ(Run(
                  false, [](Frm_Sync_Mobile_Device& w) { Button(w, 0)->click(); },
                  [&] {
                      // Nothing is queued in the two silent cases, so the run has to finish
                      // without the question.
                      if (c.answer) Expect_Label_Question(*c.answer);
                  }),
              QDialog::Accepted);
    EXPECT_EQ(labels_printed, c.printed);
    EXPECT_EQ(rows("SELECT BarcodeQty FROM Inventory").at(0), c.barcode_qty > 0 ? "2.0" : "0.0");  // never reset
}

// The last two cases switch off one condition each: a waiting quantity of 0, or the preference not
// set. Either is enough to suppress the question.
INSTANTIATE_TEST_SUITE_P(Cases, Label_Question,
                         ::testing::Values(Label_Case{"Yes", true, 2, Answer::Yes, 1},
                                           Label_Case{"No", true, 2, Answer::No, 0},
                                           Label_Case{"NoLabelsWaiting", true, 0, std::nullopt, 0},
                                           Label_Case{"NotPrintingOnScan", false, 2, std::nullopt, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sync_Window, AnErrorInARunIsLoggedAndTheButtonsComeBack) {
    Common().Scanner.clear();
    Common().Print_On_Scan = true;
    // Takes the open database away, so the run fails inside the click handler.
    Stock_DB().release();
    Run(
        false,
        [](Frm_Sync_Mobile_Device& w) {
            Button(w, 0)->click();
            Expect_Idle(w);
            EXPECT_TRUE(w.isVisible());
            // A failed run does not close the window, so the test must do it or exec would never
            // return.
            Button(w, 1)->click();
        },
        [&] {
            Expect_Log_Error(QStringLiteral("No database is open."),
                             QStringLiteral("Frm_Sync_Mobile_Device_Command_Center_Click"));
        });
}

TEST_F(Sync_Window, SymbolPalmRunsTheExchangeWithThisWindowsPosting) {
    Common().Scanner = QStringLiteral("Symbol Palm");
    item("A1", 1);
    // A scan of 4 on a stock of 1. The first round posts it and gives 5; the second round finds
    // nothing left and must not add it again.
    d->exec("INSERT INTO Scanner_Data (File_Type, Item_Number, Qty) VALUES (0, 'A1', 4)");
    for (bool upload : {false, true}) {
        Common().Abort_Process = true;  // left over from an aborted infrared run
        std::vector<Palm_Exchange_Request> requests;
        QWidget* window = nullptr;
        // Set anew in each round, because it refers to that round's local variables.
        actions.Palm_Exchange = [&](const Palm_Exchange_Request& r) {
            EXPECT_FALSE(Common().Abort_Process);
            requests.push_back(r);
            r.post();
        };
        EXPECT_EQ(Run(upload,
                      [&](Frm_Sync_Mobile_Device& w) {
                          window = &w;
                          Button(w, 0)->click();
                      }),
                  QDialog::Accepted);
        ASSERT_EQ(requests.size(), 1u);
        // Run has already destroyed the window, so the pointer is good for comparing but must not
        // be followed.
        EXPECT_EQ(requests[0].sync_window, window);
        EXPECT_EQ(requests[0].database.get(), d);
        EXPECT_EQ(requests[0].upload, upload);
    }
    EXPECT_EQ(rows("SELECT Qty FROM Inventory"), Rows{"5.0"});
    EXPECT_TRUE(rows("SELECT * FROM Scanner_Data").empty());
}

TEST_F(Sync_Window, ThePalmExchangeOpensTheExchangeWindowOverTheSyncWindow) {
    Frm_Sync_Mobile_Device sync;
    bool opened = false;
    // Runs the real exchange function instead of a hook. The flag proves that the queued window
    // was opened and its body executed.
    prompts.expectModal<Frm_Lode_Forms>([&](Frm_Lode_Forms& w) {
        opened = true;
        EXPECT_EQ(w.parentWidget(), &sync);
        w.findChild<QPushButton*>(QStringLiteral("cmd_Close"))->click();
        EXPECT_TRUE(w.Status());
    });
    Run_Palm_Exchange({.sync_window = &sync, .database = Master_DB(), .upload = true, .post = [] {}});
    EXPECT_TRUE(opened);
}

TEST_F(Sync_Window, APortThatFailsToOpenIsReportedAndNothingIsSent) {
    const QByteArray missing = (home.root() + QStringLiteral("/no-such-port")).toLocal8Bit();
    // Set directly and not through Start_Cradle, so sim stays empty and TearDown will not clear
    // the variable; the test removes it itself at the end.
    setenv("CIPHER_COM1", missing.constData(), 1);
    const QString failure = QStringLiteral(
        "Unable to Open Comm Port 1. Please clear the port or try \r\nconnecting scanner to another port.");
    // Two boxes follow each other, the warning about the port and then the status text. The window
    // closes with Accepted although nothing was exchanged.
    EXPECT_EQ(Run(
                  false,
                  [&](Frm_Sync_Mobile_Device& w) {
                      Button(w, 0)->click();
                      EXPECT_EQ(Status(w), failure);
                  },
                  [&] {
                      prompts.expectMessage({.title = QStringLiteral("Error"),
                                             .text = QStringLiteral("Can not open the COM port!!"),
                                             .icon = forms::Icon::Warning});
                      prompts.expectMessage(
                          {.title = QStringLiteral("Tallybook"), .text = failure, .icon = forms::Icon::None});
                  }),
              QDialog::Accepted);
    EXPECT_FALSE(Common().Comm_Port_Open);
    EXPECT_FALSE(desktop.isBusyCursor());
    unsetenv("CIPHER_COM1");
}

struct Rate_Case {
    std::int16_t index;
    std::uint32_t rate;
};

class Rates : public Sync_Window, public ::testing::WithParamInterface<Rate_Case> {};

// The cradle box is cancelled on purpose: the rate is already set on the adapter when the question
// is answered, so no files need to be exchanged to check it.
TEST_P(Rates, TheBaudRateIndexChoosesTheRate) {
    Start_Cradle();
    Common().Baud_Rate = GetParam().index;
    const std::size_t mark = scanner->mark();
    Run(
        true,
        [](Frm_Sync_Mobile_Device& w) {
            Button(w, 0)->click();
            // Cancel leaves the window open, so Exit has to end the modal run.
            Button(w, 1)->click();
        },
        [&] { Expect_Cradle_Box(Answer::Cancel); });
    EXPECT_EQ(sim->adapterRate(), GetParam().rate);
    EXPECT_EQ(Commands_Since(mark), "5");  // Cancel: only the leave-sync command
    EXPECT_FALSE(Common().Comm_Port_Open);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rates,
                         ::testing::Values(Rate_Case{0, 115200}, Rate_Case{1, 38400}, Rate_Case{2, 19200},
                                           Rate_Case{3, 9600}),
                         [](const auto& info) { return "Index" + std::to_string(info.param.index); });

TEST_F(Sync_Window, CancelAtTheCradleLeavesSyncModeAndTheWindowOpen) {
    Start_Cradle();
    scanner->setFile(0, {{"A", "1"}});
    const std::size_t mark = scanner->mark();
    Run(
        false,
        [](Frm_Sync_Mobile_Device& w) {
            Button(w, 0)->click();
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(Status(w), QStringLiteral("Waiting User Command"));
            Expect_Idle(w);
            Button(w, 1)->click();
        },
        [&] { Expect_Cradle_Box(Answer::Cancel); });
    EXPECT_EQ(Commands_Since(mark), "5");
    // The waiting scan is still on the scanner, since Cancel comes before the read-out.
    EXPECT_EQ(scanner->file(0).size(), 1u);
    EXPECT_FALSE(Common().Comm_Port_Open);
    EXPECT_FALSE(scanner->syncMode());
}

TEST_F(Sync_Window, AbortDuringTheReadOutStopsTheRunAndKeepsTheWindow) {
    Start_Cradle();
    scanner->setFile(0, {{"A", "1"}});
    scanner->setFile(1, {{"B", "1"}, {"C", "1"}});
    item("A", 0);
    bool pressed = false;
    Run(false, [&](Frm_Sync_Mobile_Device& w) {
        // The click on Start returns only when the run is over, so the user's actions in the
        // middle of it are played from the yield hook.
        desktop.onYield = [&] {
            // Waits for the first of two records in file 1, when file 0 is finished and file 1 is
            // half read. The flag keeps the later yields from pressing again.
            if (pressed || Status(w) != QStringLiteral("Subtract Inventory\r\nRec: 1 / 2")) return;
            pressed = true;
            EXPECT_TRUE(w.Running());
            EXPECT_FALSE(Button(w, 1)->isEnabled());
            // Escape and the close box do nothing while a run is under way.
            w.reject();
            QCloseEvent close;
            QCoreApplication::sendEvent(&w, &close);
            EXPECT_FALSE(close.isAccepted());
            EXPECT_TRUE(w.isVisible());
            Button(w, 0)->click();  // "&Abort"
            EXPECT_EQ(Status(w), QStringLiteral("Aborting..."));
        };
        Button(w, 0)->click();
        // The hook refers to the window and to itself being in a run, so it is removed before
        // either goes away.
        desktop.onYield = nullptr;
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(Status(w), QStringLiteral("Waiting User Command"));
        Expect_Idle(w);
        w.reject();  // idle, Escape closes
        EXPECT_FALSE(w.isVisible());
    }, [&] { Expect_Cradle_Box(Answer::Ok); });
    // File 0 was read completely and cleared from the scanner. File 1 was cut off after one
    // record, so the scanner keeps both and none of it is stored.
    EXPECT_TRUE(scanner->file(0).empty());
    EXPECT_EQ(scanner->file(1).size(), 2u);
    // Neither posted nor uploaded; sync mode left and the port closed.
    EXPECT_EQ(rows("SELECT File_Type, Item_Number FROM Scanner_Data"), Rows{"0|A"});
    EXPECT_EQ(rows("SELECT Qty FROM Inventory"), Rows{"0.0"});
    EXPECT_TRUE(scanner->file(5).empty());
    EXPECT_FALSE(scanner->syncMode());
    EXPECT_FALSE(Common().Comm_Port_Open);
}

TEST_F(Sync_Window, AReadRunTakesTheScansPostsThemAndSendsTheCatalogue) {
    Start_Cradle();
    Common().Print_On_Scan = true;
    item("A1", 10, "Blue Mug", 129900);
    item("B2", 5, "Red Mug");
    item("C3", 7, "Green Mug");
    // Two scans of one item are added up: 10 + 2 + 1 gives 13, with a single History row of 3 and
    // a label quantity of 3.
    scanner->setFile(0, {{"A1", "2"}, {"A1", "1"}});
    // File 1 subtracts: 5 - 3 leaves 2.
    scanner->setFile(1, {{"B2", "3"}});
    // File 2 is stored but not posted, so this record is the one that remains in Scanner_Data.
    scanner->setFile(2, {{"C3", "6"}});
    // File 3 replaces the stock: 7 becomes 4. Its History row carries 7, the quantity before the
    // count.
    scanner->setFile(3, {{"C3", "4"}});
    // File 4 creates the item with its quantity of 5 and writes no History row.
    scanner->setFile(4, {{"N1", "5", "Made on the scanner"}});
    // The catalogue as uploaded last time, one description changed since on
    // the scanner; its stock copy is stale and must not come back.
    scanner->setFile(5, {{"A1", "Blue Mug", "", "12.990", "0", "99", "", "0"},
                         {"B2", "Red Cup", "", "0", "0", "99", "", "0"},
                         {"C3", "Green Mug", "", "0", "0", "99", "", "0"}});
    const std::size_t mark = scanner->mark();
    EXPECT_EQ(Run(
                  false, [](Frm_Sync_Mobile_Device& w) { Button(w, 0)->click(); },
                  [&] {
                      Expect_Cradle_Box(Answer::Ok);
                      Expect_Label_Question(Answer::Yes);
                  }),
              QDialog::Accepted);

    // B2 takes the description changed on the scanner, while the stale stock of 99 is ignored for
    // all three items.
    EXPECT_EQ(rows("SELECT Item_Number, Description, Qty, BarcodeQty, Active FROM Inventory ORDER BY Inventory_ID"),
              (Rows{"A1|Blue Mug|13.0|3.0|1", "B2|Red Cup|2.0|NULL|1", "C3|Green Mug|4.0|NULL|1",
                    "N1|Made on the scanner|5.0|NULL|1"}));
    EXPECT_EQ(rows("SELECT Method, Item_Number, Qty FROM History ORDER BY History_ID"),
              (Rows{"0|A1|3.0", "1|B2|3.0", "3|C3|7.0"}));
    EXPECT_EQ(rows("SELECT File_Type, Item_Number, Qty FROM Scanner_Data"), Rows{"2|C3|6.0"});
    EXPECT_EQ(labels_printed, 1);
    for (int f = 0; f <= 4; ++f) EXPECT_TRUE(scanner->file(f).empty()) << f;
    // The catalogue goes back with the posted quantities as whole numbers. The new item's
    // description is cut to 16 characters here, though the database keeps it in full.
    EXPECT_EQ(scanner->file(5), (ScanFile{{"A1", "Blue Mug", "", "12.990", "0", "13", "", "0"},
                                          {"B2", "Red Cup", "", "0", "0", "2", "", "0"},
                                          {"C3", "Green Mug", "", "0", "0", "4", "", "0"},
                                          {"N1", "Made on the scan", "", "0", "0", "5", "", "0"}}));
    // Maps each item number to its zero-based position in file 5, so N1, the fourth record, gets
    // 3. The two files must agree in order.
    EXPECT_EQ(scanner->file(6), (ScanFile{{"A1", "0"}, {"B2", "1"}, {"C3", "2"}, {"N1", "3"}}));
    const std::string commands = Commands_Since(mark);
    // Leaving sync mode must be the last thing sent, after both uploads.
    EXPECT_EQ(commands.back(), '5');
    EXPECT_EQ(commands.find('R'), std::string::npos) << commands;  // a good link needs no resynchronisation
    EXPECT_FALSE(scanner->syncMode());
    EXPECT_FALSE(Common().Comm_Port_Open);
    EXPECT_TRUE(scanner->violations().empty());
}

}  // namespace
}  // namespace tb
