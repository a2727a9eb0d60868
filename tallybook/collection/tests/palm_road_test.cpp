// The whole Palm road: a simulated handheld holding the six exchange
// tables (written by Palm::PDB), the HotSync host running the registered
// conduit, PdbBridge and DeskMDB, and the exchange window open over the real
// control. Checked afterwards, each with a reader of its own: the stock
// tables, the exchange files (the sqlite3 tool), the handheld's databases
// (Palm::PDB), the kit queue and the runtime folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "HandheldTestSupport.h"
#include "HostTestSupport.h"
#include "collection/Exchange_Files.h"
#include "collection/Exchange_Import.h"
#include "collection/Frm_Lode_Forms.h"
#include "collection/Kit_Prompts.h"
#include "collection/testing/Handheld_Tables.h"
#include "collection/Process_Post.h"
#include "forms/testing/Peers.h"
#include "kit/PalmDbFile.h"
#include "lodeutil.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Stock_Codes.h"
#include "stock/testing/Workspace_Test.h"

namespace tb {
namespace {

using F = Exchange_File;
namespace fs = std::filesystem;

constexpr int Guard_Ms = 120000;  // a HotSync under the sanitizers takes seconds
const std::string Null = "\\N";

// One decoded field of a handheld record.
struct Field {
    std::string bytes;  // as stored: a text with its terminator, the 8 bytes of a double, 'T' or 'F'
    bool empty = false;
    std::string text() const { return bytes.empty() ? bytes : bytes.substr(0, bytes.find('\0')); }
};

std::vector<uint8_t> Hex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// A record's fields, each a length byte (0xFF: a 2-byte length follows) and
// its bytes.
std::vector<Field> Decode_Record(const std::vector<uint8_t>& data) {
    std::vector<Field> fields;
    for (std::size_t at = 0; at < data.size();) {
        std::size_t length = data[at++];
        if (length == 0xFF) {
            length = static_cast<std::size_t>(data[at] << 8 | data[at + 1]);
            at += 2;
        }
        Field f;
        f.empty = length == 0;
        f.bytes.assign(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + length));
        fields.push_back(f);
        at += length;
    }
    return fields;
}

double Double_Of(const Field& f) {
    uint64_t bits = 0;
    for (char c : f.bytes) bits = bits << 8 | static_cast<uint8_t>(c);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The records of a handheld database as Palm::PDB reads them: the
// application-info block and each live record's fields.
struct Handheld_Table {
    bool exists = false;
    std::vector<uint8_t> appInfo;
    std::vector<std::vector<Field>> records;
};

class Palm_Road : public tb::testing::Workspace_Test {
protected:
    void SetUp() override {
        Workspace_Test::SetUp();
        if (!hstest::HavePalmPdb()) GTEST_SKIP() << "Palm::PDB (libpalm-pdb-perl) is not installed";
        setenv("LODESTAR_WAIT_LIMIT_MS", "120000", 1);
        Install_Kit_Prompts();
        const std::string plugins = hotsync_test::PluginDir();
        host.Register("Application1", plugins + "/LodeConduit.so", PalmFourCC("HNZ7"), "LodeForms");
        hstest::PutDatabase(host, "LF-EE_SysHeap", PalmFourCC("LFEE"), &hstest::kDirectoryBlock);

        stock = &Open_New_Stock_Database();
        Prepare_Program_Folder();
        Add_Item("A-1", "Widget's \u00e9", 5, "1.13", "25", "19.99", "Shelf 'B'", "Caf\u00e9", true);
        Add_Item("B-2", "Old", 0, "", "", "", "", "", false);
        Add_Item("C-3", "Four places", 1, "1.2345", "2.5", "3.0001", "", "V3", true);

        Put_Table(F::AddNew, {{"N-9", "New \u00e9 item", "3", "2.5", "4", "5.25", "Bin 1", "V1"},
                              {"80", "D-1", "deleted", "1", "1", "1", "1", "", ""}});
        Put_Table(F::ItemList, {{"A-1", "Desc changed", "99", "1.5", "30", "21.99", "Shelf C", "V2", "T"},
                                {"B-2", "not edited", "1", "1", "1", "1", "", "", "F"}});
        Put_Table(F::AddTo, {{"A-1", Null, "2", Null, Null, Null, Null, Null}, {"C-3", Null, "1", Null, Null, Null, Null, Null}});
        Put_Table(F::Subtract, {{"A-1", Null, "1", Null, Null, Null, Null, Null}});
        Put_Table(F::Replace, {{"B-2", Null, "7", Null, Null, Null, Null, Null}});
        Put_Table(F::Compare, {{"A-1", Null, "4", Null, Null, Null, Null, Null}, {"A-1", Null, "1", Null, Null, Null, Null, Null}});
    }
    void TearDown() override {
        unsetenv("LODESTAR_WAIT_LIMIT_MS");
        Workspace_Test::TearDown();
    }

    void Add_Item(const std::string& item, const std::string& description, double qty, const std::string& cost,
                  const std::string& list, const std::string& price, const std::string& location,
                  const std::string& vendor, bool active) {
        const auto money = [](const std::string& text) {
            return text.empty() ? db::Value() : db::Value(*db::Currency::parse(text));
        };
        db::Statement add = stock->prepare(
            "INSERT INTO Inventory(Item_Number, Description, Qty, Current_Cost, List_Price, Standard_Price, Location, "
            "Vendor_Code, Active) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        add.bind(1, item).bind(2, description).bind(3, qty).bind(4, money(cost)).bind(5, money(list));
        add.bind(6, money(price)).bind(7, location).bind(8, vendor).bind(9, active);
        add.run();
    }

    void Put_Table(F f, const std::vector<testing::Handheld_Record>& records) {
        testing::Put_Handheld_Table({host.handheld, SIMHANDHELD_TOOL, host.env.root()}, f, records);
    }

    std::string Handheld_File(F f) const { return host.handheld + "/db/" + testing::Handheld_Table_Name(f) + ".pdb"; }

    Handheld_Table Read_Handheld(F f) const {
        Handheld_Table t;
        if (!fs::exists(Handheld_File(f))) return t;
        t.exists = true;
        std::istringstream dump(hstest::PalmDump(Handheld_File(f)));
        for (std::string line; std::getline(dump, line);) {
            if (line.rfind("appinfo=", 0) == 0) t.appInfo = Hex(line.substr(8));
            if (line.rfind("record ", 0) != 0) continue;
            std::istringstream words(line.substr(7));
            std::string attr, id, hex;
            words >> attr >> id >> hex;
            if (std::stoi(attr, nullptr, 16) & 0x80) continue;
            t.records.push_back(Decode_Record(Hex(hex)));
        }
        return t;
    }

    // The synchronisation window's posting with every kind ticked, as it
    // runs after the last import; it also keeps what it was given.
    class All_Ticked final : public Posting_Host {
    public:
        bool Process_Item_Ticked(int) const override { return true; }
        QString Process_Item_Caption(int kind) const override { return File_Type_Caption(kind); }
        void Display_Status_Message(const QString&) override {}
    };
    void Use_Test_Posting(Frm_Lode_Forms& w) {
        w.Set_Posting([this] {
            ++postings;
            stagedAtPosting = Staged();
            All_Ticked host;
            bool include_compare = false;
            Process_Post(host, include_compare);
        });
    }
    QString Journal() const {
        return forms::testing::sqlite3Tool(QString::fromStdString(stock->path()),
                                           "SELECT Method, Item_Number, quote(Qty) FROM History ORDER BY History_ID");
    }

    QString Staged() const {
        return forms::testing::sqlite3Tool(QString::fromStdString(stock->path()),
                                           "SELECT File_Type, Item_Number, quote(Description), quote(Qty), "
                                           "quote(Current_Cost), quote(List_Price), quote(Standard_Price) "
                                           "FROM Scanner_Data ORDER BY Scanner_Data_ID");
    }
    QString Inventory() const {
        return forms::testing::sqlite3Tool(QString::fromStdString(stock->path()),
                                           "SELECT Item_Number, Qty FROM Inventory ORDER BY Inventory_ID");
    }
    static QString Exchange_Rows(F f) {
        return forms::testing::sqlite3Tool(Exchange_File_Path(f), "SELECT count(*) FROM LFTable").trimmed();
    }

    // Asks the running host for one HotSync and runs the event loop until it
    // ended and, when `closes`, the window closed itself.
    void Hot_Sync(Frm_Lode_Forms& w, bool closes) {
        QProcess client;
        client.start(QString::fromStdString(host.env.hotSyncPath()),
                     {"--sync", QString::fromStdString(host.handheld)});
        QEventLoop loop;
        QTimer poll;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const bool ended = client.state() == QProcess::NotRunning && (!closes || w.isHidden());
            if (ended || clock.elapsed() > Guard_Ms) loop.quit();
        });
        poll.start(5);
        loop.exec();
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished();
            ADD_FAILURE() << "the HotSync did not end; the exchange is at step " << w.Exchange().Exchange_Step();
        } else {
            EXPECT_EQ(client.exitCode(), 0) << client.readAll().toStdString();
        }
        if (closes && !w.isHidden()) {
            ADD_FAILURE() << "the window did not close; the exchange is at step " << w.Exchange().Exchange_Step();
            w.done(QDialog::Rejected);
        }
    }

