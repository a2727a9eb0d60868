// The export and backup windows: their frame, the save dialog and its
// question, the name box, and closing while the work runs.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "forms/testing/Peers.h"
#include "reports/Export_Target.h"
#include "reports/Frm_Backup.h"
#include "reports/Frm_Export_CSV.h"
#include "stock/Common.h"
#include "stock/testing/Stock_Tables.h"
#include "stock/testing/Workspace_Test.h"

using namespace tb;
using forms::testing::readAll;
using forms::testing::writeAll;

namespace {

// Drives the export and backup windows through their real buttons, with fake prompts standing in
// for dialogs and message boxes. What both windows share is tested once per row of Window_Cases:
// the fixture makes the window from the row's factory and compares it with the row's texts. Each
// prompt must be queued before the click that raises it. Export_Window_Test adds what concerns the
// export alone: its mode, closing during a run, and an empty catalogue.
struct Window_Case {
    const char* name;
    // A factory and not a window, because the table is built before main, when there is no
    // QApplication and no widget may be created.
    std::function<std::unique_ptr<File_Target_Window>()> make;
    const char* caption;
    const char* tab;
    const char* prompt;
    QStringList buttons;   // in index order
    const char* dialog_title;
    const char* filter;
    const char* dated;     // at the fixture's clock
    const char* done_title;
    const char* done;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Window_Case. Without it a failing case would be printed as raw bytes.
void PrintTo(const Window_Case& c, std::ostream* os) { *os << c.name; }

// The same button has a different index in each window: OK is 0 for Export and 1 for Backup.
// Captions are compared exactly, including the trailing blank in the Backup one.
const Window_Case Window_Cases[] = {
    {"Export", [] { return std::make_unique<Frm_Export_CSV>(); }, "Temp", "Export CSV File",
     "Select an export location:", {"&OK", "&Cancel", "Select"}, "Tallybook", "Export(CSV) *.csv (*.csv)",
     "Inv-Export-02-03-07-1405.csv", "Inventory Export", "Export Complete."},
    {"Backup", [] { return std::make_unique<Frm_Backup>(); }, "Backup ", "Backup Inventory",
     "Select a backup location:", {"Select", "&OK", "&Cancel"}, "Inventory", "*.mdb (*.mdb)",
     "Inv-Backup-02-03-07-1405.mdb", "Inventory", "Backup Complete."},
};

class File_Target_Window_Test : public tb::testing::Workspace_Test,
                                public ::testing::WithParamInterface<Window_Case> {
protected:
    void SetUp() override {
        Workspace_Test::SetUp();
        Common().App_Title = QStringLiteral("Tallybook");
        // One item is enough for OK to write a file; with none the export would only say that
        // there is nothing to export.
        tb::testing::Add_Item(Open_New_Stock_Database(), "A100", "Hammer", 3);
        window = GetParam().make();
        window->show();
    }
    void TearDown() override {
        // The window goes first, while the workspace it was made in still stands.
        window.reset();
        Workspace_Test::TearDown();
    }
    QPushButton* Button(const QString& caption) {
        // The caption must include its ampersand. An unknown one gives index -1, so no button is
        // found and the result is null.
        const int i = static_cast<int>(GetParam().buttons.indexOf(caption));
        return window->findChild<QPushButton*>(QStringLiteral("Command_Center_%1").arg(i));
    }
    QLineEdit* Box() { return window->findChild<QLineEdit*>("txt_Export_FileName"); }

    std::unique_ptr<File_Target_Window> window;
};

TEST_P(File_Target_Window_Test, ShowsItsFrameWithAnEmptyBoxAndNoDefaultButton) {
    const Window_Case& c = GetParam();
    EXPECT_EQ(window->windowTitle(), c.caption);
    auto* tabs = window->findChild<QTabWidget*>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), c.tab);
    EXPECT_EQ(window->findChild<QLabel*>("Label1")->text(), c.prompt);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->text(), "");
    for (int i = 0; i < 3; ++i) {
        auto* b = window->findChild<QPushButton*>(QStringLiteral("Command_Center_%1").arg(i));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), c.buttons[i]);
        // A push button in a QDialog is autoDefault unless told otherwise, and Enter would then
        // click it.
        EXPECT_FALSE(b->autoDefault());
    }
    // Enter in the box presses nothing (no box, no file, still open).
    Box()->setText("typed");
    // The line edit passes Return on to the dialog, which would click a default button if it had
    // one.
    QTest::keyClick(Box(), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(prompts.seen().empty());
    window->Enable_Controls(false);
    EXPECT_FALSE(Box()->isEnabled());
    EXPECT_FALSE(Button("&OK")->isEnabled());
}

