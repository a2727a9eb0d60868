/*
 * Runs the synchronisation window: its Start button reads the scanner or uploads the catalogue, by
 * Upload_Mode and the scanner type set in Common(). The work runs on the window's own thread and
 * yields at each status update, which is how a click on Abort gets through; that click only sets
 * Common().Abort_Process, and the steps test the flag between them. A Run_Guard holds the buttons
 * in their running state and keeps the window from closing until the run has ended. The window is
 * also the host that the read-out, the posting and the upload report to.
 */
#include "collection/Frm_Sync_Mobile_Device.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "collection/Cradle_Port.h"
#include "collection/Scanner_Readout.h"
#include "collection/Scanner_Upload.h"
#include "collection/cls_Serial_IR.h"
#include "forms/Desktop.h"
#include "forms/Prompts.h"
#include "stock/Common.h"
#include "stock/Log_Error.h"
#include "stock/Staged_Posting.h"
#include "stock/Stock_Codes.h"

namespace tb {

namespace {

// Command_Center_Click chooses its action by comparing the button's text with these captions, so
// the caption is the button's state and must be set from these constants.
const QString Start_Caption = QStringLiteral("&Start");
const QString Abort_Caption = QStringLiteral("&Abort");
const QString Exit_Caption = QStringLiteral("E&xit");
const QString Waiting_Text = QStringLiteral("Waiting User Command");
// These two are compared with Common().Scanner character by character; with another value there,
// neither a read nor an upload starts.
const QString IR_Scanner = QStringLiteral("Norvik Kv20");
const QString Palm_Scanner = QStringLiteral("Symbol Palm");
constexpr int Progress_Steps = 1000;  // the bar holds tenths of a percent

}  // namespace

// The run state of the buttons, put back on every way out of a run.
class Frm_Sync_Mobile_Device::Run_Guard {
public:
    explicit Run_Guard(Frm_Sync_Mobile_Device& window) : w_(window) {
        // While this is set, reject and closeEvent refuse, so the window cannot close under a run
        // that still uses it.
        w_.running_ = true;
        // The same button now aborts: a click on it during a yield finds this caption.
        w_.Command_Center[0]->setText(Abort_Caption);
        w_.Command_Center[1]->setEnabled(false);
    }
    ~Run_Guard() {
        w_.Command_Center[1]->setEnabled(true);
        w_.Command_Center[0]->setText(Start_Caption);
        w_.running_ = false;
        // Drops a wait pointer that a step ended by an error may have left behind.
        forms::desktop().setBusyCursor(false);
    }
    Run_Guard(const Run_Guard&) = delete;
    Run_Guard& operator=(const Run_Guard&) = delete;

private:
    Frm_Sync_Mobile_Device& w_;
};

Frm_Sync_Mobile_Device::Frm_Sync_Mobile_Device(QWidget* parent, Actions actions)
    : QDialog(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("Frm_Sync_Mobile_Device"));
    setWindowTitle(QStringLiteral("Device Synchronization"));
    auto* layout = new QVBoxLayout(this);

    lb_Message = new QLabel(this);
    lb_Message->setObjectName(QStringLiteral("lb_Message"));
    layout->addWidget(lb_Message);

    Frame3 = new QGroupBox(QStringLiteral("Master Process List"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* boxes = new QVBoxLayout(Frame3);
    // The index of a box is its file type code, so box i answers for kind i in Process_Item_Ticked
    // and Process_Item_Caption.
    for (int i = 0; i < static_cast<int>(Chk_Process_Items.size()); ++i) {
        QCheckBox* box = new QCheckBox(File_Type_Caption(i), Frame3);
        box->setObjectName(QStringLiteral("Chk_Process_Items_%1").arg(i));
        box->setChecked(true);
        boxes->addWidget(box);
        Chk_Process_Items[static_cast<std::size_t>(i)] = box;
    }
    layout->addWidget(Frame3);

    lbl_Status_Header = new QLabel(QStringLiteral("Status"), this);
    lbl_Status_Header->setObjectName(QStringLiteral("lbl_Status_Header"));
    layout->addWidget(lbl_Status_Header);
    lbl_Status = new QLabel(Waiting_Text, this);
    lbl_Status->setObjectName(QStringLiteral("lbl_Status"));
    // Room for three lines, as the upload's status has ("Sending Items", the record count, the
    // free memory), so the layout does not jump between texts.
    lbl_Status->setMinimumHeight(3 * lbl_Status->fontMetrics().lineSpacing());
    lbl_Status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(lbl_Status);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, Progress_Steps);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    layout->addWidget(ProgressBar);

    auto* buttons = new QHBoxLayout;
    const QString captions[] = {Start_Caption, Exit_Caption};
    // Button 0 is Start, or Abort during a run; button 1 is Exit. Run_Guard relies on this order.
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("Command_Center_%1").arg(i));
        // A scanner's Enter must not press a button the user did not choose.
        button->setAutoDefault(false);
        button->setDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { Command_Center_Click(i); });
        buttons->addWidget(button);
        Command_Center[static_cast<std::size_t>(i)] = button;
    }
    layout->addLayout(buttons);
}