    // A new window as the synchronisation window opens it, run modally
    // through `script`, then deleted.
    void Open_Window(bool upload, const std::function<void(Frm_Lode_Forms&)>& script) {
        Frm_Lode_Forms w;
        w.Set_Database(Master_DB());
        w.Set_Upload_Flag(upload);
        Use_Test_Posting(w);
        prompts.expectModal<Frm_Lode_Forms>(script);
        forms::runModal(w);
    }
    void Full_Exchange() {
        Open_Window(false, [this](Frm_Lode_Forms& w) { Hot_Sync(w, true); });
    }

    // What one complete exchange of the fixture stages and posts.
    static QString Fixture_Staged() {
        return QString::fromUtf8(
            "4|N-9|'New \u00e9 item'|3.0|25000|40000|52500\n"
            "5|A-1|'Desc changed'|NULL|15000|300000|219900\n"
            "0|A-1|NULL|2.0|NULL|NULL|NULL\n"
            "0|C-3|NULL|1.0|NULL|NULL|NULL\n"
            "1|A-1|NULL|1.0|NULL|NULL|NULL\n"
            "3|B-2|NULL|7.0|NULL|NULL|NULL\n"
            "2|A-1|NULL|4.0|NULL|NULL|NULL\n"
            "2|A-1|NULL|1.0|NULL|NULL|NULL\n");
    }

