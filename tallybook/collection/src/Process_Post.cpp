/*
 * Posts the staged rows to the stock, one kind after another in a fixed order. Process_Post takes
 * the database anew for each kind and leaves the row loop to Process_Post_Individial_Item, which
 * posts a kind inside one transaction and reports errors itself, so a failure in one kind does not
 * keep the next from running. The shared Abort_Process flag is checked between rows and between
 * kinds.
 */
#include "collection/Process_Post.h"

#include <array>
#include <exception>
#include <optional>
#include <vector>

#include "db/Transaction.h"
#include "forms/Desktop.h"
#include "stock/Common.h"
#include "stock/Log_Error.h"
#include "stock/Staged_Posting.h"
#include "stock/Stock_Codes.h"

namespace tb {

namespace {

const QString Line_Break = QStringLiteral("\r\n");

// The order of the kinds: new items first, so that later kinds find them.
constexpr std::array<std::int16_t, 5> Posting_Order{File_Type_Add_New_Item, File_Type_Update_Pricing, File_Type_Add,
                                                    File_Type_Subtract, File_Type_Replace};

// Rethrowing is the way to get from a stored exception_ptr back to the exception object that
// Log_Error needs.
void Report(const std::exception_ptr& failure, const QString& routine) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        Log_Error(e, routine);
    }
}

}  // namespace

void Process_Post(Posting_Host& host, bool& Include_Compare) {
    (void)Include_Compare;
    try {
        for (std::int16_t kind : Posting_Order) {
            if (Common().Abort_Process) continue;
            const std::shared_ptr<db::Database> database = Master_DB();
            Process_Post_Individial_Item(host, kind, *database);
        }
        host.Display_Status_Message(QStringLiteral("Processing - Complete"));
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Process_Post"));
    }
}

void Process_Post_Individial_Item(Posting_Host& host, std::int16_t& kind, db::Database& database) {
    std::vector<QString> journal_errors;
    std::exception_ptr failure;
    try {
        // A kind the host has not ticked is left staged, with no message shown and no transaction
        // opened.
        if (!host.Process_Item_Ticked(kind)) return;
        const QString caption = host.Process_Item_Caption(kind);
        host.Display_Status_Message(QStringLiteral("Processing ") + Line_Break + caption);
        // The ids first: no statement stays open across the yields.
        const std::vector<std::int64_t> ids = Staged_Row_IDs(database, kind);
        const QString total = QString::number(ids.size());
        db::Transaction transaction(database);
        try {
            std::size_t counter = 0;
            for (std::int64_t id : ids) {
                // A row can be gone by the time its turn comes, since the ids were read
                // beforehand; it is skipped but still counted, so the progress reaches the total.
                if (const std::optional<Staged_Row> row = Read_Staged_Row(database, id)) {
                    std::optional<QString> journal_error;
                    Post_Staged_Row(database, kind, *row, journal_error);
                    if (journal_error) journal_errors.push_back(*journal_error);
                }
                ++counter;
                host.Display_Status_Message(caption + Line_Break + QStringLiteral("Rec: ") +
                                            QString::number(counter) + QStringLiteral(" / ") + total);
                // Lets pending events run, which gives the user a chance to raise Abort_Process;
                // the flag is therefore read right after.
                forms::yield();
                if (Common().Abort_Process) break;
            }
        } catch (const std::exception&) {
            // The failed row has rolled back; the rows before it stay posted.
            failure = std::current_exception();
        }
        // Reached after a full run, an abort and a failed row alike. If the fourth of ten rows
        // throws, the first three are committed and the last six are not tried.
        transaction.commit();
    } catch (const std::exception&) {
        // The first error is the one reported; a commit that fails after a failed row does not
        // replace it.
        if (!failure) failure = std::current_exception();
    }
    // The boxes come after the commit, never with the transaction open.
    for (const QString& text : journal_errors) Log_Error(text, QStringLiteral("Record_History_Transaction"));
    if (failure) Report(failure, QStringLiteral("Process_Post_Individial_Item"));
}

}  // namespace tb
