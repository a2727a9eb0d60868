/*
 * Runs the exchange with the handheld as a sequence of steps driven by the link's notices.
 * HotSyncStatus hands a notice to Handle and logs whatever it throws; a sync start queues the
 * first transfer, and a finished transfer advances Step, which imports what arrived and queues the
 * next one. A full exchange receives, posts and then sends over steps 1 to 13, while an upload
 * queues the item list and goes straight to 13. Ids of imported rows stay in staged_ until posting
 * has run, so the rows of an unfinished exchange can be deleted at the next start or on closing.
 */
#include "collection/Lode_Exchange.h"

#include <QObject>
#include <array>
#include <stdexcept>

#include "collection/Exchange_Import.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "stock/Item_Routines.h"
#include "stock/Log_Error.h"

namespace tb {

namespace {

using lodecontrol::Sync_Finished;
using lodecontrol::Sync_Started;
using lodecontrol::Transfer_Finished;

const QString Load_Routine = QStringLiteral("Load_Frm_Lode_Forms");
const QString Status_Routine = QStringLiteral("HotSyncStatus");
const QString Unload_Routine = QStringLiteral("Unload_Frm_Lode_Forms");

const QString Downloading = QStringLiteral("Downloading data to Pilot ...");

// The files received by steps 1 to 6, in order, and those sent by steps 7
// to 12 after the item list.
constexpr std::array<Exchange_File, 6> Received{Exchange_File::AddNew,   Exchange_File::ItemList,
                                                Exchange_File::AddTo,    Exchange_File::Subtract,
                                                Exchange_File::Replace,  Exchange_File::Compare};
constexpr std::array<Exchange_File, 6> Sent_After_Item_List{Exchange_File::AddNew,  Exchange_File::AddTo,
                                                            Exchange_File::Compare, Exchange_File::Replace,
                                                            Exchange_File::Subtract, Exchange_File::Ordered};

// True for the length of a scope.
struct Raised {
    explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;
    bool& flag_;
};

}  // namespace

Lode_Exchange::Lode_Exchange(lodecontrol::ILodeControl& control, Lode_Exchange_View& view)
    : control_(control), view_(view) {
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(Watchdog_Ms);
    // Silence for Watchdog_Ms only lowers syncing_, so that Query_Close no longer refuses; step_
    // and the staged rows stay as they are.
    QObject::connect(&watchdog_, &forms::Timer::timeout, [this] { syncing_ = false; });
}

// An exception leaving a destructor would end the program, so a failed delete is logged here
// instead.
Lode_Exchange::~Lode_Exchange() {
    try {
        Discard_Staged_Rows();
    } catch (const std::exception& e) {
        Log_Error(e, Unload_Routine);
    }
}

void Lode_Exchange::Form_Load() {
    step_ = 1;
    if (!control_.setEnabled(true)) {
        Log_Error(QStringLiteral("The window cannot receive the HotSync's notices: the kit's message bus is not "
                                 "available."),
                  Load_Routine);
    }
}

void Lode_Exchange::HotSyncStatus(std::int32_t code, std::int32_t result) {
    // Query_Close refuses while this flag is up, so the window cannot be closed in the middle of a
    // step, even if the step's work lets events run.
    const Raised running(handling_);
    try {
        Handle(code, result);
    } catch (const std::exception& e) {
        Log_Error(e, Status_Routine);
    } catch (...) {
        Log_Error(QStringLiteral("Unknown error"), Status_Routine);
    }
}

void Lode_Exchange::Handle(std::int32_t code, std::int32_t result) {
    // Notices of a sync for another creator must not move the steps or restart the watchdog.
    if (control_.Sync_Creator() != QLatin1String(Creator)) return;
    // Any notice for this creator proves the sync alive and starts the full interval again.
    if (syncing_) watchdog_.start();
    if (code == Sync_Finished) {
        if (result == 1) {
            view_.Show_Status(QStringLiteral("Ready"));
            view_.Set_Status_Colour(Status_Colour::Black);
        } else {
            view_.Show_Status(QStringLiteral("HotSync Failed."));
        }
        view_.Repaint();
        syncing_ = false;
        watchdog_.stop();
        return;
    }
    view_.Set_Status_Colour(Status_Colour::Red);
    if (code == Sync_Started) {
        syncing_ = true;
        watchdog_.start();
        // An exchange that did not finish left its rows staged, and the
        // handheld still holds them: they come again now.
        Discard_Staged_Rows();
        control_.discardPending();
        if (upload_) {
            view_.Show_Status(Downloading);
            Check_Catalogue_Size();
            Refill_Item_List(Database());
            // Step 13 is set before the only transfer is queued, so its finish notice goes
            // directly to the closing step and nothing is received or posted.
            step_ = 13;
            Request(true, Exchange_File::ItemList);
        } else {
            step_ = 1;
            view_.Show_Status(QStringLiteral("Getting data from PalmPilot ..."));
            Request(false, Exchange_File::AddNew);
        }
        return;
    }
    if (code != Transfer_Finished) return;
    if (result == 0) {
        step_ = 1;
        return;
    }
    Step(step_);
}

void Lode_Exchange::Step(std::int32_t step) {
    if (step < 1 || step > 13) return;
    // The last transfer has finished, so syncing_ is lowered before the window is asked to close;
    // with it still up, Query_Close would not count the sync as over.
    if (step == 13) {
        status_ = false;
        syncing_ = false;
        watchdog_.stop();
        view_.Close_Window();
        return;
    }
    // The next step is stored before the step's work, as the sequence has
    // always done: after an error the step has already moved on.
    step_ = step + 1;
    if (step <= 5) {
        if (step == 1) view_.Hide_Exit();
        // The file that just arrived has index step - 1 and the next one to fetch has index step:
        // step 1 imports AddNew and requests ItemList, step 5 imports Replace and requests
        // Compare.
        Import(Received[step - 1], true);
        Request(false, Received[step]);
        return;
    }
    if (step == 6) {
        Check_Catalogue_Size();
        // The compare file is not emptied yet; that waits until post_ has returned, so an
        // exception from posting leaves its contents in place.
        Import(Exchange_File::Compare, false);
        if (post_) post_();
        // Posted: from now on these are ordinary staged rows (the compare
        // rows stay staged).
        staged_.clear();
        Empty_Exchange_File(Exchange_File::Compare);
        view_.Show_Status(Downloading);
        // Refilled after posting, so that the list sent to the handheld reflects the catalogue as
        // posting left it.
        Refill_Item_List(Database());
        Request(true, Exchange_File::ItemList);
        return;
    }
    // Step 7 sends index 0, AddNew, and step 12 sends index 5, Ordered, after which step_ is 13
    // and the next finish notice closes the window.
    Request(true, Sent_After_Item_List[step - 7]);
}

void Lode_Exchange::Import(Exchange_File file, bool empty) {
    const std::vector<std::int64_t> ids = Import_Exchange_File(Database(), file);
    // Kept before the file is emptied: should that fail, the rows are still
    // known and removed before the next exchange.
    staged_.insert(staged_.end(), ids.begin(), ids.end());
    if (empty) Empty_Exchange_File(file);
}

void Lode_Exchange::Check_Catalogue_Size() {
    const std::int64_t items = Catalogue_Size(Database());
    if (items > Max_Catalogue) {
        throw std::runtime_error("The catalogue holds " + std::to_string(items) +
                                 " items; at most 65,535 can be sent to the handheld.");
    }
}

void Lode_Exchange::Request(bool send, Exchange_File file) {
    const QString path = Exchange_File_Path(file);
    const QString creator = QLatin1String(Creator);
    const QString plugin = QLatin1String(Plugin);
    const int queued = send ? control_.Send_Table(path, creator, plugin, 0, 1, 0)
                            : control_.Receive_Table(path, creator, plugin, 0, 1, 0);
    // Without a queued transfer no finish notice would come to advance the steps, so this is
    // raised as an error, which HotSyncStatus logs.
    if (queued == 0) {
        throw std::runtime_error("The transfer of \"" + path.toStdString() + "\" could not be queued for the HotSync.");
    }
}

void Lode_Exchange::Discard_Staged_Rows() {
    // Returning before Database() is called lets a window without a database close without logging
    // an error.
    if (staged_.empty()) return;
    db::Database& database = Database();
    {
        // The rows go together or not at all, and staged_ is cleared only after the commit, so a
        // failed delete keeps the ids for another try.
        db::Transaction transaction(database);
        for (const std::int64_t id : staged_) Delete_Scanner_Row(database, id);
        transaction.commit();
    }
    staged_.clear();
}

db::Database& Lode_Exchange::Database() {
    if (!database_) throw db::Error("No database is open.");
    return *database_;
}

void Lode_Exchange::cmd_Close_Click() {
    status_ = true;
    Close(true);
}

bool Lode_Exchange::Query_Close() {
    if (handling_ || syncing_) return false;
    // Drops the staged rows without calling Close_Window, as the true returned below already lets
    // the close go on.
    Close(false);
    return true;
}

void Lode_Exchange::Close(bool exit) {
    try {
        Discard_Staged_Rows();
    } catch (const std::exception& e) {
        Log_Error(e, Unload_Routine);
    }
    if (exit) view_.Close_Window();
}

}  // namespace tb
