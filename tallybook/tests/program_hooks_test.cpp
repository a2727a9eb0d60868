// The main window's label actions as the program installs them.
#include "windows/testing/Main_Window_Test.h"
#include "Program_Hooks.h"
#include "stock/Common.h"

namespace tb::testing {
namespace {

class Program_Hooks_Test : public Main_Window_Test {};

TEST_F(Program_Hooks_Test, TheQuantityPromptProposesTheCurrentRowsQty) {
    {
        db::Database d = seed();
        d.exec("INSERT INTO Inventory (Item_Number, Description, Qty, Active) VALUES"
               " ('A100', 'Hammer', 2.5, 1), ('B200', 'Nails', NULL, 1), ('C300', 'Saw', 7, 1)");
    }
    Frm_Main_Basic& w = open_window();
    Data_Set_Model* rows = w.DB_Inventory();
    ASSERT_EQ(rows->rowCount(), 3);  // by description: Hammer, Nails, Saw

    const QString prompt = QStringLiteral("Please enter the number you'd like to print.");
    struct Case {
        int row;
        const char* item;
        QString proposed;
    } cases[] = {{0, "A100", QStringLiteral("2.5")}, {1, "B200", QString()}, {2, "C300", QStringLiteral("7")}};
    Program_Label_Actions labels;
    for (const Case& c : cases) {
        ASSERT_TRUE(rows->move_to_row(c.row));
        prompts.expectInput({.title = QStringLiteral("Barcode Quantity"), .prompt = prompt, .proposed = c.proposed, .reply = QStringLiteral("2")});
        // No barcode printer is chosen: the answer reaches the label run, which stops at once.
        prompts.expectMessage({.title = QStringLiteral("Tallybook"),
                               .text = QStringLiteral("No barcode printer is selected in preferences and settings."),
                               .icon = forms::Icon::None});
        labels.Prompt_Barcode_Quantity(w, QString::fromUtf8(c.item));
        prompts.verify();
    }
}

}  // namespace
}  // namespace tb::testing
