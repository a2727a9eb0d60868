// The main window's dispatch: the Command_Center buttons, the menu commands and the picture buttons.
#include "windows/Frm_Main_Basic.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "forms/Prompts.h"
#include "forms/Shell.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"
#include "stock/Stock_Database.h"
#include "windows/Inventory_Search.h"

namespace tb {
namespace {

constexpr const char* kManualFile = "TallybookManual.pdf";
constexpr const char* kReaderAddress = "https://get.adobe.com/reader/";

}  // namespace

void Frm_Main_Basic::Command_Center_Click(int index) {
    Page page = Current_Page();
    QLineEdit* box = Search_Box(page);
    if (!box) return;
    bool blank = tb::trimBlanks(box->text()).isEmpty();
    Dispatch_Plan plan = Plan_Dispatch(design_caption(Command_Center(index)), page, blank);
    for (Dispatch_Step step : plan.steps) {
        switch (step) {
        case Dispatch_Step::Run_Action:
            // The action reports its own errors; the steps after it run anyway.
            Guarded("Command_Center_Click", [this, &plan] {
                Page_Actions& a = *hooks_.pages;
                switch (plan.action) {
                case Page_Action::Find_All_Items: a.Find_All_Items(*this); break;
                case Page_Action::Find_History: a.Find_History(*this); break;
                case Page_Action::Find_Add: a.Find_Add(*this); break;
                case Page_Action::Find_Subtract: a.Find_Subtract(*this); break;
                case Page_Action::Find_Replace: a.Find_Replace(*this); break;
                case Page_Action::Find_Compare: hooks_.compare->Find_Compare(*this); break;
                case Page_Action::Find_AddNew: a.Find_AddNew(*this); break;
                case Page_Action::None: break;
                }
            });
            break;
        case Dispatch_Step::Clear_Search: box->clear(); break;
        case Dispatch_Step::Focus_Search: box->setFocus(); break;
        case Dispatch_Step::Quantity_One:
            if (QComboBox* q = Quantity_Box(page)) q->setEditText(QStringLiteral("1"));
            break;
        case Dispatch_Step::Update_Inventory_Data_Set: Update_Inventory_Data_Set(); break;
        case Dispatch_Step::Update_History_DataSet: Update_History_DataSet(); break;
        case Dispatch_Step::Update_Compare_DataSet: Update_Compare_DataSet(); break;
        case Dispatch_Step::Update_Comparison_Menu: Update_Comparison_Menu(); break;
        }
    }
}

bool Frm_Main_Basic::Comparison_Enabled() const { return comparison_menu_->menuAction()->isEnabled(); }

void Frm_Main_Basic::Set_Comparison_Enabled(bool enabled) { comparison_menu_->menuAction()->setEnabled(enabled); }

void Frm_Main_Basic::Run_Command(const Menu_Command& c) {
    if (c.suspend) Suspend_Timers();
    Window_Factory& f = *hooks_.factory;
    switch (c.window) {
    case Command_Window::Preferences: {
        auto w = f.Frm_Preferences(this);
        if (c.int_argument >= 0) w->Select_Page(c.int_argument);
        w->exec();
        break;
    }
    case Command_Window::Backup: f.Frm_Backup(this)->exec(); break;
    case Command_Window::Report_Options: {
        auto w = f.Frm_Report_Options(this);
        w->Calling_Mode(c.int_argument);
        w->exec();
        break;
    }
    case Command_Window::Reports: f.Frm_Reports(this)->exec(); break;
    case Command_Window::Export_CSV: {
        auto w = f.Frm_Export_CSV(this);
        w->Set_Caption(QString::fromLatin1(c.caption));
        w->Set_Export_Mode(c.int_argument);
        w->exec();
        break;
    }
    case Command_Window::Sync_Mobile_Device: {
        auto w = f.Frm_Sync_Mobile_Device(this);
        w->Set_Process_Mode(c.int_argument != 0);
        w->exec();
        break;
    }
    case Command_Window::About: f.frm_About(this)->exec(); break;
    }
    switch (c.after) {
    case After_Close::Nothing: break;
    case After_Close::Select_Tab_Page: Select_Tab_Page(); break;
    case After_Close::Update_Screen_Display: Update_Screen_Display(); break;
    case After_Close::Synch_Finished:
        try {
            db_inventory_->requery_again();
        } catch (const std::exception& e) {
            Log_Error(e, QStringLiteral("Update_Inventory_Data_Set"));
        }
        Update_Comparison_Menu();
        Update_Screen_Display();
        tabs_->setCurrentIndex(0);
        break;
    }
    if (c.timer2) Start_Timer2();
}

void Frm_Main_Basic::Preferences_Click() { Run_Command(Command_Of(Command::Preferences)); }
void Frm_Main_Basic::Backup_Data_Click() { Run_Command(Command_Of(Command::Backup_Data)); }
void Frm_Main_Basic::Barcode_Settings_Click() { Run_Command(Command_Of(Command::Barcode_Settings)); }
void Frm_Main_Basic::Report_Full_Inventory_Click() { Run_Command(Command_Of(Command::Report_Full_Inventory)); }
void Frm_Main_Basic::Report_Low_Inventory_Click() { Run_Command(Command_Of(Command::Report_Low_Inventory)); }
void Frm_Main_Basic::Report_Export_Full_File_Click() { Run_Command(Command_Of(Command::Report_Export_Full_File)); }
void Frm_Main_Basic::Report_Export_Quantities_Click() {
    Run_Command(Command_Of(Command::Report_Export_Quantities));
}
void Frm_Main_Basic::Synchronise_Synch_Mobile_Device_Click() {
    Run_Command(Command_Of(Command::Synchronise_Synch_Mobile_Device));
}
void Frm_Main_Basic::Synchronise_Send_Inventory_Only_Click() {
    Run_Command(Command_Of(Command::Synchronise_Send_Inventory_Only));
}
void Frm_Main_Basic::About_Click() { Run_Command(Command_Of(Command::About)); }

void Frm_Main_Basic::ReportOn_Click() {
    Run_Command(Command_Of(Command::ReportOn));
    Show_Hover(Hover_After_Click(Current_Hover(), Picture::Report));
}

void Frm_Main_Basic::PrintBarcodeOn_Click() {
    Print_Barcodes_Click();
    Show_Hover(Hover_After_Click(Current_Hover(), Picture::Print_Barcode));
}

void Frm_Main_Basic::SynchOn_Click() {
    Synchronise_Synch_Mobile_Device_Click();
    Show_Hover(Hover_After_Click(Current_Hover(), Picture::Synch));
}

void Frm_Main_Basic::Exit_Click() { close(); }

void Frm_Main_Basic::Print_Barcodes_Click() {
    try {
        const double total = Active_Stock_Quantity(*Master_DB());
        Suspend_Timers();
        forms::Answer a = forms::message(QString::fromStdString(Print_Barcodes_Question(total)),
                                         QStringLiteral("Barcode Printing"), forms::Buttons::YesNo,
                                         forms::Answer::Yes, forms::Icon::None);
        if (a == forms::Answer::Yes && total > 0) hooks_.labels->Print_Barcodes_1(*this, QStringLiteral("0"), 0, 1);
        Start_Timer2();
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Print_Barcodes_Click"));
    }
}

void Frm_Main_Basic::UsersManual_Click() {
    try {
        QString manual = Get_App_Path() + QLatin1String(kManualFile);
        if (forms::shell().hasPdfHandler()) {
            forms::shell().openDocument(manual);
        } else {
            forms::message(QStringLiteral("In order to view the Manual you will need to have Adobe Acrobat installed. "
                                          "This is free and can be found at ") +
                               QLatin1String(kReaderAddress),
                           Common().App_Title, forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::None);
        }
    } catch (const std::exception& e) {
        forms::message(QString::fromUtf8(e.what()), Common().App_Title, forms::Buttons::Ok, forms::Answer::Ok,
                       forms::Icon::None);
    }
}

void Frm_Main_Basic::Show_Report() {
    try {
        hooks_.factory->Frm_Comparison_Report_Options(this)->exec();
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Show_Report"));
    }
}

}  // namespace tb
