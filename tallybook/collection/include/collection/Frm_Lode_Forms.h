#pragma once
// Frm_Lode_Forms: the window that must be open while the Palm OS scanner
// synchronises. It hosts the handheld-forms control (LodeForms) and hands
// its notices to the exchange (collection/Lode_Exchange.h); the window only
// shows what the exchange tells it.
//
// Opened modally with forms::runModal after its setters; it closes itself
// after a completed exchange (or by Exit). Delete it only after the modal
// run returned. The close box and Escape are refused while a notice is being
// handled and while a HotSync of the scanner runs.

#include <QDialog>
#include <functional>
#include <memory>

#include "collection/Lode_Exchange.h"
#include "db/Database.h"
#include "lodecontrol/ILodeControl.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tb {

class Frm_Lode_Forms final : public QDialog, private Lode_Exchange_View {
    Q_OBJECT
public:
    // With the real control (listening to the HotSync of this user).
    explicit Frm_Lode_Forms(QWidget* parent = nullptr);
    // With the given control (tests).
    explicit Frm_Lode_Forms(std::unique_ptr<lodecontrol::ILodeControl> control, QWidget* parent = nullptr);
    ~Frm_Lode_Forms() override;

    void Set_Upload_Flag(bool upload) { exchange_.Set_Upload_Flag(upload); }
    void Set_Database(std::shared_ptr<db::Database> database) { exchange_.Set_Database(std::move(database)); }
    // Stores the calling synchronisation window; reading it back gives
    // nullptr, as it always has.
    void Set_Frm_Main(QWidget* window) { frm_Main_ = window; }
    QWidget* Frm_Main() const { return nullptr; }
    // What posts the staged rows after the last import.
    void Set_Posting(std::function<void()> post) { exchange_.Set_Posting(std::move(post)); }
    bool Status() const { return exchange_.Status(); }

    const Lode_Exchange& Exchange() const { return exchange_; }

    // Escape and the close box: refused while the exchange says so.
    void reject() override;
    // Closing stops the control listening: notices after it (the end of the
    // HotSync that closed the window) find no listener. Use a new window for
    // the next exchange.
    void done(int result) override;

private:
    void Show_Status(const QString& text) override;
    void Set_Status_Colour(Status_Colour colour) override;
    void Hide_Exit() override;
    void Close_Window() override;
    void Repaint() override;

    std::unique_ptr<lodecontrol::ILodeControl> LodeForms;
    Lode_Exchange exchange_;
    QWidget* frm_Main_ = nullptr;
    QLineEdit* StatusPane = nullptr;
    QPushButton* cmd_Close = nullptr;
};

}  // namespace tb
