// The pointer, the printers and the recording desktop.
#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "forms/Desktop.h"
#include "forms/testing/FakeDesktop.h"

// Qt keeps override cursors on a stack, so each one set normally needs its own restore. Here one
// foreign cursor and two busy calls must all be gone after a single switch to normal.
TEST(QtDesktop, BusyCursorDoesNotStackAndNormalClearsEveryOverride) {
    forms::QtDesktop d;
    QGuiApplication::setOverrideCursor(Qt::IBeamCursor);  // someone else's override
    d.setBusyCursor(true);
    d.setBusyCursor(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    d.setBusyCursor(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // After the full clearing, busy must take effect again, so no stale state may remain.
    d.setBusyCursor(true);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    d.setBusyCursor(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    d.setBusyCursor(false);  // normal when already normal
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtDesktop, PrinterListWithoutPrintServerIsNoError) {
    forms::QtDesktop d;
    QStringList names = d.printerNames();
    // The list may be empty or hold real printers, depending on the machine; the test only rules
    // out a blank name.
    EXPECT_FALSE(names.contains(QString()));
}

// The free functions reach the fake because constructing it made it the current desktop. One yield
// with input and one without give yields 2, yieldsWithoutInput 1 and two hook calls.
TEST(FakeDesktop, RecordsAndRunsTheYieldHook) {
    forms::testing::FakeDesktop fake;
    fake.printers = {"Label Printer", "Office"};
    fake.openSucceeds = false;
    int hooked = 0;
    fake.onYield = [&] { ++hooked; };

    forms::yield();
    forms::yieldWithoutInput();
    forms::desktop().setBusyCursor(true);
    forms::desktop().setBusyCursor(false);

    EXPECT_EQ(forms::printerCatalog(), (QStringList{"Label Printer", "Office"}));
    // The path is recorded even though openSucceeds makes the call fail.
    EXPECT_FALSE(forms::shellOpen("/tmp/TallybookManual.pdf"));
    EXPECT_EQ(fake.opened, QStringList{"/tmp/TallybookManual.pdf"});
    EXPECT_EQ(fake.yields, 2);
    EXPECT_EQ(fake.yieldsWithoutInput, 1);
    EXPECT_EQ(hooked, 2);
    EXPECT_EQ(fake.cursorChanges, (std::vector<bool>{true, false}));
    EXPECT_FALSE(fake.busy);
}

TEST(FakeDesktop, RestoresTheRealDesktop) {
    { forms::testing::FakeDesktop fake; }
    EXPECT_NE(dynamic_cast<forms::QtDesktop*>(&forms::desktop()), nullptr);
}