    // The item list on the handheld: item number, description, quantity and
    // the three prices of each record, and the Edit flag.
    std::vector<std::string> Handheld_Item_List() const {
        std::vector<std::string> rows;
        for (const auto& r : Read_Handheld(F::ItemList).records) {
            EXPECT_EQ(r.size(), 9u);
            if (r.size() != 9) continue;
            std::string row = r[0].text() + "|" + r[1].text();
            for (int i : {2, 3, 4, 5}) {
                // The shortest digits that give the double back.
                row += "|" + (r[i].empty ? std::string()
                                         : QString::number(Double_Of(r[i]), 'g', QLocale::FloatingPointShortest).toStdString());
            }
            row += "|" + r[6].text() + "|" + r[7].text() + "|" + r[8].bytes;
            rows.push_back(row);
        }
        return rows;
    }

    hstest::HostEnv host;
    std::unique_ptr<hstest::RunningManager> manager;
    db::Database* stock = nullptr;
    int postings = 0;
    QString stagedAtPosting;
};

// The catalogue after one complete exchange, as the handheld receives it
// (texts in Windows-1252).
const std::vector<std::string> Item_List_After = {
    "A-1|Desc changed|6|1.5|30|21.99|Shelf C|V2|F",
    "B-2|Old|7||||||F",
    "C-3|Four places|2|1.2345|2.5|3.0001||V3|F",
    "N-9|New \xE9 item|3|2.5|4|5.25|Bin 1|V1|F",
};

