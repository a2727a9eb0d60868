#pragma once
// The seam between the synchronisation window and the exchange with the
// Palm OS scanner: for "Symbol Palm" the window hands the exchange window
// itself, the stock database, the upload flag and its posting, and the
// exchange window runs modally until it closes.

#include <QWidget>
#include <functional>
#include <memory>

#include "db/Database.h"

namespace tb {

struct Palm_Exchange_Request {
    QWidget* sync_window = nullptr;           // Set_Frm_Main
    std::shared_ptr<db::Database> database;   // Set_Database: Master_DB()
    bool upload = false;                      // Set_Upload_Flag: send the item list only
    std::function<void()> post;               // after the last import: the window's Process_Post(false)
};

// How a synchronisation window runs the exchange; tests give their own.
using Palm_Exchange_Runner = std::function<void(const Palm_Exchange_Request&)>;

// The program's exchange: opens the exchange window (Frm_Lode_Forms) with
// the request through forms::runModal and returns once it closed and was
// released. Errors pass to the caller.
void Run_Palm_Exchange(const Palm_Exchange_Request& request);

}  // namespace tb
