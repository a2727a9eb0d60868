// The item editor opened from the main window through Show_Editor_Form, its
// fields filled and its buttons clicked as a user does.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "windows/Frm_Editor.h"
#include "windows/Program_Editor_Actions.h"
#include "windows/Program_Page_Actions.h"
#include "windows/testing/Main_Window_Test.h"

using namespace tb;
using namespace tb::testing;
using forms::Answer;
using forms::Buttons;

namespace {

// Runs the real item editor from a main window on a seeded stock and checks both the form and the
// rows it leaves behind. A test opens the window and passes edit() a handler, which acts on the
// form while Show_Editor_Form is still running. Every message box a step should raise is announced
// before the click that raises it. Once the form has closed, Stock_Peer queries read the Inventory
// and History tables, and the window's data sets show what the grids make of the result.
class Frm_Editor_Test : public Main_Window_Test {
protected:
    // The program's factory (its real editor), page and editor actions.
    Frm_Main_Basic::Hooks window_hooks() override { return {nullptr, &actions_, &pages_, &labels_, &editor_}; }

    // The rows get the keys 1, 2 and 3 in this order, which is why the tests pass "1" for A100 and
    // "3" for B200. OLD is inactive: it is missing from the grid but still occupies its item
    // number.
    void SetUp() override {
        Main_Window_Test::SetUp();
        db::Database d = seed();
        d.exec("INSERT INTO Inventory (Item_Number, Description, Vendor_Code, Qty, Standard_Price, Current_Cost, "
               "Active) VALUES ('A100', 'Widget', 'ACME', 10, 125000, 99900, 1), ('OLD', 'Old', NULL, 1, NULL, "
               "NULL, 0), ('B200', 'Bolt', NULL, 0.30000000000000004, NULL, NULL, 1)");
    }
    // The index must belong to an existing field: findChild gives null for an unknown name, and
    // the callers use the result at once.
    static QLineEdit* field(Frm_Editor& e, int i) { return e.findChild<QLineEdit*>(QStringLiteral("txt_Fields_%1").arg(i)); }
    // Button 0 stores and closes the form, 1 cancels, 2 deletes and 3 prints labels.
    static void click(Frm_Editor& e, int button) {
        QTest::mouseClick(e.findChild<QPushButton*>(QStringLiteral("Command_Center_%1").arg(button)), Qt::LeftButton);
    }
    // Clears with a key press, so an empty text still empties the field although keyClicks then
    // types nothing. Real keys also raise textEdited, which setText would not.
    static void retype(Frm_Editor& e, int i, const QString& text) {
        QLineEdit* f = field(e, i);
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClicks(f, text);
    }
    // The caption picks the title: only "Add Record" gives "Add Inventory Item". The std::string
    // makes this a comparison of text, not of pointers.
    void edit(Frm_Main_Basic& w, const char* key, std::function<void(Frm_Editor&)> handler,
              const char* caption = "Edit Record") {
        // Must come before Show_Editor_Form: the handler has to be in place when the modal form
        // opens, and it is what closes the form.
        prompts.expectModal<Frm_Editor>(std::move(handler));
        editor_.Show_Editor_Form(w, caption, caption == std::string("Add Record") ? "Add Inventory Item"
                                                                                  : "Edit Inventory Item", key);
        prompts.verify();
    }
    // Announces one box with a single Ok button, so call it once for each box and before the click
    // that raises it.
    void expect_box(const QString& title, const QString& text) {
        prompts.expectMessage({.title = title, .text = text, .buttons = Buttons::Ok, .defaultButton = Answer::Ok});
    }

    // The hooks hand out the addresses of these two objects, so they are members of the fixture
    // and not locals of a test.
    Program_Page_Actions actions_;
    Program_Editor_Actions editor_;
};

}  // namespace