// Yes to "Replace existing file?" deletes nothing: Cancel afterwards
// leaves the old file byte for byte.
TEST_P(File_Target_Window_Test, SelectAsksBeforeReplacingButDeletesNothing) {
    const Window_Case& c = GetParam();
    // The extension belongs to neither window, which shows that the chosen name enters the box
    // unchanged.
    const QString existing = home.home() + "Existing.bin";
    ASSERT_TRUE(writeAll(existing, "old bytes"));
    prompts.expectSaveFile(c.dialog_title, existing);
    prompts.expectMessage({.title = "Tallybook", .text = "Replace existing file?", .buttons = forms::Buttons::YesNo,
                           .defaultButton = forms::Answer::No, .reply = forms::Answer::Yes});
    Button("Select")->click();
    // Stops the test before the first prompt is read from an empty list.
    ASSERT_GE(prompts.seen().size(), 1u);
    const forms::testing::SeenPrompt& dialog = prompts.seen()[0];
    // The dialog is offered the full path of the dated name in the home folder.
    EXPECT_EQ(dialog.text, home.home() + c.dated);
    EXPECT_EQ(dialog.filter, c.filter);
    EXPECT_EQ(dialog.replace, forms::ReplaceQuestion::Caller);   // asked once, by the window
    EXPECT_EQ(Box()->text(), existing);
    Button("&Cancel")->click();
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(readAll(existing), "old bytes");

    // No: the name stays in the box, the file too.
    prompts.expectSaveFile(c.dialog_title, existing);
    prompts.expectMessage({.title = "Tallybook", .text = "Replace existing file?", .buttons = forms::Buttons::YesNo,
                           .defaultButton = forms::Answer::No, .reply = forms::Answer::No});
    // Emptied so that the name checked below can only come from the second dialog, not from the
    // first.
    Box()->clear();
    Button("Select")->click();
    EXPECT_EQ(Box()->text(), existing);
    EXPECT_EQ(readAll(existing), "old bytes");
}

TEST_P(File_Target_Window_Test, ACancelledDialogChangesNothing) {
    const Window_Case& c = GetParam();
    Box()->setText("typed");
    // An empty optional plays the user cancelling the dialog, so the typed text must survive.
    prompts.expectSaveFile(c.dialog_title, std::nullopt);
    Button("Select")->click();
    EXPECT_EQ(Box()->text(), "typed");
    const QString fresh = home.home() + "fresh.out";
    prompts.expectSaveFile(c.dialog_title, fresh);   // no file there: no question
    Button("Select")->click();
    EXPECT_EQ(Box()->text(), fresh);
}

TEST_P(File_Target_Window_Test, OkWithAnEmptyBoxWritesTheDatedFileAndCloses) {
    const Window_Case& c = GetParam();
    // The fixture's clock stands still, so the name is known in advance, down to the minute.
    const QString file = home.home() + c.dated;
    prompts.expectMessage({.title = c.done_title, .text = File_Saved_Text(c.done, file)});
    Button("&OK")->click();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_FALSE(window->isVisible());
}

