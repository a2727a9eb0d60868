#include <QDir>
#include <QFile>

#include "Reports_Test.h"
#include "db/Error.h"
#include "reports/Label_Database.h"

using namespace tb;
using namespace tb::testing;

namespace {

// Turns cancelled as soon as the run has yielded once, so the run gets some way before it is told
// to stop.
struct Cancel_After_Yield : report::Run_Monitor {
    int yields = 0;
    void yield() override { ++yields; }
    bool cancelled() const override { return yields > 0; }
};

void Touch(const QString& path) {
    // WriteOnly creates the file but not its folder, so the folder has to exist first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}  // namespace

class Label_Database : public Reports_Test {};

TEST_F(Label_Database, SelectorsAndCounts) {
    Seed_Stock();
    struct Case {
        std::int16_t selector;
        const char* item;
        double qty;
        QStringList labels;
    } cases[] = {
        // Qty 3, NULL, 4, 2.5 (rounds away to 3), 1; inactive D400 left out.
        {All_Items_By_Qty, "0", 0, {"A100", "A100", "A100", "C300", "C300", "C300", "C300", "E500", "E500", "E500", "F600"}},
        // BarcodeQty 2, NULL, 0, -2, 1.
        {All_Items_By_Barcode_Qty, "0", 0, {"A100", "A100", "F600"}},
        {One_Item, "a100", 2.5, {"A100", "A100"}},  // half to even; any case
        {One_Item, "A100", 3.5, {"A100", "A100", "A100", "A100"}},
        {One_Item, "D400", 1, {"D400"}},  // inactive items too
        {One_Item, "A100", 0.4, {}},
        {One_Item, "A100", -3, {}},
        {One_Item, "Q999", 0.4, {}},  // nothing to print: no error for an unknown item
    };
    for (const Case& c : cases) {
        const QString path = Create_Barcode_Reports(c.selector, QString::fromUtf8(c.item), c.qty);
        // A path is expected even when there is nothing to print: a quantity of 0.4 rounds to no
        // labels and gives a file with an empty table.
        ASSERT_FALSE(path.isEmpty()) << c.selector << " " << c.item;
        EXPECT_EQ(Rows(path, "SELECT Item_Number FROM Barcode_Data ORDER BY Barcode_ID"), c.labels) << c.selector << " " << c.item << " " << c.qty;
        // The returned file is left to the caller, so each pass deletes its own.
        QFile::remove(path);
    }
    const QString path = Create_Barcode_Reports(One_Item, u"A100"_qs, 1);
    // One label row in full: its number, the item, the description, the standard price 25000 as
    // 2.5, the list price 30000 as 3, and the location.
    EXPECT_EQ(Rows(path, "SELECT * FROM Barcode_Data"), QStringList{u"1|A100|Hammer|2.5|3|A1"_qs});
    QFile::remove(path);
}

TEST_F(Label_Database, AMissingItemIsReportedAndLeavesNoFile) {
    Seed_Stock();
    Expect_Log_Error(u"Item Q999 was not found; no labels were printed."_qs, u"Barcode_Build_Data"_qs);
    // The quantity matters: with 2 labels wanted the unknown item is an error, while 0.4 in the
    // test above rounds to none and passes without one.
    EXPECT_EQ(Create_Barcode_Reports(One_Item, u"Q999"_qs, 2), QString());
    EXPECT_TRUE(Temp_Files().filter(QRegularExpression(QStringLiteral("^\\d{14}"))).isEmpty());
}

TEST_F(Label_Database, CancelStopsAHugeRunSilently) {
    Seed_Stock();
    Cancel_After_Yield cancel;
    EXPECT_EQ(Create_Barcode_Reports(One_Item, u"A100"_qs, Max_Labels_Per_Run, &cancel), QString());
    EXPECT_EQ(cancel.yields, 1);
    EXPECT_TRUE(Temp_Files().filter(QRegularExpression(QStringLiteral("^\\d{14}"))).isEmpty());
}

// A typo or a huge Qty must not fill the disk: more labels than one run
// prints are refused with a box naming the count, before a label is written.
TEST_F(Label_Database, ARunOfTooManyLabelsIsRefusedBeforeAnythingIsWritten) {
    Seed_Stock();
    struct Case {
        std::int16_t selector;
        double qty;
        const char* count;
    } cases[] = {
        {One_Item, 1e12, "1000000000000"},
        {One_Item, Max_Labels_Per_Run + 0.6, "100001"},
        // 3 + 4 + 3 + 1 labels of the other active items, and B200's.
        {All_Items_By_Qty, Max_Labels_Per_Run - 10, "100001"},
    };
    for (const Case& c : cases) {
        if (c.selector == All_Items_By_Qty)
            Master_DB()->prepare("UPDATE Inventory SET Qty = ?1 WHERE Item_Number = 'B200'").bind(1, c.qty).run();
        prompts.expectMessage({.title = u"Tallybook"_qs,
                               .text = QStringLiteral("%1 labels were asked for; at most 100000 labels can be printed in one run. "
                                                      "No labels were printed.")
                                           .arg(QString::fromUtf8(c.count)),
                               .icon = forms::Icon::Warning});
        EXPECT_EQ(Create_Barcode_Reports(c.selector, u"A100"_qs, c.qty), QString()) << c.count;
        EXPECT_TRUE(Temp_Files().filter(QRegularExpression(QStringLiteral("^\\d{14}"))).isEmpty());
    }
    // Up to the limit a run goes ahead (cancelled here after its first yield).
    Master_DB()->prepare("UPDATE Inventory SET Qty = ?1 WHERE Item_Number = 'B200'").bind(1, double(Max_Labels_Per_Run - 11)).run();
    Cancel_After_Yield cancel;
    EXPECT_EQ(Create_Barcode_Reports(All_Items_By_Qty, {}, 0, &cancel), QString());
    EXPECT_EQ(cancel.yields, 1);
}

// A posting made while labels are built goes through: the build holds no
// read lock on the stock file while it yields to the event loop.
TEST_F(Label_Database, TheStockCanBeWrittenWhileTheBuildYields) {
    Seed_Stock();
    struct Post_On_Yield : report::Run_Monitor {
        int posted = 0;
        std::string error;
        void yield() override {
            try {
                Master_DB()->exec("UPDATE Inventory SET Qty = Qty + 1 WHERE Item_Number = 'F600'");
                ++posted;
            } catch (const db::Error& e) {
                error = e.description;
            }
        }
    } monitor;
    const QString path = Create_Barcode_Reports(All_Items_By_Qty, {}, 0, &monitor);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_GE(monitor.posted, 1);
    EXPECT_EQ(monitor.error, "");
    QFile::remove(path);
}

TEST_F(Label_Database, TemplatesAreListedAndFound) {
    const QString barcodes = home.home() + QStringLiteral("Barcodes/");
    for (const char* f : {"Zebra-203/Small.RPT", "Labels/Small.rpt", "Labels/.rpt", "Labels/readme.txt", "Top.rpt", "Labels/deeper/x.rpt"})
        Touch(barcodes + QString::fromUtf8(f));
    QStringList entries;
    for (const Label_Template& t : Label_Templates()) entries << t.entry;
    // Only templates exactly one folder deep are listed, with the extension matched in any case.
    // Top.rpt and deeper/x.rpt are at the wrong depth, and a file named just ".rpt" keeps its full
    // name.
    EXPECT_EQ(entries, (QStringList{u"Labels - .rpt"_qs, u"Labels - Small"_qs, u"Zebra-203 - Small"_qs}));

    // An unlisted format still gives a path, with blanks trimmed and ".rpt" added, although
    // Other.rpt was never created. A format without a dash, or with ".." or a slash in its folder
    // part, gives an empty path.
    struct Case {
        const char* format;
        QString path;
    } cases[] = {
        {"Zebra-203 - Small", barcodes + QStringLiteral("Zebra-203/Small.RPT")},  // listed: the real file
        {"Labels - Small", barcodes + QStringLiteral("Labels/Small.rpt")},
        {" Labels  -  Other ", barcodes + QStringLiteral("Labels/Other.rpt")},  // not listed: split at the first dash
        {"Labels - A-B", barcodes + QStringLiteral("Labels/A-B.rpt")},
        {"", QString()},
        {"no dash", QString()},
        {".. - x", QString()},
        {"a/b - x", QString()},
    };
    for (const Case& c : cases) {
        Common().LabelFormat = QString::fromUtf8(c.format);
        EXPECT_EQ(Get_Label_Report_Path(), c.path) << c.format;
    }
}
