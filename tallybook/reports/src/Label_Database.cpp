/*
 * Builds the temporary database that a label template prints from, and finds the templates.
 * Create_Barcode_Reports reads the wanted items into memory, lets go of the stock file, and only
 * then writes one Barcode_Data row per label in a single transaction, yielding to the monitor as
 * it goes. A cancel, a refusal or a database error ends in one place, where the file is deleted
 * and "" returned. Get_Label_Report_Path resolves the preference against the list from
 * Label_Templates before it builds a path of its own.
 */
#include "reports/Label_Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <cmath>

#include "db/Error.h"
#include "db/Transaction.h"
#include "forms/Clock.h"
#include "forms/Prompts.h"
#include "reports/Temp_Database.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"
#include "stock/Readers.h"
#include "stock/Schema.h"

namespace tb {

namespace {

using T = Column_Type;
constexpr Column_Def Barcode_Data_Columns[] = {
    {"Barcode_ID", T::Counter},       {"Item_Number", T::Text}, {"Description", T::Text},
    {"Standard_Price", T::Currency},  {"List_Price", T::Currency}, {"Location", T::Text},
};

// Thrown by Label_Writer::yield() to leave the nested write loops at once. It is a type apart from
// db::Error so that a cancel is not logged.
struct Cancelled_Build {};

// One item to print: its label columns and how many labels.
struct Label_Source {
    // The order must match both Source_Columns and the parameters ?1 to ?5 of the insert, since
    // values are moved by position.
    db::Value columns[5];  // Item_Number, Description, Standard_Price, List_Price, Location
    double count = 0;
};

// One writer serves the whole run, so the insert is prepared once and the 50 ms limit holds across
// items. Without a monitor it never yields and cannot be cancelled.
class Label_Writer {
public:
    Label_Writer(db::Database& db, report::Run_Monitor* monitor)
        : insert_(db.prepare("INSERT INTO Barcode_Data (Item_Number, Description, Standard_Price, List_Price, Location)"
                             " VALUES (?1, ?2, ?3, ?4, ?5)")),
          monitor_(monitor) {}

    // Writes the source's labels.
    void write(const Label_Source& source) {
        // Bound once per item: the values stay bound while the same insert runs for each of its
        // labels.
        for (int c = 0; c < 5; ++c) insert_.bind(c + 1, source.columns[c]);
        for (std::int64_t i = 0; double(i) < source.count; ++i) {
            insert_.run();
            yield();
        }
    }

