// Minimal shared workspace values for the main window, kept here until the
// shared modules provide them.
#include "Main_Window_Workspace.h"

#include <QFile>
#include <QFileInfo>

#include "db/Database.h"
#include "db/Statement.h"
#include "forms/ProgramFolder.h"
#include "forms/Prompts.h"
#include "forms/Settings.h"

namespace tallybook::mw {
namespace {

QString g_title;
std::shared_ptr<db::Database> g_master;
uint64_t g_generation = 0;
bool g_filter_search = false;
int64_t g_max_history = 100;

int64_t whole_number(const std::optional<QString>& text, int64_t fallback) {
    if (!text) return fallback;
    bool ok = false;
    qlonglong v = text->trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

void create_tables(db::Database& d) {
    d.exec(R"sql(
CREATE TABLE Inventory (Inventory_ID INTEGER PRIMARY KEY, Item_Number TEXT COLLATE NOCASE,
  Description TEXT COLLATE NOCASE, Qty DOUBLE, Location TEXT COLLATE NOCASE, Standard_Price CURRENCY,
  Vendor_Code TEXT COLLATE NOCASE, Current_Cost CURRENCY, List_Price CURRENCY, "Min" DOUBLE, "Max" DOUBLE,
  Notes TEXT COLLATE NOCASE, Label_Qty INTEGER, Active BIT NOT NULL DEFAULT 0);
CREATE INDEX Inventory_Active_Description ON Inventory(Active, Description);
CREATE TABLE History (History_ID INTEGER PRIMARY KEY, Vendor_Code TEXT COLLATE NOCASE,
  Item_Number TEXT COLLATE NOCASE, Description TEXT COLLATE NOCASE, Qty DOUBLE, Standard_Price CURRENCY,
  Current_Cost CURRENCY, Location TEXT COLLATE NOCASE, List_Price CURRENCY, Time_Stamp DATETIME, Method INTEGER);
CREATE INDEX History_Method_Time ON History(Method, Time_Stamp);
CREATE INDEX History_Time ON History(Time_Stamp);
CREATE TABLE Scanner_Data (Scanner_Data_ID INTEGER PRIMARY KEY, Item_Number TEXT COLLATE NOCASE,
  Description TEXT COLLATE NOCASE, Qty DOUBLE, Current_Cost CURRENCY, Standard_Price CURRENCY,
  Location TEXT COLLATE NOCASE, File_Type INTEGER);
)sql");
}

}  // namespace

QString App_Title() { return g_title; }
void Set_App_Title(const QString& title) { g_title = title; }

std::shared_ptr<db::Database> Master_DB() { return g_master; }
uint64_t Master_DB_Generation() { return g_generation; }

bool Filter_Search() { return g_filter_search; }
int64_t Max_History_Size() { return g_max_history; }

void Log_Error(const QString& text, const QString& routine) {
    forms::message(QStringLiteral("The Program has encountered the following Error:\r\n\r\n") + text +
                       QStringLiteral("\r\n\r\nFrom the Following Routine:\r\n\r\n") + routine +
                       QStringLiteral("\r\n\r\nThis Error has ben logged. Please Notify Technical Support"),
                   g_title, forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::None);
}

void Load_Preferences() {
    forms::Settings s;
    g_filter_search = whole_number(s.value(QStringLiteral("Preferences"), QStringLiteral("Filter_Search")), 0) != 0;
    g_max_history = whole_number(s.value(QStringLiteral("Preferences"), QStringLiteral("Max_History_Size")), 100);
}

QString Get_App_Path() { return forms::programFolder(); }

void Set_Comm_Port_Open(bool) {}

void Open_DataBase_File() {
    try {
        QString path = Get_App_Path() + QStringLiteral("Inventory.MDB");
        if (!QFileInfo::exists(path)) {
            QString tmp = path + QStringLiteral(".new");
            QFile::remove(tmp);
            {
                auto created = db::Database::createNew(tmp.toStdString());
                create_tables(created);
            }
            if (!QFile::rename(tmp, path)) throw std::runtime_error("Cannot create " + path.toStdString());
        }
        g_master = std::make_shared<db::Database>(db::Database::open(path.toStdString()));
        ++g_generation;
    } catch (const std::exception& e) {
        Log_Error(QString::fromUtf8(e.what()), QStringLiteral("Open_Data_File"));
    }
}

void Check_For_Invalid_Chars() {}

bool Item_Number_Has_Invalid_Chars(const QString& text) {
    if (!text.contains('-') && !text.contains('\'') && !text.contains('"')) return false;
    forms::message(QStringLiteral("Your item number contains one of the \r\nfollowing reserved characters: \r\n"
                                  "Double Quotes:  \"\r\nSingle Quotes:  '\r\nDash:  - \r\nPlease remove and try again."),
                   QStringLiteral("Invalid Character"), forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::None);
    return true;
}

void Trim_History() {
    try {
        if (!g_master || g_max_history < 1) return;
        auto st = g_master->prepare(
            "DELETE FROM History WHERE History_ID NOT IN "
            "(SELECT History_ID FROM History ORDER BY History_ID DESC LIMIT ?1)");
        st.bind(1, static_cast<long long>(g_max_history));
        st.run();
    } catch (...) {
    }
}

}  // namespace tallybook::mw
