// The pointer and the recording desktop.
#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "forms/Desktop.h"
#include "forms/Services.h"
#include "forms/testing/FakeDesktop.h"

namespace {

// The override cursors on Qt's stack, top first.
std::vector<Qt::CursorShape> Overrides() {
    // Qt shows just the top override, so the stack has to be emptied to be read. It is rebuilt
    // before returning, which lets a test call this between steps without changing what it checks.
    std::vector<Qt::CursorShape> shapes;
    std::vector<QCursor> popped;
    while (const QCursor* c = QGuiApplication::overrideCursor()) {
        shapes.push_back(c->shape());
        // Copied before the restore below, which removes the stack entry that c points to.
        popped.push_back(*c);
        QGuiApplication::restoreOverrideCursor();
    }
    // Pushes back bottom first: popped {Wait, IBeam} is set as IBeam, then Wait, so Wait is on top
    // again.
    for (auto it = popped.rbegin(); it != popped.rend(); ++it) QGuiApplication::setOverrideCursor(*it);
    return shapes;
}

}  // namespace

TEST(QtDesktop, TheWaitPointerDoesNotStackAndLeavesOtherOverridesAlone) {
    forms::QtDesktop d;
    QGuiApplication::setOverrideCursor(Qt::IBeamCursor);  // someone else's override
    d.setBusyCursor(true);
    d.setBusyCursor(true);
    EXPECT_TRUE(d.isBusyCursor());
    // Two busy calls leave one wait cursor; a second one on the stack would show up here as an
    // extra entry.
    EXPECT_EQ(Overrides(), (std::vector<Qt::CursorShape>{Qt::WaitCursor, Qt::IBeamCursor}));
    d.setBusyCursor(false);
    EXPECT_EQ(Overrides(), std::vector<Qt::CursorShape>{Qt::IBeamCursor});
    d.setBusyCursor(false);  // normal when already normal pops nothing
    EXPECT_EQ(Overrides(), std::vector<Qt::CursorShape>{Qt::IBeamCursor});
    // Removes the test's own override, so that the application-wide stack is empty again for the
    // tests that follow.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtDesktop, AScopedWaitPointerEndsAsItFoundThePointer) {
    forms::QtDesktop d;
    forms::ServicesGuard services({.desktop = &d});
    {
        // BusyCursor is given no desktop; it reaches d through the bundle installed by the guard
        // above.
        forms::BusyCursor wait;
        EXPECT_EQ(Overrides(), std::vector<Qt::CursorShape>{Qt::WaitCursor});
        {
            forms::BusyCursor nested;
        }
        EXPECT_TRUE(d.isBusyCursor());  // the outer scope still waits
    }
    EXPECT_FALSE(d.isBusyCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The scope restores the state it found, here busy, so its end must not switch the pointer
    // back to normal.
    d.setBusyCursor(true);  // busy made elsewhere stays busy after a scope
    { forms::BusyCursor wait; }
    EXPECT_TRUE(d.isBusyCursor());
    d.setBusyCursor(false);
}

TEST(FakeDesktop, RecordsAndRunsTheYieldHook) {
    forms::testing::FakeDesktop fake;
    forms::ServicesGuard services({.desktop = &fake});
    int hooked = 0;
    fake.onYield = [&] { ++hooked; };

    forms::yield();
    forms::yieldWithoutInput();
    forms::desktop().setBusyCursor(true);
    forms::desktop().setBusyCursor(false);

    // Both kinds of yield count in yields and run the hook; yieldsWithoutInput counts the second
    // kind alone.
    EXPECT_EQ(fake.yields, 2);
    EXPECT_EQ(fake.yieldsWithoutInput, 1);
    EXPECT_EQ(hooked, 2);
    EXPECT_EQ(fake.cursorChanges, (std::vector<bool>{true, false}));
    EXPECT_FALSE(fake.busy);
}