TEST_F(Frm_Editor_Test, AnEditedQuantityIsJournalledAndTheGridMovesToTheItem) {
    Frm_Main_Basic& w = open_window();
    w.DB_Inventory()->move_to_row(0);
    edit(w, "1", [](Frm_Editor& e) {
        EXPECT_EQ(e.windowTitle(), "Edit Record");
        EXPECT_EQ(e.findChild<QLabel*>("lb_Caption")->text(), "Edit Inventory Item");
        EXPECT_EQ(e.focusWidget(), field(e, Field_Description));
        EXPECT_EQ(field(e, Field_Item_Number)->text(), "A100");
        // Prices are stored as whole ten-thousandths: 125000 / 10000 = 12.5.
        EXPECT_EQ(field(e, Field_Current_Price)->text(), "12.5");
        EXPECT_EQ(field(e, Field_Label_Quantity)->text(), "10");
        retype(e, Field_Qty, "12");
        EXPECT_EQ(field(e, Field_Label_Quantity)->text(), "12");   // follows the quantity
        // Enter in a field (a scanner's) presses no button.
        QTest::keyClick(field(e, Field_Item_Number), Qt::Key_Return);
        EXPECT_TRUE(e.isVisible());
        click(e, 0);
        EXPECT_FALSE(e.isVisible());
    });
    EXPECT_EQ(Stock_Peer("SELECT Qty FROM Inventory WHERE Item_Number = 'A100'"), "12.0");
    // The journal keeps the quantity from before the edit, 10 and not 12, since undoing a Method 3
    // row puts its quantity back into the item. The price is copied in its stored form.
    EXPECT_EQ(Stock_Peer("SELECT Item_Number || ' ' || Qty || ' ' || Method || ' ' || Standard_Price FROM History"),
              "A100 10.0 3 125000");
    EXPECT_EQ(w.DB_Inventory()->current_key(), 1);
    EXPECT_EQ(QApplication::focusWidget(), w.Search_Box(Page::Inventory));

    // Untouched, a stock of 0.1 + 0.2 reads back exactly: no false journal row.
    edit(w, "3", [](Frm_Editor& e) {
        // All 17 digits are needed. Shown as 0.3, the text would read back as a different number,
        // and storing it would look like a change of quantity.
        EXPECT_EQ(field(e, Field_Qty)->text(), "0.30000000000000004");
        click(e, 0);
    });
    EXPECT_EQ(Stock_Peer("SELECT count(*) FROM History"), "1");
}

TEST_F(Frm_Editor_Test, AFailedCheckShowsItsBoxAndFocusesTheFieldOnItsPage) {
    Frm_Main_Basic& w = open_window();
    edit(w, "1", [this](Frm_Editor& e) {
        retype(e, Field_Cost, "abc");
        expect_box("Invalid Quantity", "Please enter a valid number for cost.");
        // Leaves the cost's page, so that the return to page 1 below can only come from the failed
        // check.
        e.SSTab1()->setCurrentIndex(0);
        click(e, 0);
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.SSTab1()->currentIndex(), 1);
        EXPECT_EQ(e.focusWidget(), field(e, Field_Cost));

        retype(e, Field_Cost, "");
        // Blanks count as no quantity. The cost emptied above is acceptable, so the quantity is
        // the only reason for this refusal.
        retype(e, Field_Qty, "   ");
        expect_box("Invalid Quantity", "Please enter a quantity.");
        click(e, 0);
        EXPECT_EQ(e.SSTab1()->currentIndex(), 0);
        EXPECT_EQ(e.focusWidget(), field(e, Field_Qty));
        EXPECT_EQ(field(e, Field_Cost)->text(), "");   // not reached yet
        // Each page focuses its own field.
        for (auto [page, f] : {std::pair{3, Field_Max}, {2, Field_Label_Quantity}, {1, Field_Cost}}) {
            // Starting from page 0, the order 3, 2, 1 makes each step a real change of page;
            // QTabWidget reports no change when the index stays the same.
            e.SSTab1()->setCurrentIndex(page);
            EXPECT_EQ(e.focusWidget(), field(e, f)) << page;
        }
        retype(e, Field_Qty, "10");
        click(e, 0);
        EXPECT_EQ(field(e, Field_Cost)->text(), "0");   // emptied: stores 0
    });
    EXPECT_EQ(Stock_Peer("SELECT Current_Cost FROM Inventory WHERE Item_Number = 'A100'"), "0");
    // The quantity was typed again as 10, its stored value, and a new cost alone is not
    // journalled.
    EXPECT_EQ(Stock_Peer("SELECT count(*) FROM History"), "0");
}