Frm_Sync_Mobile_Device::~Frm_Sync_Mobile_Device() = default;

void Frm_Sync_Mobile_Device::showEvent(QShowEvent* event) {
    // The mode can be set after construction, so the heading waits for the first show; later shows
    // leave it alone.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void Frm_Sync_Mobile_Device::Form_Load() {
    lb_Message->setText(Upload_Mode ? QStringLiteral("Upload Inventory") : QStringLiteral("Read Scanner"));
}

// Escape comes through here and has no effect during a run.
void Frm_Sync_Mobile_Device::reject() {
    if (running_) return;
    QDialog::reject();
}

void Frm_Sync_Mobile_Device::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Frm_Sync_Mobile_Device::Process_Post(bool& Include_Compare) { tb::Process_Post(*this, Include_Compare); }

void Frm_Sync_Mobile_Device::Process_Post_Individial_Item(std::int16_t& kind, db::Database& database) {
    tb::Process_Post_Individial_Item(*this, kind, database);
}

void Frm_Sync_Mobile_Device::Display_Status_Message(const QString& text) {
    lbl_Status->setText(text);
    // Gives the new text a chance to be painted and lets a waiting Abort click in, so
    // Abort_Process may have changed when this returns.
    forms::yield();
}

void Frm_Sync_Mobile_Device::Update_Status(const QString& text, std::int32_t current, std::int32_t total) {
    // Record 3 of 8 gives 37.5 percent, which the bar shows as step 375 of 1000. A total below 1
    // gives 0 and is never divided by.
    progress_ = total >= 1 && current > 0 ? static_cast<float>(current) / static_cast<float>(total) * 100.0f : 0.0f;
    if (text.isEmpty()) progress_ = 0;
    ProgressBar->setValue(static_cast<int>(std::lround(progress_ * 10.0f)));
    ProgressBar->setVisible(!text.isEmpty());
    Display_Status_Message(text);
}

bool Frm_Sync_Mobile_Device::Process_Item_Ticked(int kind) const {
    // A kind without a box counts as not ticked instead of reading past the array.
    return kind >= 0 && kind < static_cast<int>(Chk_Process_Items.size()) &&
           Chk_Process_Items[static_cast<std::size_t>(kind)]->isChecked();
}

QString Frm_Sync_Mobile_Device::Process_Item_Caption(int kind) const {
    if (kind < 0 || kind >= static_cast<int>(Chk_Process_Items.size())) return {};
    return Chk_Process_Items[static_cast<std::size_t>(kind)]->text();
}

bool Frm_Sync_Mobile_Device::Open_Comm_Port() {
    return Open_Cradle_Port([this](const QString& text) { Display_Status_Message(text); });
}

void Frm_Sync_Mobile_Device::Close_Comm_Port() { Close_Cradle_Port(); }

void Frm_Sync_Mobile_Device::Command_Center_Click(int index) {
    try {
        // An index without a button makes at() throw, and the handler below logs it.
        const QString caption = Command_Center.at(static_cast<std::size_t>(index))->text();
        if (caption == Exit_Caption) {
            // Calls the base class and so passes by the running_ test; that is sound because Exit
            // is disabled for as long as running_ is set.
            QDialog::reject();
        } else if (caption == Abort_Caption) {
            // A click during one of the run's yields: the run sees the flag.
            Common().Abort_Process = true;
            Display_Status_Message(QStringLiteral("Aborting..."));
        } else if (caption == Start_Caption) {
            {
                // The inner block ends the guard before the window closes, so captions and
                // running_ are restored by the time accept is called.
                const Run_Guard guard(*this);
                if (Upload_Mode) Start_Upload_Process();
                else Start_Read_Process();
                // Asked after an aborted run too, since new items may be waiting for labels all
                // the same.
                Ask_New_Item_Labels();
            }
            // After an abort the window stays open for another start; a run that went through
            // closes it as accepted.
            if (Common().Abort_Process) Display_Status_Message(Waiting_Text);
            else accept();
        }
    } catch (const std::exception& e) {
        // The guard has already restored the buttons while the error travelled up, so the window
        // stays open and usable.
        Log_Error(e, QStringLiteral("Frm_Sync_Mobile_Device_Command_Center_Click"));
    }
}

void Frm_Sync_Mobile_Device::Start_Upload_Process() {
    const QString& scanner = Common().Scanner;
    // Passing true makes the upload a run of its own, which opens the port, leaves sync mode and
    // closes the port itself.
    if (scanner == IR_Scanner) Update_Inventory(*this, true);
    else if (scanner == Palm_Scanner) Sync_With_Palm_Device(true);
}

