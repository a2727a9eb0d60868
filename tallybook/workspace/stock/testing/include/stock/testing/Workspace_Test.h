#pragma once
// A GoogleTest fixture for tests of the workspace and of everything built on
// it: a private program folder and settings file, and one services bundle of
// fakes (scripted prompts, a recording desktop and shell, a pinned clock and
// computer name, an empty printer catalogue, no print target) installed for
// the test, and a fresh program-wide state.
//
//     class Posting : public tb::testing::Workspace_Test {};
//     TEST_F(Posting, AddsToStock) {
//         Open_New_Stock_Database();
//         prompts.expectMessage({...});
//         ...
//     }
//
// A fixture that needs other services overrides Test_Services():
//
//     forms::Services Test_Services() override {
//         forms::Services s = Workspace_Test::Test_Services();
//         s.printerCatalog = [this] { return printers; };
//         return s;
//     }

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "db/Database.h"
#include "forms/Services.h"
#include "forms/testing/FakeDesktop.h"
#include "forms/testing/FakePrompts.h"
#include "forms/testing/FakeShell.h"
#include "forms/testing/TempHome.h"

namespace tb::testing {

class Workspace_Test : public ::testing::Test {
protected:
    // The pinned clock: 3 February 2007, 14:05:09.
    static QDateTime Fixed_Time();

    // Reset_Common(), then installs Test_Services() for the test.
    void SetUp() override;
    // Reset_Common() (Stock_DB() lets its database go), then puts back the
    // services in force before.
    void TearDown() override;

    // The bundle the test runs with: the fakes below, the clock reading
    // `time`, the host name reading `computer_name`, the printer catalogue
    // reading `printers`, and a print target that fails the test.
    virtual forms::Services Test_Services();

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

    // What the sqlite3 tool prints for `sql` on the stock database file
    // (Get_Database_File_Name()), without its last line break: the state as
    // an independent reader sees it.
    std::string Stock_Peer(const std::string& sql) const;

    forms::testing::TempHome home;
    forms::testing::FakePrompts prompts;
    forms::testing::FakeDesktop desktop;
    forms::testing::FakeShell shell;
    QDateTime time = Fixed_Time();                           // what the clock reads
    std::optional<QString> computer_name = QStringLiteral("SHOP1");  // nullopt: the call fails
    QStringList printers;                                    // the printer catalogue

private:
    std::optional<forms::ServicesGuard> services_;
};

}  // namespace tb::testing