TEST_F(Palm_Road, OneHotSyncExchangesEveryTableAndASecondFindsNothingNew) {
    manager = std::make_unique<hstest::RunningManager>(host);
    Full_Exchange();

    // The stock: every kind staged once, posted, the compare rows kept.
    EXPECT_EQ(postings, 1);
    EXPECT_EQ(stagedAtPosting, Fixture_Staged());
    EXPECT_EQ(Staged(), "2|A-1|NULL|4.0|NULL|NULL|NULL\n2|A-1|NULL|1.0|NULL|NULL|NULL\n");
    EXPECT_EQ(Inventory(), "A-1|6.0\nB-2|7.0\nC-3|2.0\nN-9|3.0\n");
    // The journal: additions, the subtraction and the replacement (with the
    // stock it replaced); new items and item updates write none.
    EXPECT_EQ(Journal().toStdString(), "0|A-1|2.0\n0|C-3|1.0\n1|A-1|1.0\n3|B-2|0.0\n");

    // The exchange files: emptied, the item list refilled after the posting,
    // each table .PDB beside its file.
    for (F f : {F::AddNew, F::AddTo, F::Subtract, F::Replace, F::Compare, F::Ordered}) EXPECT_EQ(Exchange_Rows(f), "0");
    EXPECT_EQ(forms::testing::sqlite3Tool(Exchange_File_Path(F::ItemList),
                                          "SELECT ITEMNUMBER, QTY, PRICE, Edit FROM LFTable ORDER BY rowid"),
              "A-1|6.0|21.99|0\nB-2|7.0||0\nC-3|2.0|3.0001|0\nN-9|3.0|5.25|0\n");
    for (F f : All_Exchange_Files) {
        EXPECT_TRUE(QFile::exists(Get_App_Path() + "Palm Support Files/" + QString::fromStdString(testing::Handheld_Table_Name(f)) + ".PDB"))
            << testing::Handheld_Table_Name(f);
    }

    // The handheld: the emptied tables and the catalogue, in the exchange
    // layout.
    for (F f : {F::AddNew, F::AddTo, F::Subtract, F::Replace, F::Compare, F::Ordered}) {
        const Handheld_Table t = Read_Handheld(f);
        EXPECT_TRUE(t.exists) << testing::Handheld_Table_Name(f);
        EXPECT_TRUE(t.records.empty()) << testing::Handheld_Table_Name(f);
    }
    EXPECT_EQ(Handheld_Item_List(), Item_List_After);
    const Handheld_Table list = Read_Handheld(F::ItemList);
    ASSERT_GE(list.appInfo.size(), 34u + 9 * 44);
    EXPECT_EQ(std::string(list.appInfo.begin(), list.appInfo.begin() + 4), "LFTB");
    EXPECT_EQ(list.appInfo[12] << 8 | list.appInfo[13], 9);
    for (std::size_t i = 0; i < Exchange_Columns.size(); ++i) {
        EXPECT_STREQ(reinterpret_cast<const char*>(list.appInfo.data() + 34 + 44 * i), Exchange_Columns[i].name);
    }

    // Nothing is left queued, and no listener is left in the runtime folder.
    std::int32_t type = 0;
    EXPECT_EQ(LF_GetNextCommand(&type, nullptr, 0), 0);
    EXPECT_TRUE(QDir(QString::fromStdString(host.env.runtimeDir() + "/bus")).entryList({"*.sock"}, QDir::Files).isEmpty());
    EXPECT_NE(host.Log().find("20\t\tLodestar Forms EE\n"), std::string::npos) << host.Log();

    // A second HotSync right after: the emptied tables bring nothing, the
    // compare rows are still only staged, the catalogue goes out again.
    Full_Exchange();
    EXPECT_EQ(postings, 2);
    EXPECT_EQ(stagedAtPosting, "2|A-1|NULL|4.0|NULL|NULL|NULL\n2|A-1|NULL|1.0|NULL|NULL|NULL\n");
    EXPECT_EQ(Inventory(), "A-1|6.0\nB-2|7.0\nC-3|2.0\nN-9|3.0\n");
    EXPECT_EQ(Handheld_Item_List(), Item_List_After);
}