void Frm_Sync_Mobile_Device::Start_Read_Process() { Read_By_Scanner_Type(); }

void Frm_Sync_Mobile_Device::Read_By_Scanner_Type() {
    const QString& scanner = Common().Scanner;
    if (scanner == IR_Scanner) Read_IR_Scanner();
    else if (scanner == Palm_Scanner) Sync_With_Palm_Device(false);
}

void Frm_Sync_Mobile_Device::Sync_With_Palm_Device(bool upload) {
    // An Abort left over from an infrared run must not skip this posting.
    Common().Abort_Process = false;
    Palm_Exchange_Request request;
    request.sync_window = this;
    request.database = Master_DB();
    request.upload = upload;
    // The posting is handed over as a callback, so the exchange decides when it runs. It uses this
    // window, which therefore has to outlive the exchange.
    request.post = [this] {
        bool include_compare = false;
        Process_Post(include_compare);
    };
    // An exchange supplied by the window's creator takes precedence; Run_Palm_Exchange is used
    // when there is none.
    if (actions_.Palm_Exchange) actions_.Palm_Exchange(request);
    else Run_Palm_Exchange(request);
    if (Common().Abort_Process) Display_Status_Message(Waiting_Text);
}

// Reads the scanner, posts what was read and then sends the catalogue back, all over one opening
// of the port. Each step is skipped once Abort_Process is set, while leaving sync mode and closing
// the port follow an abort as well.
void Frm_Sync_Mobile_Device::Read_IR_Scanner() {
    Common_State& common = Common();
    common.Abort_Process = false;
    // Open_Comm_Port has already told the user about the failure, and there is no open port to
    // close.
    if (!Open_Comm_Port()) return;
    Display_Status_Message(QStringLiteral("Ready Scanner"));
    // Cancel counts as an abort, so the steps are skipped but the port opened above is still
    // closed.
    if (forms::message(Get_Cradle_Instructions(), common.App_Title, forms::Buttons::OkCancel, forms::Answer::Ok,
                       forms::Icon::None) != forms::Answer::Ok)
        common.Abort_Process = true;
    if (!common.Abort_Process) {
        // Passing false leaves out the closing result text, because posting and upload follow at
        // once.
        Save_Record(*this, false);
        if (!common.Abort_Process) {
            bool include_compare = false;
            Process_Post(include_compare);
        }
        // The flag must be tested before this call, because the upload clears it on entry. Passing
        // false makes it use the port already open and leave the closing to this method.
        if (!common.Abort_Process) Update_Inventory(*this, false);
    }
    if (common.Abort_Process) Display_Status_Message(Waiting_Text);
    {
        // The read-out and the upload use protocol objects of their own, so the leave-sync command
        // gets a fresh one. It has to go out before the port is closed, and its result is not
        // looked at.
        cls_Serial_IR ir(link_);
        ir.Exit_Sync_Mode();
    }
    Close_Comm_Port();
}

void Frm_Sync_Mobile_Device::Ask_New_Item_Labels() {
    // The setting is tested before the database is asked, and the user is asked only when labels
    // are really waiting.
    if (!Common().Print_On_Scan) return;
    if (!Labels_Waiting(*Master_DB())) return;
    if (forms::message(QStringLiteral("Print barcode labels for new items?"), QStringLiteral("Print Labels"),
                       forms::Buttons::YesNo, forms::Answer::Yes, forms::Icon::None) != forms::Answer::Yes)
        return;
    // Without a print action from the window's creator, a Yes prints nothing.
    if (actions_.Print_New_Item_Labels) actions_.Print_New_Item_Labels();
}

namespace {

// Hides the dialog behind the small interface its callers know, and deletes it together with
// itself.
class Sync_Window final : public Sync_Mobile_Device_Window {
public:
    Sync_Window(QWidget* parent, Frm_Sync_Mobile_Device::Actions actions)
        : dialog_(new Frm_Sync_Mobile_Device(parent, std::move(actions))) {}
    ~Sync_Window() override { delete dialog_; }
    Sync_Window(const Sync_Window&) = delete;
    Sync_Window& operator=(const Sync_Window&) = delete;

    void Set_Process_Mode(bool upload_only) override { dialog_->Set_Process_Mode(upload_only); }
    int exec() override { return forms::runModal(*dialog_); }

private:
    Frm_Sync_Mobile_Device* dialog_;
};

}  // namespace

// The caller owns the result. It sets the mode before exec, because the heading is written when
// the window is first shown.
std::unique_ptr<Sync_Mobile_Device_Window> Make_Frm_Sync_Mobile_Device(QWidget* parent,
                                                                       Frm_Sync_Mobile_Device::Actions actions) {
    return std::make_unique<Sync_Window>(parent, std::move(actions));
}

}  // namespace tb
