// The controls' helpers: the wait pointer and select-all.
#include <QApplication>
#include <QLineEdit>

#include "stock/testing/Workspace_Test.h"
#include "windows/Busy_Cursor.h"
#include "windows/Select_All_Text.h"

using namespace tb;

namespace {
class Controls : public tb::testing::Workspace_Test {};
}  // namespace

TEST_F(Controls, BusyCursorTurnsTheEventLoopOnce) {
    Show_Busy_Cursor();
    EXPECT_TRUE(desktop.busy);
    EXPECT_EQ(desktop.yields, 1);
    Show_Normal_Cursor();
    EXPECT_FALSE(desktop.busy);
    EXPECT_EQ(desktop.yields, 2);
    EXPECT_EQ(desktop.cursorChanges, (std::vector<bool>{true, false}));
}

TEST_F(Controls, SelectAllTextWaitsForTheEventLoop) {
    QLineEdit edit;
    edit.setText("ITEM 42");
    Select_All_Text(&edit);
    EXPECT_EQ(edit.selectedText(), "");  // deferred past the focus click
    QApplication::processEvents();
    EXPECT_EQ(edit.selectedText(), "ITEM 42");

    // A control gone before the event loop runs is no fault.
    auto* gone = new QLineEdit;
    Select_All_Text(gone);
    delete gone;
    QApplication::processEvents();
}
