#include "stock/Stock_Database.h"

#include <QFileInfo>
#include <array>

#include "db/Error.h"
#include "db/Transaction.h"
#include "forms/Convert.h"
#include "forms/Prompts.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"
#include "stock/Schema.h"

namespace tb {

namespace {

struct Method_Text {
    std::int32_t code;
    const char* text;
};

constexpr std::array<Method_Text, 5> Method_Texts{{
    {Method_Added, "Added Item"},
    {Method_Subtracted, "Subtracted Item"},
    {Method_Replaced, "Replaced Item"},
    {Method_Added_New_Item, "Added New Item"},
    {Method_Deleted, "Deleted Item"},
}};

constexpr std::array<const char*, File_Type_Count> File_Type_Captions{
    "Add to Inventory", "Subtract Inventory", "Compare Inventory",
    "Replace Inventory", "Add New Item", "Update Pricing",
};

void Show_Invalid_Character(const QString& text) {
    forms::message(text, Invalid_Character_Title, forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::None);
}

}  // namespace

const QString Invalid_Item_Number_Text = QStringLiteral(
    "Your item number contains one of the \r\n"
    "following reserved characters: \r\n"
    "Double Quotes:  \"\r\n"
    "Single Quotes:  '\r\n"
    "Dash:  - \r\n"
    "Please remove and try again.");

const QString Invalid_Stored_Data_Text = QStringLiteral(
    "Your data contains one of the \r\n"
    "following reserved characters: \r\n"
    "   \"  '  - \r\n"
    "They must be removed.");

QString Method_Display_Text(std::int64_t method) {
    for (const Method_Text& m : Method_Texts) {
        if (m.code == method) return QString::fromLatin1(m.text);
    }
    return QString();
}

std::optional<std::int32_t> Method_From_Display_Text(const QString& text) {
    for (const Method_Text& m : Method_Texts) {
        if (text == QLatin1String(m.text)) return m.code;
    }
    return std::nullopt;
}

QString File_Type_Caption(std::int64_t fileType) {
    if (fileType < 0 || fileType >= File_Type_Count) return QString();
    return QString::fromLatin1(File_Type_Captions[static_cast<std::size_t>(fileType)]);
}

bool Has_Reserved_Chars(const QString& itemNumber) {
    return itemNumber.contains(QLatin1Char('-')) || itemNumber.contains(QLatin1Char('\'')) ||
           itemNumber.contains(QLatin1Char('"'));
}

bool Item_Number_Has_Invalid_Chars(const QString& itemNumber) {
    if (!Has_Reserved_Chars(itemNumber)) return false;
    Show_Invalid_Character(Invalid_Item_Number_Text);
    return true;
}

QString Get_Database_File_Name() {
    const QString& configured = Common().Database_File;
    return configured.isEmpty() ? Get_App_Path() + QStringLiteral("Inventory.MDB") : configured;
}

std::optional<db::PendingFile> Create_Databas_File(const QString& path) {
    // The new database replaces the one held before, also when it cannot be
    // made: the tables are then not created in the old one.
    Common().Master_DB_Handle.reset();
    try {
        db::PendingFile pending(forms::toStd(path));
        // The new file is empty: a valid database without tables.
        auto created = std::make_shared<db::Database>(db::Database::open(pending.path()));
        Common().Master_DB_Handle = std::move(created);
        return pending;
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Create_Databas_File"));
        return std::nullopt;
    }
}

bool Create_Scanner_Tables() {
    try {
        db::Database& database = *Master_DB();
        db::Transaction transaction(database);
        database.exec(Stock_Database_Ddl());
        transaction.commit();
        return true;
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Create_Scanner_Tables"));
        return false;
    }
}

bool Open_DataBase_File() {
    const QString path = Get_Database_File_Name();
    try {
        const QFileInfo file(path);
        if (!file.exists() && !file.isSymLink()) {
            std::optional<db::PendingFile> pending = Create_Databas_File(path);
            const bool tables = Create_Scanner_Tables();
            if (auto created = std::exchange(Common().Master_DB_Handle, nullptr)) created->close();
            // Placed only when complete, and never over a file another
            // program created meanwhile (then theirs is used). Otherwise the
            // pending file deletes itself.
            if (pending && tables) pending->commitNoReplace();
        }
        auto opened = std::make_shared<db::Database>(db::Database::open(forms::toStd(path)));
        std::shared_ptr<db::Database> replaced = std::exchange(Common().Master_DB_Handle, std::move(opened));
        if (Common().Point_Data_Views) Common().Point_Data_Views(path);
        if (replaced) replaced->close();
        return true;
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Open_Data_File"));
        return false;
    }
}

void Check_For_Invalid_Chars() {
    try {
        bool found = false;
        {
            // Null item numbers give NULL here and are passed over.
            db::Statement query = Master_DB()->prepare(
                "SELECT EXISTS(SELECT 1 FROM Inventory WHERE instr(Item_Number,'-')>0 "
                "OR instr(Item_Number,'''')>0 OR instr(Item_Number,'\"')>0)");
            found = query.step() && query.boolean(0);
        }
        if (found) Show_Invalid_Character(Invalid_Stored_Data_Text);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Check_For_Invalid_Chars"));
    }
}

bool Test_To_See_If_Unique(const QString& itemNumber) {
    try {
        db::Statement query =
            Master_DB()->cached("SELECT NOT EXISTS(SELECT 1 FROM Inventory WHERE Item_Number = ?1)");
        query.bind(1, forms::toStd(itemNumber));
        return query.step() && query.boolean(0);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Test_To_See_If_Unique"));
        return false;
    }
}

void Trim_History(db::Database& database, std::int32_t keep) {
    if (keep < 1) return;
    // With `keep` rows or fewer the subquery is NULL and nothing goes.
    db::Statement trim = database.prepare(
        "DELETE FROM History WHERE History_ID < "
        "(SELECT History_ID FROM History ORDER BY History_ID DESC LIMIT 1 OFFSET ?1 - 1)");
    trim.bind(1, keep);
    trim.run();
}

void Trim_History_At_Exit() {
    try {
        Trim_History(*Master_DB(), Common().Max_History_Size);
    } catch (...) {
        // The program ends whatever the trim does.
    }
}

}  // namespace tb
