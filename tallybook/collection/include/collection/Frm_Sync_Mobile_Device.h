#pragma once
// Frm_Sync_Mobile_Device ("Device Synchronization"): the window from which
// the user synchronises the scanner chosen in the Scanner preference. Its
// Start button runs, for "Norvik Kv20", the infrared read run (read the
// scanner, post what it held, send it the catalogue) or, in upload mode, the
// catalogue upload alone; for "Symbol Palm" the exchange window
// (collection/Palm_Exchange.h). After either road it offers to print the
// labels of items added by the synchronisation. It also carries the posting
// of staged scans (Process_Post) for both roads.
//
// The window is thin: the work is in Scanner_Readout.h, Process_Post.h,
// Scanner_Upload.h and Cradle_Port.h, which see it as their Sync_Host.
//
// While a run is under way the Start button reads "&Abort" (a click during
// one of the run's yields sets Abort_Process), Exit is disabled, and Escape
// and the close box are ignored; idle, they act as Exit. A run that ends
// without Abort_Process closes the window; otherwise it stays open with
// "Waiting User Command". Errors of a run go to Log_Error
// ("Frm_Sync_Mobile_Device_Command_Center_Click"); the buttons come back
// whatever happened, and an open port stays open for the next run.

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "collection/Cipher_Link.h"
#include "collection/Palm_Exchange.h"
#include "collection/Sync_Host.h"
#include "db/Database.h"
#include "windows/Window_Factory.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tb {

class Frm_Sync_Mobile_Device final : public QDialog, public Sync_Host {
public:
    // What the window calls outside the collection.
    struct Actions {
        // Yes at the label question: every active item's BarcodeQty labels.
        // Empty: nothing is printed.
        std::function<void()> Print_New_Item_Labels;
        // The Palm exchange; empty: Run_Palm_Exchange.
        Palm_Exchange_Runner Palm_Exchange;
    };

    explicit Frm_Sync_Mobile_Device(QWidget* parent = nullptr, Actions actions = {});
    ~Frm_Sync_Mobile_Device() override;

    // The posting of staged scans with this window's boxes and status
    // (collection/Process_Post.h).
    void Process_Post(bool& Include_Compare);
    void Process_Post_Individial_Item(std::int16_t& kind, db::Database& database);
    // True: "Send Inventory Only" (upload mode). Call before the window is shown.
    void Set_Process_Mode(bool mode) { Upload_Mode = mode; }
    // The status text, then a yield.
    void Display_Status_Message(const QString& text) override;
    void Update_Status(const QString& text, std::int32_t current, std::int32_t total) override;

    // The button handler: "&Start", "&Abort" or "E&xit" by the pressed
    // button's caption (0 Start/Abort, 1 Exit).
    void Command_Center_Click(int index);

    // The bar's value as a percentage (single precision), for tests.
    float Progress_Percent() const { return progress_; }
    bool Running() const { return running_; }

    // Escape and the close box: ignored during a run, Exit otherwise.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class Run_Guard;

    // Sync_Host
    bool Process_Item_Ticked(int kind) const override;
    QString Process_Item_Caption(int kind) const override;
    bool Open_Comm_Port() override;
    void Close_Comm_Port() override;
    ScannerLink& Scanner_Link() override { return link_; }

    void Form_Load();
    void Start_Upload_Process();
    void Start_Read_Process();
    void Read_By_Scanner_Type();
    void Sync_With_Palm_Device(bool upload);
    void Read_IR_Scanner();
    void Ask_New_Item_Labels();

    Actions actions_;
    CipherLink link_;
    bool Upload_Mode = false;
    bool running_ = false;
    bool loaded_ = false;
    float progress_ = 0;

    QLabel* lb_Message = nullptr;
    QGroupBox* Frame3 = nullptr;
    std::array<QCheckBox*, 6> Chk_Process_Items{};
    QLabel* lbl_Status_Header = nullptr;
    QLabel* lbl_Status = nullptr;
    QProgressBar* ProgressBar = nullptr;
    std::array<QPushButton*, 2> Command_Center{};
};

// The window behind the main window's interface (run with forms::runModal,
// released with the returned object).
std::unique_ptr<Sync_Mobile_Device_Window> Make_Frm_Sync_Mobile_Device(QWidget* parent,
                                                                       Frm_Sync_Mobile_Device::Actions actions);

}  // namespace tb
