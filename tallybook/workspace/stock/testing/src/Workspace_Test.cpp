#include "stock/testing/Workspace_Test.h"

#include "stock/Common.h"
#include "stock/Log_Error.h"
#include "stock/Stock_Database.h"

namespace tb::testing {

QDateTime Workspace_Test::Fixed_Time() { return QDateTime(QDate(2007, 2, 3), QTime(14, 5, 9)); }

void Workspace_Test::SetUp() { Reset_Common(); }

void Workspace_Test::TearDown() { Reset_Common(); }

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

db::Database& Workspace_Test::Open_New_Stock_Database() {
    Common().Database_File.clear();
    EXPECT_TRUE(Open_DataBase_File()) << "the stock database could not be created";
    return *Master_DB();
}

QByteArray Workspace_Test::Error_Log() const {
    return forms::testing::readAll(home.home() + QStringLiteral("ErrorLog.txt"));
}

}  // namespace tb::testing
