#pragma once
// A GoogleTest fixture for tests of the workspace and of everything built on
// it: a private program folder and settings file, scripted prompts, a
// recording desktop, a pinned clock and computer name, and a fresh
// program-wide state.
//
//     class Posting : public tb::testing::Workspace_Test {};
//     TEST_F(Posting, AddsToStock) {
//         Open_New_Stock_Database();
//         prompts.expectMessage({...});
//         ...
//     }

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>

#include "db/Database.h"
#include "forms/Clock.h"
#include "forms/testing/FakeDesktop.h"
#include "forms/testing/FakePrompts.h"
#include "forms/testing/TempHome.h"

namespace tb::testing {

class Workspace_Test : public ::testing::Test {
protected:
    // The pinned clock: 3 February 2007, 14:05:09.
    static QDateTime Fixed_Time();

    void SetUp() override;     // Reset_Common()
    void TearDown() override;  // Reset_Common(): Stock_DB() lets its database go

    // Expects the box of one Log_Error report (title: App_Title as it is now).
    void Expect_Log_Error(const QString& description, const QString& routine);
    // The same for a description not known in advance (an engine message).
    void Expect_Log_Error_From(const QString& routine);

    // Creates the stock database at its default place (the program folder's
    // "Inventory.MDB") and opens it as Master_DB; fails the test when it
    // cannot.
    db::Database& Open_New_Stock_Database();

    // The bytes of "ErrorLog.txt" ("" when there is none).
    QByteArray Error_Log() const;

    forms::testing::TempHome home;
    forms::testing::FakePrompts prompts;
    forms::testing::FakeDesktop desktop;
    forms::ScopedClock clock{Fixed_Time()};
    forms::ScopedHostName host{QStringLiteral("SHOP1")};
};

}  // namespace tb::testing
