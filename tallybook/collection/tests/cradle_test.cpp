// The binding to Cipher and the scanner protocol over the real library, a
// pseudo-terminal and the simulated cradle with the scanner behind it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "collection/Cipher_Api.h"
#include "collection/Cipher_Link.h"
#include "collection/cls_Serial_IR.h"
#include "cradlesim/cradle_sim.h"
#include "cradlesim/scanner_control.h"
#include "forms/testing/FakeDesktop.h"
#include "forms/testing/FakePrompts.h"
#include "forms/testing/TempHome.h"
#include "forms/Services.h"
#include "stock/Common.h"

namespace tb {
namespace {

using cradlesim::ScanFields;
using cradlesim::ScanFile;
using cradlesim::ScannerFault;

// The folder is asked for through the lambda, which captures the variable by reference. Changing
// it after the failed call is therefore enough for the same object to load on the next call.
TEST(Cipher_Api, LoadsAtTheFirstCallAndRetriesAfterAFailure) {
    forms::testing::TempHome home;
    QString folder = home.root() + QStringLiteral("/nowhere");
    CipherApi api([&] { return folder; });
    EXPECT_FALSE(api.Is_Loaded());
    try {
        api.PurgeIrCom();
        // Reached only when no exception came. The catch takes CipherLoadError alone, so an
        // exception of an unrelated type still fails the test.
        ADD_FAILURE() << "loaded from a folder without the library";
    } catch (const CipherLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("libCipher.so"), std::string::npos) << e.what();
    }
    folder = qEnvironmentVariable("TB_PLUGIN_DIR");
    EXPECT_EQ(api.PurgeIrCom(), 0);  // loaded now; no port is open
    EXPECT_TRUE(api.Is_Loaded());
}

TEST(Cipher_Api, TheLibraryFolderIsThePluginFolderElseBesideTheProgram) {
    EXPECT_EQ(Cipher_Library_Folder(), qEnvironmentVariable("TB_PLUGIN_DIR"));
    // Kept so that the variable can be put back: the environment belongs to the whole process, and
    // other tests find the library through it. The check in between is an EXPECT, which does not
    // leave the function, so the restore runs even when it fails.
    const QByteArray saved = qgetenv("TB_PLUGIN_DIR");
    qunsetenv("TB_PLUGIN_DIR");
    EXPECT_EQ(Cipher_Library_Folder(), QCoreApplication::applicationDirPath() + QStringLiteral("/../lib"));
    qputenv("TB_PLUGIN_DIR", saved);
}

TEST(Cipher_Api, CiphersMessagesGoToThePrompts) {
    forms::testing::TempHome home;
    forms::testing::FakePrompts prompts;
    const forms::ServicesGuard services({.prompts = &prompts});
    // The prompt has to be scripted before the open that raises it. The library reports a failed
    // open twice, as this message and as the return value 0.
    prompts.expectMessage({.title = "Error",
                           .text = "Can not open the COM port!!",
                           .buttons = forms::Buttons::Ok,
                           .defaultButton = forms::Answer::Ok,
                           .reply = forms::Answer::Ok,
                           .icon = forms::Icon::Warning});
    // The array is a named variable so that its bytes outlive the setenv call that reads them
    // through constData().
    const QByteArray missing = (home.root() + QStringLiteral("/no-such-port")).toLocal8Bit();
    setenv("CIPHER_COM2", missing.constData(), 1);
    EXPECT_EQ(Cipher().vbOpenIrCom(2, 115200), 0);
    unsetenv("CIPHER_COM2");
}

// A simulated cradle with the scanner behind it, COM1 pointed at it, and the
// port opened at 115200.
class Cradle : public ::testing::Test {
protected:
    // The order matters: the simulator supplies the path of the pseudo-terminal, the variable must
    // name that path before port 1 is opened, and the fatal ASSERT stops a test from running on a
    // port that did not open.
    void SetUp() override {
        Reset_Common();
        sim = std::make_unique<cradlesim::CradleSim>(cradlesim::SimOptions{},
                                                     std::make_unique<cradlesim::ScannerDevice>());
        scanner = std::make_unique<cradlesim::ScannerControl>(*sim);
        setenv("CIPHER_COM1", sim->slavePath().c_str(), 1);
        ASSERT_EQ(Cipher().vbOpenIrCom(1, 115200), 1);
    }
    void TearDown() override {
        // The port is closed while the simulator still exists, since sim is destroyed with the
        // fixture, after TearDown. The two logs are read here for the same reason.
        Cipher().CloseIrCom();
        unsetenv("CIPHER_COM1");
        if (HasFailure()) ADD_FAILURE() << "scanner:\n" << scanner->dump() << "line:\n" << sim->log().dump();
        Reset_Common();
    }
    // The commands of the frames received since `mark`, e.g. "2R2".
    std::string commandsSince(std::size_t mark) {
        std::string out;
        for (const auto& f : scanner->framesSince(mark)) out.push_back(f.command);
        return out;
    }
    // Assigning a whole record puts the fields not named here back to their defaults, so nothing
    // of an earlier item record stays in the scan.
    void setScan(const char* item, double qty) {
        Common().Scanner_Record_Kind = Scan_Record_Kind;
        Common().Scanner_Record = {.Item_Number = item, .Qty = qty};
    }