TEST_F(Frm_Editor_Test, AStoreThatFailsShowsTheErrorAndLeavesNoJournalRow) {
    Frm_Main_Basic& w = open_window();
    edit(
        w, "1",
        [this](Frm_Editor& e) {
            // "old" collides with "OLD" because item numbers are unique without regard to case.
            retype(e, Field_Item_Number, "old");   // taken by the inactive item
            expect_box("Tallybook", "UNIQUE constraint failed: Inventory.Item_Number");
            click(e, 0);
            EXPECT_TRUE(e.isVisible());
            EXPECT_TRUE(e.Get_Dirty_Flag());
            retype(e, Field_Item_Number, "A100");
            // A readable number, but in ten-thousandths it is 1e24, far above the 9.2e18 or so
            // that a 64-bit integer can hold.
            retype(e, Field_List_Price, "1e20");
            expect_box("Tallybook", "One or more of the number fields contains incorrect values");
            click(e, 0);
            click(e, 1);   // Cancel
        },
        "Add Record");
    EXPECT_EQ(Stock_Peer("SELECT count(*) FROM History"), "0");
    EXPECT_EQ(Stock_Peer("SELECT Item_Number FROM Inventory WHERE Inventory_ID = 1"), "A100");
}

TEST_F(Frm_Editor_Test, DeleteAsksThenMakesTheItemInactiveAndJournalsIt) {
    Frm_Main_Basic& w = open_window();
    // A100 and B200; the inactive OLD is not listed. This is the base for the count of 1 at the
    // end.
    ASSERT_EQ(w.DB_Inventory()->rowCount(), 2);
    edit(w, "1", [this](Frm_Editor& e) {
        retype(e, Field_Item_Number, "EDITED");   // abandoned by the deletion
        retype(e, Field_Qty, "7");
        prompts.expectMessage({.title = "Delete this Record?", .text = "Are you sure?", .buttons = Buttons::YesNo,
                               .defaultButton = Answer::No, .reply = Answer::No});
        click(e, 2);
        EXPECT_TRUE(e.isVisible());
        prompts.expectMessage({.title = "Delete this Record?", .text = "Are you sure?", .buttons = Buttons::YesNo,
                               .defaultButton = Answer::No, .reply = Answer::Yes});
        click(e, 2);
        EXPECT_FALSE(e.isVisible());
    });
    // Neither typed value reached the item: it keeps A100 and 10, and only Active changes.
    EXPECT_EQ(Stock_Peer("SELECT Item_Number || ' ' || Qty || ' ' || Active FROM Inventory WHERE Inventory_ID = 1"),
              "A100 10.0 0");
    // The journal row mixes its sources: the item number is the stored one, the quantity is the 7
    // typed in the form. The price stays NULL, and quote() turns that into text, as one NULL
    // operand would make the whole || result NULL.
    EXPECT_EQ(Stock_Peer("SELECT Item_Number || ' ' || Vendor_Code || ' ' || Qty || ' ' || Method || ' ' || "
                         "quote(Standard_Price) FROM History"),
                    "A100 ACME 7.0 7 NULL");
    EXPECT_EQ(w.DB_Inventory()->rowCount(), 1);   // gone from the Inventory page
}

