#pragma once
// The exchange with the Palm OS scanner, step by step: what the exchange
// window does with each HotSync notice of the handheld-forms control. No
// widgets: the window hands in its control and a view, and forwards the
// control's event, its Exit button and its closing.
//
// During one HotSync of the application "HNZ7" the six handheld tables are
// received one by one, each imported into Scanner_Data and emptied, the
// staged rows are posted, the item list is refilled from Inventory, and the
// seven exchange files are sent back; the window then closes itself. In
// upload mode only the item list is refilled and sent.
//
// Rows staged by an exchange that did not finish are removed when the next
// HotSync starts and whenever the window closes, so an abandoned exchange,
// whose handheld tables stay where they were, is never posted twice.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "collection/Exchange_Files.h"
#include "db/Database.h"
#include "forms/Timer.h"
#include "lodecontrol/ILodeControl.h"

namespace tb {

enum class Status_Colour { Black, Red };

// The window's side: StatusPane, the Exit button, the window itself.
class Lode_Exchange_View {
public:
    virtual ~Lode_Exchange_View() = default;
    virtual void Show_Status(const QString& text) = 0;
    virtual void Set_Status_Colour(Status_Colour colour) = 0;
    virtual void Hide_Exit() = 0;
    // Ends the modal window (its owner deletes it after exec() returned).
    virtual void Close_Window() = 0;
    virtual void Repaint() = 0;
};

class Lode_Exchange {
public:
    // The creator of the scanner application and the device-database
    // plug-in named in every request.
    static constexpr char Creator[] = "HNZ7";
    static constexpr char Plugin[] = "PdbBridge.dll";
    // At most this many items fit the handheld's item list.
    static constexpr std::int64_t Max_Catalogue = 65535;
    // Without a notice for this long, the running HotSync is taken as gone
    // and the window may be closed again.
    static constexpr int Watchdog_Ms = 120000;

    // `control` and `view` must outlive the object.
    Lode_Exchange(lodecontrol::ILodeControl& control, Lode_Exchange_View& view);
    // Removes the rows the open exchange staged (errors go to Log_Error).
    ~Lode_Exchange();
    Lode_Exchange(const Lode_Exchange&) = delete;
    Lode_Exchange& operator=(const Lode_Exchange&) = delete;

    // True: upload mode (refill and send the item list only).
    void Set_Upload_Flag(bool upload) { upload_ = upload; }
    // The stock database whose Scanner_Data receives the imports.
    void Set_Database(std::shared_ptr<db::Database> database) { database_ = std::move(database); }
    // Posts the staged rows after the last import (the synchronisation
    // window's posting of every kind but the compare rows).
    void Set_Posting(std::function<void()> post) { post_ = std::move(post); }
    // True when the window was left with Exit, false after a completed
    // exchange or while open.
    bool Status() const { return status_; }

    // The window's load: step 1 and the control listening.
    // Errors go to Log_Error under "Load_Frm_Lode_Forms".
    void Form_Load();
    // The control's event. Errors go to Log_Error under "HotSyncStatus" and
    // end the handler; nothing is thrown.
    void HotSyncStatus(std::int32_t code, std::int32_t result);
    // The Exit button: Status true, the staged rows removed, the window
    // closed.
    void cmd_Close_Click();
    // Whether the window may close by its close box or Escape now: not while
    // a handler runs, nor from the start of a HotSync of "HNZ7" to its end
    // (unless no notice came for Watchdog_Ms). When it may, the rows the
    // open exchange staged are removed first.
    bool Query_Close();

    std::int32_t Exchange_Step() const { return step_; }
    bool Handler_Running() const { return handling_; }
    bool HotSync_Running() const { return syncing_; }
    // The Scanner_Data_IDs staged by the open exchange and not posted yet.
    const std::vector<std::int64_t>& Staged_Rows() const { return staged_; }

private:
    void Handle(std::int32_t code, std::int32_t result);
    void Step(std::int32_t step);
    void Import(Exchange_File file, bool empty);
    void Refill();
    void Check_Catalogue_Size();
    void Request(bool send, Exchange_File file);
    void Discard_Staged_Rows();
    db::Database& Database();
    void Close(bool exit);

    lodecontrol::ILodeControl& control_;
    Lode_Exchange_View& view_;
    std::shared_ptr<db::Database> database_;
    std::function<void()> post_;
    bool upload_ = false;
    bool status_ = false;
    std::int32_t step_ = 1;
    std::vector<std::int64_t> staged_;
    bool handling_ = false;
    bool syncing_ = false;
    forms::Timer watchdog_;
};

}  // namespace tb