    forms::testing::FakePrompts prompts;
    forms::testing::FakeDesktop desktop;
    // Holds pointers to prompts and desktop, so it is declared after them and destroyed before
    // them. In the same way scanner refers to *sim and follows it.
    const forms::ServicesGuard services{{.prompts = &prompts, .desktop = &desktop}};
    std::unique_ptr<cradlesim::CradleSim> sim;
    std::unique_ptr<cradlesim::ScannerControl> scanner;
    CipherLink link;
};

TEST_F(Cradle, ScansAndItemsMakeTheRoundTrip) {
    const std::size_t mark = scanner->mark();
    cls_Serial_IR ir(link);
    ir.Clear_Scanner_Display();
    ir.Display_Message(2, 0, QStringLiteral("Receiving"));

    ir.File_Name_Index(0);
    // One whole and one fractional quantity, and one letter outside ASCII. On the scanner 4.0 is
    // the text "4", 2.5 is "2.500", and U+00E9 is the single byte E9, which the read further down
    // turns back into the same letter.
    for (auto [item, qty] : {std::pair{"ABC123", 4.0}, std::pair{"Caf\u00E9 1", 2.5}}) {
        setScan(item, qty);
        ir.Write_Record_Set();
        EXPECT_TRUE(ir.Last_Command_Succeeded());
    }
    EXPECT_EQ(scanner->file(0), (ScanFile{{"ABC123", "4"}, {"Caf\xE9 1", "2.500"}}));
    // FreeMemory sends no command of its own: the list at the end shows the second and third write
    // side by side, with nothing between them.
    EXPECT_EQ(ir.FreeMemory(), scanner->freeMemory());

    Common().Scanner_Record_Kind = Item_Record_Kind;
    Common().Scanner_Record = {.Item_Number = "AB-1",
                               .Description = "Blue Mug",
                               .Standard_Price = 12.99,
                               .Current_Cost = 7.5,
                               .Qty = 25,
                               .Vendor_Code = "ACME",
                               .List_Price = 15};
    ir.File_Name_Index(cls_Serial_IR::Item_File);
    ir.Write_Record_Set();
    // The scanner's field order differs from the record's. Fractional numbers get three decimals
    // (12.99 is "12.990"), whole ones none (25 is "25"), and the field with no value keeps its
    // place as an empty text, so the list price stays eighth.
    EXPECT_EQ(scanner->file(5).at(0), (ScanFields{"AB-1", "Blue Mug", "ACME", "12.990", "7.500", "25", "", "15"}));

    // The item file's count waits 1 to 2 s for the scanner.
    ir.Set_Record_Delay_Enabled(true);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(ir.Record_Count(), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
    ir.Set_Record_Delay_Enabled(false);
    ir.DataBase_Index(0);
    ASSERT_TRUE(ir.Read_Record_Set());
    EXPECT_EQ(Common().Scanner_Record.Vendor_Code, "ACME");
    EXPECT_EQ(Common().Scanner_Record.Standard_Price, 12.99);

    ir.File_Name_Index(0);
    EXPECT_EQ(ir.Record_Count(), 2);
    // The record kind is separate from the file index: it still says item after the reads above,
    // so it is switched back by hand before a scan is read.
    Common().Scanner_Record_Kind = Scan_Record_Kind;
    ir.DataBase_Index(1);
    ASSERT_TRUE(ir.Read_Record_Set());
    EXPECT_EQ(Common().Scanner_Record.Item_Number, QStringLiteral("Caf\u00E9 1"));
    EXPECT_EQ(Common().Scanner_Record.Qty, 2.5);
    ir.DataBase_Index(2);
    // Row indexes start at 0, so with two rows index 2 is the first one past the end. The failed
    // read leaves the shared record as the previous read filled it.
    EXPECT_FALSE(ir.Read_Record_Set());  // past the end: "FALSE", three times
    EXPECT_EQ(Common().Scanner_Record.Item_Number, QStringLiteral("Caf\u00E9 1"));

    EXPECT_TRUE(ir.Delete_File(0));
    EXPECT_EQ(ir.Record_Count(), 0);
    EXPECT_TRUE(ir.Last_Command_Succeeded());  // an empty file, not a failure
    EXPECT_TRUE(ir.Exit_Sync_Mode());

    EXPECT_EQ(scanner->display()[1], "Receiving       ");
    // In order: seven frames for the display, three writes (two scans, one item), count and read
    // of the item file, count and read of the second scan, the failed read with its three tries,
    // delete and count, and the exit.
    EXPECT_EQ(commandsSince(mark), "4444444" "333" "0" "2" "0" "2" "2R2R2R" "10" "5");
    EXPECT_TRUE(scanner->violations().empty());

    // Out of sync mode nothing answers; with Abort pressed one frame is tried.
    Common().Abort_Process = true;
    EXPECT_EQ(ir.Record_Count(), 0);
    EXPECT_FALSE(ir.Last_Command_Succeeded());
}

// The number in setFault picks the nth frame of that command, re-sends included. For command 2,
// frame 1 is lost and frame 2 is its re-send, so the second read starts with frame 3, whose reply
// is refused, and succeeds with frame 4.
TEST_F(Cradle, LostFramesAndRepliesAreRetriedThroughResync) {
    scanner->setFile(1, {{"A", "1"}, {"B", "2"}});
    scanner->setFault('2', 1, ScannerFault::ignore());                // a frame lost on the link
    scanner->setFault('2', 3, ScannerFault::replace("xFalse\r"));     // a reply refused
    scanner->setFault('1', 1, ScannerFault::dropReply());             // cleared, reply lost
    scanner->setFault('3', 2, ScannerFault::dropReply());             // stored, reply lost
    scanner->setFault('0', 1, ScannerFault::inChunks({{{'1'}, 0}, {{'2', '\r'}, 50}}));
    const std::size_t mark = scanner->mark();
    cls_Serial_IR ir(link);
    Common().Scanner_Record_Kind = Scan_Record_Kind;

    ir.File_Name_Index(1);
    // The 12 is the scripted reply, not the size of the file, which holds two rows. A reader that
    // stopped at the first chunk would answer 1.
    EXPECT_EQ(ir.Record_Count(), 12);  // a reply assembled from two chunks
    ir.DataBase_Index(0);
    ASSERT_TRUE(ir.Read_Record_Set());
    EXPECT_EQ(Common().Scanner_Record.Item_Number, "A");
    ir.DataBase_Index(1);
    ASSERT_TRUE(ir.Read_Record_Set());
    EXPECT_EQ(Common().Scanner_Record.Item_Number, "B");
    // The first frame already emptied the file. Clearing it again on the re-send does no harm, so
    // the delete still reports success.
    EXPECT_TRUE(ir.Delete_File(1));
    EXPECT_TRUE(scanner->file(1).empty());

    // A write whose reply was lost is stored again by the re-send: the
    // protocol has no way to tell.
    ir.File_Name_Index(0);
    setScan("X", 1);
    ir.Write_Record_Set();
    ir.Write_Record_Set();
    EXPECT_TRUE(ir.Last_Command_Succeeded());
    // The first write stores one row; the second stores one with the frame whose reply is lost and
    // one more with the re-send, which makes three.
    EXPECT_EQ(scanner->file(0).size(), 3u);

    // Each R is the resync between a failed try and its re-send. The count and the first write
    // have none, since both succeeded at the first try.
    EXPECT_EQ(commandsSince(mark), "0" "2R2" "2R2" "1R1" "3" "3R3");
}

}  // namespace
}  // namespace tb
