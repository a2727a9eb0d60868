/*
 * Checks item numbers, typed or already stored, for the reserved dash and quote characters, and
 * tells whether a number is still unused. The checks that find a reserved character show the
 * message themselves, so callers only need to stop. The two functions that query the database log
 * their exceptions and do not pass them on.
 */
#include "stock/Item_Numbers.h"

#include "forms/Convert.h"
#include "forms/Prompts.h"
#include "stock/Common.h"
#include "stock/Log_Error.h"

namespace tb {

namespace {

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

// Only tests, without a message, unlike Item_Number_Has_Invalid_Chars.
bool Has_Reserved_Chars(const QString& itemNumber) {
    return itemNumber.contains(QLatin1Char('-')) || itemNumber.contains(QLatin1Char('\'')) ||
           itemNumber.contains(QLatin1Char('"'));
}

bool Item_Number_Has_Invalid_Chars(const QString& itemNumber) {
    if (!Has_Reserved_Chars(itemNumber)) return false;
    Show_Invalid_Character(Invalid_Item_Number_Text);
    return true;
}

void Check_For_Invalid_Chars() {
    try {
        // Kept outside the block so that the statement and the database handle are released before
        // the message box waits for the user.
        bool found = false;
        {
            // Null item numbers give NULL here and are passed over.
            const std::shared_ptr<db::Database> database = Master_DB();
            // In SQL '''' is a string holding one single quote.
            db::Statement query = database->prepare(
                "SELECT EXISTS(SELECT 1 FROM Inventory WHERE instr(Item_Number,'-')>0 "
                "OR instr(Item_Number,'''')>0 OR instr(Item_Number,'\"')>0)");
            found = query.step() && query.boolean(0);
        }
        if (found) Show_Invalid_Character(Invalid_Stored_Data_Text);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Check_For_Invalid_Chars"));
    }
}

// Inactive items count as well, so their numbers are not unique. A failed query also answers
// false, so a caller that adds only on true adds nothing when in doubt.
bool Test_To_See_If_Unique(const QString& itemNumber) {
    try {
        const std::shared_ptr<db::Database> database = Master_DB();
        db::Statement query = database->cached("SELECT NOT EXISTS(SELECT 1 FROM Inventory WHERE Item_Number = ?1)");
        query.bind(1, forms::toStd(itemNumber));
        return query.step() && query.boolean(0);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Test_To_See_If_Unique"));
        return false;
    }
}

}  // namespace tb