TEST_P(File_Target_Window_Test, ATypedNameGetsTheExtensionAndIsReplacedWithoutAQuestion) {
    const Window_Case& c = GetParam();
    // Both extensions have four characters with the dot, so the dated name yields .csv or .mdb.
    const QString extension = QString::fromLatin1(c.dated).right(4);
    const QString file = home.home() + "typed" + extension;
    ASSERT_TRUE(writeAll(file, "old"));
    Box()->setText("typed");
    // This is the only prompt queued: the replace question belongs to Select, and a name typed by
    // hand never passes through it.
    prompts.expectMessage({.title = c.done_title, .text = File_Saved_Text(c.done, file)});
    Button("&OK")->click();
    // Only a change is checked, since one window writes CSV text and the other a database.
    EXPECT_NE(readAll(file), "old");
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Both, File_Target_Window_Test, ::testing::ValuesIn(Window_Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Has no window member: each test makes its own, after preparing the stock and before choosing the
// mode.
class Export_Window_Test : public tb::testing::Workspace_Test {
protected:
    void SetUp() override {
        Workspace_Test::SetUp();
        Common().App_Title = QStringLiteral("Tallybook");
    }
};

// While the export runs, the controls are off and neither Escape, Cancel
// nor the close box ends the window; afterwards it closes.
TEST_F(Export_Window_Test, ClosingIsIgnoredWhileTheExportRuns) {
    db::Database& database = Open_New_Stock_Database();
    tb::testing::Add_Item(database, "A100", "Hammer", 3);
    tb::testing::Add_Item(database, "B200", "Nails", 4);
    Frm_Export_CSV window;
    window.Set_Caption("Export Quantities");
    window.Set_Export_Mode(1);
    EXPECT_EQ(window.windowTitle(), "Export Quantities");
    EXPECT_EQ(window.Mode(), Export_Mode::Quantities);
    window.show();
    auto* box = window.findChild<QLineEdit*>("txt_Export_FileName");
    box->setText("q");
    int yields = 0;
    // The hook runs inside the click below, between rows of the export, so its checks see the
    // window in the middle of a run. It captures locals by reference and is of use only while this
    // test runs.
    desktop.onYield = [&] {
        ++yields;
        EXPECT_TRUE(window.Running());
        EXPECT_FALSE(box->isEnabled());
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("Command_Center_%1").arg(i))->isEnabled());
        // Three ways out are tried in turn: reject, as Cancel would call it, the close box, whose
        // refusal makes close return false, and the Escape key.
        window.reject();
        EXPECT_FALSE(window.close());
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible());
    };
    prompts.expectMessage({.title = "Inventory Export", .text = File_Saved_Text("Export Complete.", home.home() + "q.csv")});
    window.findChild<QPushButton*>("Command_Center_0")->click();
    // One yield for each of the two items. The count also proves that the hook ran; if it had not,
    // its checks would have been skipped unnoticed.
    EXPECT_EQ(yields, 2);
    EXPECT_FALSE(window.Running());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(readAll(home.home() + "q.csv"), "\"Item_Number\",\"Qty\"\r\n\"A100\",\"3\"\r\n\"B200\",\"4\"\r\n");
    EXPECT_EQ(Export_Mode_Of(0), Export_Mode::Full);
    // A number that is no known mode falls back to Full.
    EXPECT_EQ(Export_Mode_Of(7), Export_Mode::Full);
}

// Yes, then OK on an empty catalogue: the old file is still there.
TEST_F(Export_Window_Test, AnEmptyCatalogueAfterYesKeepsTheOldFile) {
    Open_New_Stock_Database();
    const QString existing = home.home() + "old.csv";
    ASSERT_TRUE(writeAll(existing, "old bytes"));
    Frm_Export_CSV window;
    window.Set_Export_Mode(0);
    window.show();
    prompts.expectSaveFile("Tallybook", existing);
    prompts.expectMessage({.title = "Tallybook", .text = "Replace existing file?", .buttons = forms::Buttons::YesNo,
                           .defaultButton = forms::Answer::No, .reply = forms::Answer::Yes});
    // In the export window index 2 is Select and index 0 is OK.
    window.findChild<QPushButton*>("Command_Center_2")->click();
    prompts.expectMessage({.title = "Tallybook", .text = "There is nothing to Export"});
    window.findChild<QPushButton*>("Command_Center_0")->click();
    EXPECT_EQ(readAll(existing), "old bytes");
    // The chosen path already ends in .csv, so no second extension may be added.
    EXPECT_FALSE(QFile::exists(existing + ".csv"));
}

}  // namespace