    // Yields at once, then at most every 50 ms.
    void yield() {
        if (!monitor_ || (clock_.isValid() && clock_.elapsed() < 50)) return;
        // Restarted before the monitor runs, so time spent in its yield() counts towards the next
        // 50 ms.
        clock_.start();
        monitor_->yield();
        if (monitor_->cancelled()) throw Cancelled_Build{};
    }

private:
    db::Statement insert_;
    report::Run_Monitor* monitor_;
    QElapsedTimer clock_;
};

// Ends in a comma because the caller adds the quantity column, which is then read as column 5.
constexpr const char* Source_Columns = "SELECT Item_Number, Description, Standard_Price, List_Price, Location, ";

// Reads the items to print from the stock database in one statement, with no
// yield while it steps: the stock file's read lock is held only meanwhile.
// Counts go through Nz_Double (halves away from zero); items without a
// label to print are left out.
std::vector<Label_Source> Read_Label_Sources(db::Database& db, std::int16_t selector, const QString& item, double one_item_count,
                                             bool& item_found) {
    std::vector<Label_Source> out;
    item_found = false;
    db::Statement source;
    if (selector == All_Items_By_Qty || selector == All_Items_By_Barcode_Qty) {
        source = db.prepare(std::string(Source_Columns) + (selector == All_Items_By_Qty ? "Qty" : "BarcodeQty") +
                            " FROM stock.Inventory WHERE Active = 1 ORDER BY Inventory_ID");
    } else {
        // Qty only keeps the column count the same here; the count printed is one_item_count.
        source = db.prepare(std::string(Source_Columns) + "Qty FROM stock.Inventory WHERE Item_Number = ?1 LIMIT 1");
        source.bind(1, item.toStdString());
    }
    while (source.step()) {
        // Set before the count is looked at, so that an item without labels still counts as found.
        item_found = true;
        Label_Source row;
        for (int c = 0; c < 5; ++c) row.columns[c] = source.value(c);
        row.count = selector == One_Item ? one_item_count : Nz_Double(source.value(5));
        if (row.count > 0) out.push_back(std::move(row));
    }
    return out;
}

// Refuses a run of more than Max_Labels_Per_Run labels with a box naming
// the count; true when the run may go on.
bool Labels_Within_Limit(double count) {
    if (count <= Max_Labels_Per_Run) return true;
    forms::message(QStringLiteral("%1 labels were asked for; at most %2 labels can be printed in one run. No labels were printed.")
                       .arg(QString::number(count, 'f', 0))
                       .arg(Max_Labels_Per_Run),
                   Common().App_Title, forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::Warning);
    return false;
}

}  // namespace

QString Create_Barcode_Reports(std::int16_t selector, const QString& item, double quantity, report::Run_Monitor* monitor) {
    const bool one_item = selector == One_Item;
    // A selector that is neither kind, such as 2, skips the reading below and gives a database
    // with an empty Barcode_Data table.
    const bool all_items = selector == All_Items_By_Qty || selector == All_Items_By_Barcode_Qty;
    // 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0; a negative quantity gives 0 as well.
    const double one_item_count = one_item && quantity > 0 ? std::nearbyint(quantity) : 0;  // halves to even
    // Tested before the temporary file is created. A single item that passes here also passes the
    // later test of the total, so the box cannot appear twice.
    if (!Labels_Within_Limit(one_item_count)) return {};
    std::unique_ptr<Temp_Database> temp = Temp_Database::Create(forms::now());
    if (!temp) return {};
    // Names the step that Log_Error will report, so it has to change along with the work.
    QString routine = QStringLiteral("Create_Barcode_Reports");
    QString error;
    bool cancelled = false;
    bool refused = false;
    try {
        db::Database& db = temp->db();
        db.exec(Create_Table_Sql({"Barcode_Data", Barcode_Data_Columns}));
        routine = QStringLiteral("Barcode_Build_Data");
        std::vector<Label_Source> sources;
        // Below one half there is nothing to print, found or not.
        if (all_items || one_item_count > 0) {
            Attach_Stock(db);
            bool found = false;
            sources = Read_Label_Sources(db, selector, item, one_item_count, found);
            // The rows are in memory and their statement is gone, so the stock can be detached
            // before the inserts start to yield.
            db.detach("stock");
            if (one_item && !found) error = QStringLiteral("Item %1 was not found; no labels were printed.").arg(item);
        }
        // The limit holds for the run as a whole: items of 60000 and 50000 labels make 110000 and
        // are refused, though each alone would pass.
        double total = 0;
        for (const Label_Source& s : sources) total += s.count;
        refused = error.isEmpty() && !Labels_Within_Limit(total);
        if (error.isEmpty() && !refused) {
            // One transaction spares SQLite a commit for each label.
            db::Transaction transaction(db);
            Label_Writer writer(db, monitor);
            for (const Label_Source& s : sources) {
                writer.write(s);
                writer.yield();
            }
            routine = QStringLiteral("Create_Barcode_Reports");  // the commit is the builder's own step
            transaction.commit();
        }
    } catch (const db::Error& e) {
        error = QString::fromStdString(e.description);
    } catch (const Cancelled_Build&) {
        cancelled = true;
    }
    if (cancelled || refused || !error.isEmpty()) {
        // The writer and the transaction ended with the try block, so the file can be closed and
        // deleted before the log call. A cancel or a refusal has no error text and is not logged.
        temp.reset();
        if (!error.isEmpty()) Log_Error(error, routine);
        return {};
    }
    return temp->release();
}

std::vector<Label_Template> Label_Templates() {
    std::vector<Label_Template> out;
    const QDir barcodes(Get_Barcodes_Folder());
    for (const QString& sub : barcodes.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir folder(barcodes.filePath(sub));
        for (const QFileInfo& f : folder.entryInfoList({QStringLiteral("*.rpt")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
            // A file Small.rpt in the folder Shelf is listed as "Shelf - Small". A file named just
            // ".rpt" keeps its whole name.
            const QString name = f.fileName();
            out.push_back({sub + QStringLiteral(" - ") + (name.size() > 4 ? name.left(name.size() - 4) : name), f.filePath()});
        }
    }
    return out;
}

QString Get_Label_Report_Path() {
    const QString format = Common().LabelFormat;
    // The listed entries go first because a folder name may hold a dash itself. For "A-4 - Wide"
    // the split below would give the folder "A" and the report "4 - Wide".
    for (const Label_Template& t : Label_Templates())
        if (t.entry == format) return t.path;
    const qsizetype dash = format.indexOf(u'-');
    if (dash < 0) return {};
    const QString folder = trimBlanks(format.left(dash));
    const QString report = trimBlanks(format.mid(dash + 1));
    for (const QString& part : {folder, report})
        if (part.contains(u'/') || part == u"..") return {};
    // Built from the text alone; whether such a file exists is not checked here.
    return Get_Barcodes_Folder() + u'/' + folder + u'/' + report + QStringLiteral(".rpt");
}

}  // namespace tb
