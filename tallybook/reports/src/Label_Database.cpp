#include "reports/Label_Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <cmath>

#include "db/Error.h"
#include "db/Transaction.h"
#include "forms/Clock.h"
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

struct Cancelled_Build {};

class Label_Writer {
public:
    Label_Writer(db::Database& db, report::Run_Monitor* monitor)
        : insert_(db.prepare("INSERT INTO Barcode_Data (Item_Number, Description, Standard_Price, List_Price, Location)"
                             " VALUES (?1, ?2, ?3, ?4, ?5)")),
          monitor_(monitor) {
        clock_.start();
    }

    // Writes `count` labels of the source row (columns 0 to 4 of `source`).
    void write(db::Statement& source, double count) {
        for (int c = 0; c < 5; ++c) insert_.bind(c + 1, source.value(c));
        for (std::int64_t i = 0; double(i) < count; ++i) {
            insert_.run();
            yield();
        }
    }

    void yield() {
        if (!monitor_ || clock_.elapsed() < 50) return;
        clock_.restart();
        monitor_->yield();
        if (monitor_->cancelled()) throw Cancelled_Build{};
    }

private:
    db::Statement insert_;
    report::Run_Monitor* monitor_;
    QElapsedTimer clock_;
};

constexpr const char* Source_Columns = "SELECT Item_Number, Description, Standard_Price, List_Price, Location, ";

}  // namespace

QString Create_Barcode_Reports(std::int16_t selector, const QString& item, double quantity, report::Run_Monitor* monitor) {
    std::unique_ptr<Temp_Database> temp = Temp_Database::Create(forms::now());
    if (!temp) return {};
    QString routine = QStringLiteral("Create_Barcode_Reports");
    QString error;
    bool cancelled = false;
    try {
        db::Database& db = temp->db();
        Attach_Stock(db);
        db::Transaction transaction(db);
        db.exec(Create_Table_Sql({"Barcode_Data", Barcode_Data_Columns}));
        routine = QStringLiteral("Barcode_Build_Data");
        Label_Writer writer(db, monitor);
        if (selector == All_Items_By_Qty || selector == All_Items_By_Barcode_Qty) {
            db::Statement source = db.prepare(std::string(Source_Columns) + (selector == All_Items_By_Qty ? "Qty" : "BarcodeQty") +
                                              " AS Label_Qty FROM stock.Inventory WHERE Active = 1 ORDER BY Inventory_ID");
            while (source.step()) {
                const double n = Nz_Double(source.value(5));
                if (n > 0) writer.write(source, n);
                writer.yield();
            }
        } else if (selector == One_Item && quantity > 0) {
            const double k = std::nearbyint(quantity);  // halves to even
            db::Statement source = db.prepare(std::string(Source_Columns) + "Qty FROM stock.Inventory WHERE Item_Number = ?1 LIMIT 1");
            source.bind(1, item.toStdString());
            // Below one half there is nothing to print, found or not.
            if (k > 0) {
                if (!source.step())
                    error = QStringLiteral("Item %1 was not found; no labels were printed.").arg(item);
                else
                    writer.write(source, k);
            }
        }
        if (error.isEmpty()) {
            routine = QStringLiteral("Create_Barcode_Reports");  // the commit is the builder's own step
            transaction.commit();
        }
    } catch (const db::Error& e) {
        error = QString::fromStdString(e.description);
    } catch (const Cancelled_Build&) {
        cancelled = true;
    }
    if (cancelled || !error.isEmpty()) {
        temp.reset();
        if (!cancelled) Log_Error(error, routine);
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
            const QString name = f.fileName();
            out.push_back({sub + QStringLiteral(" - ") + (name.size() > 4 ? name.left(name.size() - 4) : name), f.filePath()});
        }
    }
    return out;
}

QString Get_Label_Report_Path() {
    const QString format = Common().LabelFormat;
    for (const Label_Template& t : Label_Templates())
        if (t.entry == format) return t.path;
    const qsizetype dash = format.indexOf(u'-');
    if (dash < 0) return {};
    const QString folder = trimBlanks(format.left(dash));
    const QString report = trimBlanks(format.mid(dash + 1));
    for (const QString& part : {folder, report})
        if (part.contains(u'/') || part == u"..") return {};
    return Get_Barcodes_Folder() + u'/' + folder + u'/' + report + QStringLiteral(".rpt");
}

}  // namespace tb