TEST_F(Palm_Road, AnAbandonedExchangeIsTakenUpAgainAndPostedOnce) {
    manager = std::make_unique<hstest::RunningManager>(host);
    const std::string aside = host.env.root() + "/subtract.pdb";
    fs::rename(Handheld_File(F::Subtract), aside);
    Open_Window(false, [&](Frm_Lode_Forms& w) {
        // The receive of Subtract.MDB fails: the sequence stops there.
        Hot_Sync(w, false);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.findChild<QLineEdit*>("StatusPane")->text(), "HotSync Failed.");
        EXPECT_EQ(w.Exchange().Exchange_Step(), 1);
        EXPECT_EQ(w.Exchange().Staged_Rows().size(), 4u);
        EXPECT_EQ(postings, 0);
        // The table is back; the next HotSync runs the whole exchange.
        fs::rename(aside, Handheld_File(F::Subtract));
        Hot_Sync(w, true);
    });
    EXPECT_EQ(postings, 1);
    EXPECT_EQ(stagedAtPosting, Fixture_Staged());
    EXPECT_EQ(Inventory(), "A-1|6.0\nB-2|7.0\nC-3|2.0\nN-9|3.0\n");
    EXPECT_EQ(Handheld_Item_List(), Item_List_After);
}

TEST_F(Palm_Road, UploadModeSendsTheCatalogueOnlyAndOnce) {
    manager = std::make_unique<hstest::RunningManager>(host);
    for (int run = 0; run < 2; ++run) {
        Open_Window(true, [this](Frm_Lode_Forms& w) { Hot_Sync(w, true); });
    }
    EXPECT_EQ(postings, 0);
    EXPECT_EQ(Staged(), "");
    EXPECT_EQ(Handheld_Item_List(), (std::vector<std::string>{
                                        "A-1|Widget's \xE9|5|1.13|25|19.99|Shelf 'B'|Caf\xE9|F",
                                        "B-2|Old|0||||||F",
                                        "C-3|Four places|1|1.2345|2.5|3.0001||V3|F",
                                    }));
    // The handheld's counts stay where they were.
    EXPECT_EQ(Read_Handheld(F::AddTo).records.size(), 2u);
    EXPECT_EQ(Exchange_Rows(F::AddTo), "0");
}

TEST_F(Palm_Road, TheHotSyncOfAnotherApplicationIsIgnored) {
    // Another application's conduit runs first in the same HotSync.
    host.Register("Application0", hotsync_test::PluginDir() + "/LodeConduit.so", PalmFourCC("ABCD"), "Other");
    hstest::PutDatabase(host, "EABCD0100_DATA", PalmFourCC("ABCD"));
    manager = std::make_unique<hstest::RunningManager>(host);
    Full_Exchange();
    EXPECT_EQ(postings, 1);
    EXPECT_EQ(stagedAtPosting, Fixture_Staged());
    EXPECT_EQ(Handheld_Item_List(), Item_List_After);
    const std::string log = host.Log();
    // The other application's session ended, transferring nothing, before
    // the scanner's began.
    const std::size_t first = log.find("Lodestar Forms EE returned 0x0");
    EXPECT_LT(first, log.find("uploaded from handheld")) << log;
    EXPECT_NE(first, log.rfind("Lodestar Forms EE returned 0x0")) << log;
}

}  // namespace
}  // namespace tb