TEST_F(Frm_Editor_Test, PrintChecksTheLabelQuantityAndKeepsTheWindowOpen) {
    Frm_Main_Basic& w = open_window();
    edit(w, "1", [this](Frm_Editor& e) {
        struct Case {
            const char* text;
            const char* box;
        };
        for (const Case& c : {Case{"", "Please enter a quantity to print."}, Case{"x", "Please enter a number."},
                              Case{"40000", "Quantity is too large"}, Case{"0", nullptr}, Case{"2.5", nullptr},
                              Case{"3.5", nullptr}}) {
            retype(e, Field_Label_Quantity, c.text);
            if (c.box) expect_box("Tallybook", c.box);
            click(e, 3);
            // Checked inside the loop, so a missing box is reported for the case that should have
            // raised it.
            prompts.verify();
            EXPECT_TRUE(e.isVisible()) << c.text;
        }
        QTest::keyClick(&e, Qt::Key_Escape);   // as Cancel
        EXPECT_FALSE(e.isVisible());
        EXPECT_FALSE(e.Get_Dirty_Flag());
    });
    // Three texts pass the checks but only two print: "0" is dropped without a box. Halves go to
    // the even number, so 2.5 gives 2 and 3.5 gives 4; rounding up would give 3 and 4, cutting off
    // 2 and 3.
    EXPECT_EQ(labels_.calls, (std::vector<std::string>{"Print_Barcodes_1(A100,2,2)", "Print_Barcodes_1(A100,4,2)"}));
}

TEST_F(Frm_Editor_Test, ShowEditorFormOpensNothingForAKeyThatIsNotAboveZero) {
    Frm_Main_Basic& w = open_window();
    // A finished edit puts the focus in this box, so taking it away first lets the check below
    // show that the refused keys did not get that far.
    w.Search_Box(Page::Inventory)->clearFocus();
    for (const char* key : {"", "0", "-3"}) editor_.Show_Editor_Form(w, "Edit Record", "Edit Inventory Item", key);
    EXPECT_NE(QApplication::focusWidget(), w.Search_Box(Page::Inventory));
    // An empty key counts as not above zero and is passed over in silence, while a text that is no
    // number is logged as an error.
    Expect_Log_Error("Type mismatch", "Show_Editor_Form");
    editor_.Show_Editor_Form(w, "Edit Record", "Edit Inventory Item", "abc");
}

// The road of a typed entry for an unknown item, with the real editor: the
// editor journals the new item, then the New Item page shows it.
TEST_F(Frm_Editor_Test, ANewItemFromThePostingPageIsJournalledByTheEditor) {
    Frm_Main_Basic& w = open_window();
    ASSERT_TRUE(w.Show_Page(Page::Subtract));
    QTest::keyClicks(w.Search_Box(Page::Subtract), "NEW1");
    w.Quantity_Box(Page::Subtract)->setEditText("3");
    // The question and the form are both announced before Return is pressed, because that one key
    // press runs through the two of them before it comes back.
    prompts.expectMessage({.title = "Add New Item", .text = "This item is not in the system.\r\nWould you like to add it?",
                           .buttons = Buttons::YesNo, .defaultButton = Answer::Yes, .reply = Answer::Yes});
    prompts.expectModal<Frm_Editor>([](Frm_Editor& e) {
        EXPECT_EQ(e.windowTitle(), "Add Record");
        EXPECT_EQ(e.findChild<QLabel*>("lb_Caption")->text(), "Add Inventory Item");
        EXPECT_EQ(field(e, Field_Item_Number)->text(), "NEW1");
        EXPECT_EQ(field(e, Field_Qty)->text(), "3");
        // Typed without clearing first: the exact "Brand new" stored below also shows that the
        // description started empty.
        QTest::keyClicks(field(e, Field_Description), "Brand new");
        click(e, 0);
    });
    QTest::keyClick(w.Search_Box(Page::Subtract), Qt::Key_Return);
    prompts.verify();
    // The 3 typed on the Subtract page becomes the new item's stock; nothing is subtracted from
    // it.
    EXPECT_EQ(Stock_Peer("SELECT Description || ' ' || Qty || ' ' || Active FROM Inventory WHERE Item_Number = 'NEW1'"),
              "Brand new 3.0 1");
    // Method 4 is the kind of row the New Item page lists, hence the one row in DB_History below.
    EXPECT_EQ(Stock_Peer("SELECT Item_Number || ' ' || Description || ' ' || Qty || ' ' || Method FROM History"),
              "NEW1 Brand new 3.0 4");
    EXPECT_EQ(w.Current_Page(), Page::New_Item);
    EXPECT_EQ(w.DB_History()->rowCount(), 1);
}
