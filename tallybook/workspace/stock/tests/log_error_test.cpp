// The error box and "ErrorLog.txt", to the byte.
#include <QFile>
#include <QProcess>

#include "db/Error.h"
#include "stock/Common.h"
#include "stock/Log_Error.h"
#include "stock/testing/Workspace_Test.h"

using namespace tb;

namespace {
// Checks both outputs of Log_Error, the box on screen and the entry appended to ErrorLog.txt in
// the program folder. Boxes are announced to prompts before the call that shows them, and the
// fixture supplies the clock and the computer name, so that the log can be compared byte for byte.
class Log_Error_Test : public tb::testing::Workspace_Test {};

const QString Box_Overflow =
    "The Program has encountered the following Error:\r\n\r\nOverflow\r\n\r\n"
    "From the Following Routine:\r\n\r\nPrint_Barcode\r\n\r\n"
    "This Error has ben logged. Please Notify Technical Support";
}  // namespace

TEST_F(Log_Error_Test, ShowsTheBoxThenAppendsTheEntry) {
    prompts.expectMessage({.title = "", .text = Box_Overflow, .icon = forms::Icon::None});
    Log_Error("Overflow", "Print_Barcode");

    // The expected bytes, written by an independent tool.
    const QString expected = home.root() + "/expected.txt";
    QProcess printf;
    printf.setStandardOutputFile(expected);
    // seq yields 59 arguments, and the inner printf writes no character of each but one star,
    // which makes 59 stars between the bars. The doubled backslashes leave \r and \n for the
    // shell's printf to expand.
    printf.start("sh", {"-c",
                        "printf '|%s|\\r\\nOverflow\\r\\nFunction Name: Print_Barcode\\r\\n"
                        "02/03/2007 14:05:09\\r\\nComputer Name: SHOP1\\r\\n\\r\\n\\r\\n' "
                        "\"$(printf '%.0s*' $(seq 59))\""});
    ASSERT_TRUE(printf.waitForFinished(10000));
    ASSERT_EQ(printf.exitCode(), 0);
    QProcess cmp;
    // cmp exits with 0 only for identical files; otherwise its output names the first difference
    // for the failure text.
    cmp.start("cmp", {expected, home.home() + "ErrorLog.txt"});
    ASSERT_TRUE(cmp.waitForFinished(10000));
    EXPECT_EQ(cmp.exitCode(), 0) << cmp.readAllStandardOutput().toStdString()
                                 << Error_Log().toStdString();
}

TEST_F(Log_Error_Test, EntriesFollowEachOtherAndKeepEarlierOnes) {
    // The box takes its title from here; the test above leaves it unset and expects an empty one.
    Common().App_Title = "Tallybook";
    ASSERT_TRUE(forms::testing::writeAll(home.home() + "ErrorLog.txt", "earlier\r\n"));
    Expect_Log_Error(QString::fromUtf8("Größe \"12\" isn't valid"), "Save_Record");
    Expect_Log_Error("database is locked", "Process_Post");
    Log_Error(QString::fromUtf8("Größe \"12\" isn't valid"), "Save_Record");
    // Moves the clock between the entries. The stamp puts the month first and pads with zeros:
    // 12/31/2007 09:00:00.
    time = QDateTime(QDate(2007, 12, 31), QTime(9, 0, 0));
    Log_Error("database is locked", "Process_Post");

    const QByteArray stars = "|" + QByteArray(59, '*') + "|\r\n";
    EXPECT_EQ(Error_Log(), "earlier\r\n" + stars + QString::fromUtf8("Größe \"12\" isn't valid").toUtf8() +
                               "\r\nFunction Name: Save_Record\r\n02/03/2007 14:05:09\r\n"
                               "Computer Name: SHOP1\r\n\r\n\r\n" +
                               stars +
                               "database is locked\r\nFunction Name: Process_Post\r\n12/31/2007 09:00:00\r\n"
                               "Computer Name: SHOP1\r\n\r\n\r\n");
    ASSERT_EQ(prompts.seen().size(), 2u);
    EXPECT_EQ(prompts.seen()[0].title, "Tallybook");
}

TEST_F(Log_Error_Test, AnUnwritableLogCostsNoSecondBoxAndNoThrow) {
    // The program folder is a plain file: the log cannot be opened.
    ASSERT_TRUE(forms::testing::writeAll(home.root() + "/plain", "x"));
    qputenv("TALLYBOOK_HOME", (home.root() + "/plain").toLocal8Bit());
    Expect_Log_Error("Overflow", "Print_Barcode");
    EXPECT_NO_THROW(Log_Error("Overflow", "Print_Barcode"));
    EXPECT_EQ(forms::testing::readAll(home.root() + "/plain"), "x");
}

// A db::Error is logged with its description, another standard exception with its what() text.
TEST_F(Log_Error_Test, ExceptionsGiveTheirDescription) {
    Expect_Log_Error("No database is open.", "Open_Data_File");
    Log_Error(db::Error("No database is open."), "Open_Data_File");
    Expect_Log_Error("bad", "X");
    Log_Error(std::runtime_error("bad"), "X");
}

TEST_F(Log_Error_Test, ComputerNameIsCleanedOrUnknown) {
    EXPECT_EQ(Get_Computer_Name(), "SHOP1");
    // Control characters are removed, not replaced by blanks, so the tab leaves "till2" in one
    // piece; the outer blanks go as well.
    computer_name = QString("  till\t2\x01  ");
    EXPECT_EQ(Get_Computer_Name(), "till2");
    computer_name = std::nullopt;  // the system call fails
    EXPECT_EQ(Get_Computer_Name(), "UnKnownName");
    // The NUL is appended as a QChar because a C string would end at it. The blank, just above the
    // control range, and the non-ASCII letter stay.
    EXPECT_EQ(Strip_Control_Chars(QString("a\r\nb\x1f c") + QChar(0) + QString::fromUtf8("é")),
              QString::fromUtf8("ab cé"));
}
