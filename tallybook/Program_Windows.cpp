/*
 * Adapts concrete dialogs to the abstract window interfaces the main window works with. For
 * preferences, backup and CSV export, a local class builds the dialog in its constructor, forwards
 * calls to it and deletes it in its destructor, so the dialog lives as long as the returned
 * object. The report, comparison and synchronisation windows come from their own Make_ functions,
 * and the editor and about windows from the default factory.
 */
#include "Program_Windows.h"

#include <stdexcept>

#include "collection/Frm_Sync_Mobile_Device.h"
#include "forms/Prompts.h"
#include "report_windows/Report_Windows.h"
#include "reports/Frm_Backup.h"
#include "reports/Frm_Export_CSV.h"
#include "reports/Label_Database.h"
#include "reports/Label_Printing.h"
#include "windows/Frm_Main_Basic.h"
#include "windows/Frm_Preferences.h"

namespace tb {

std::unique_ptr<Preferences_Window> Program_Window_Factory::Frm_Preferences(QWidget* parent) {
    class Window final : public Preferences_Window {
    public:
        // The tb:: prefix is needed: inside this member function the plain name Frm_Preferences
        // finds the factory method, not the dialog class.
        explicit Window(QWidget* parent)
            : dialog_(new tb::Frm_Preferences(
                  [] {
                      // Built afresh at each call of the lambda, in the order Label_Templates()
                      // gives; with no templates the list is empty.
                      QStringList entries;
                      for (const Label_Template& t : Label_Templates()) entries << t.entry;
                      return entries;
                  },
                  parent)) {}
        ~Window() override { delete dialog_; }
        int exec() override { return forms::runModal(*dialog_); }
        // The dialog exists from construction on, so a page can be chosen before exec() shows it.
        void Select_Page(int index) override { dialog_->Select_Page(index); }

    private:
        tb::Frm_Preferences* dialog_;
    };
    return std::make_unique<Window>(parent);
}

std::unique_ptr<Backup_Window> Program_Window_Factory::Frm_Backup(QWidget* parent) {
    class Window final : public Backup_Window {
    public:
        explicit Window(QWidget* parent) : dialog_(new tb::Frm_Backup(parent)) {}
        ~Window() override { delete dialog_; }
        int exec() override { return forms::runModal(*dialog_); }

    private:
        tb::Frm_Backup* dialog_;
    };
    return std::make_unique<Window>(parent);
}

std::unique_ptr<Report_Options_Window> Program_Window_Factory::Frm_Report_Options(QWidget* parent) {
    return Make_Frm_Report_Options(parent);
}

std::unique_ptr<Reports_Window> Program_Window_Factory::Frm_Reports(QWidget* parent) {
    // The launcher reads the main window's Comparison menu and hands on to it.
    auto* main = qobject_cast<Frm_Main_Basic*>(parent);
    // The cast gives null both for a null parent and for a widget of another class, and
    // Make_Frm_Reports takes a reference, so either case must stop here.
    if (!main) throw std::logic_error("The report launcher opens from the main window only.");
    return Make_Frm_Reports(*main);
}

std::unique_ptr<Comparison_Report_Options_Window> Program_Window_Factory::Frm_Comparison_Report_Options(
    QWidget* parent) {
    return Make_Frm_Comparison_Report_Options(parent);
}

std::unique_ptr<Export_CSV_Window> Program_Window_Factory::Frm_Export_CSV(QWidget* parent) {
    class Window final : public Export_CSV_Window {
    public:
        explicit Window(QWidget* parent) : dialog_(new tb::Frm_Export_CSV(parent)) {}
        ~Window() override { delete dialog_; }
        int exec() override { return forms::runModal(*dialog_); }
        // Caption and mode go straight to the dialog that exec() later runs, so set them first.
        void Set_Caption(const QString& caption) override { dialog_->Set_Caption(caption); }
        void Set_Export_Mode(int mode) override { dialog_->Set_Export_Mode(mode); }

    private:
        tb::Frm_Export_CSV* dialog_;
    };
    return std::make_unique<Window>(parent);
}

std::unique_ptr<Sync_Mobile_Device_Window> Program_Window_Factory::Frm_Sync_Mobile_Device(QWidget* parent) {
    // Yes at its label question prints every active item's BarcodeQty labels,
    // as the main window's label printing does in that mode.
    tb::Frm_Sync_Mobile_Device::Actions actions;
    // Captures nothing, so the window can keep it after this function returns. Palm_Exchange stays
    // empty, which selects Run_Palm_Exchange.
    actions.Print_New_Item_Labels = [] { Print_Barcodes_1(QStringLiteral("0"), 0, Label_Mode::All_Barcode_Qty); };
    return Make_Frm_Sync_Mobile_Device(parent, std::move(actions));
}

std::unique_ptr<Editor_Window> Program_Window_Factory::Frm_Editor(QWidget* parent) {
    return Default_Window_Factory().Frm_Editor(parent);
}

std::unique_ptr<About_Window> Program_Window_Factory::frm_About(QWidget* parent) {
    return Default_Window_Factory().frm_About(parent);
}

}  // namespace tb
