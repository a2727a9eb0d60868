/*
 * Gives each test a fresh program state and a set of fake services, then takes both away again.
 * The helpers script the error boxes a test expects and read results from the files on disk, apart
 * from the program's own connection.
 */
#include "stock/testing/Workspace_Test.h"

#include "forms/testing/Peers.h"
#include "stock/Common.h"
#include "stock/Log_Error.h"
#include "stock/Stock_Database.h"

namespace tb::testing {

QDateTime Workspace_Test::Fixed_Time() { return QDateTime(QDate(2007, 2, 3), QTime(14, 5, 9)); }

void Workspace_Test::SetUp() {
    Reset_Common();
    // Test_Services() is virtual, so a derived fixture's bundle is the one installed.
    services_.emplace(Test_Services());
}

void Workspace_Test::TearDown() {
    Reset_Common();
    services_.reset();
}

// The lambdas read the fixture's members at each call, so a test may change the time, the computer
// name or the printers midway.
forms::Services Workspace_Test::Test_Services() {
    return {
        .prompts = &prompts,
        .desktop = &desktop,
        .clock = [this] { return time; },
        .hostName = [this] { return computer_name; },
        .shell = &shell,
        .printTarget = [](const QString& name, const QString&, QString& error) -> std::unique_ptr<forms::PrintTarget> {
            // ADD_FAILURE does not stop the test, so the caller still needs an error text and a
            // null target.
            ADD_FAILURE() << "no print target is expected here (asked for \"" << name.toStdString() << "\")";
            error = QStringLiteral("No print target in this test.");
            return nullptr;
        },
        .printerCatalog = [this] { return printers; },
    };
}

void Workspace_Test::Expect_Log_Error(const QString& description, const QString& routine) {
    prompts.expectMessage({.title = Common().App_Title, .text = Log_Error_Box_Text(description, routine),
                           .icon = forms::Icon::None});
}

void Workspace_Test::Expect_Log_Error_From(const QString& routine) {
    prompts.expectMessage({.title = Common().App_Title,
                           .text = QStringLiteral("\r\n\r\nFrom the Following Routine:\r\n\r\n") + routine +
                                   QStringLiteral("\r\n\r\nThis Error has ben logged."),
                           .textContains = true,
                           .icon = forms::Icon::None});
}

// An empty Database_File makes the name fall back to "Inventory.MDB" in the program folder. If
// opening failed, Master_DB() throws and ends the test.
db::Database& Workspace_Test::Open_New_Stock_Database() {
    Common().Database_File.clear();
    EXPECT_TRUE(Open_DataBase_File()) << "the stock database could not be created";
    return *Master_DB();
}

QByteArray Workspace_Test::Error_Log() const {
    return forms::testing::readAll(home.home() + QStringLiteral("ErrorLog.txt"));
}

std::string Workspace_Test::Stock_Peer(const std::string& sql) const {
    return forms::testing::sqlite3Tool(Get_Database_File_Name(), QString::fromStdString(sql)).trimmed().toStdString();
}

}  // namespace tb::testing
