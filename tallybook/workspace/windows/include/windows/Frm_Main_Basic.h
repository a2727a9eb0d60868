// The main window: seven pages with search boxes, quantity boxes, buttons
// and grids, the three timers, the menu bar and the picture buttons. The
// pages' logic lives in Main_Pages and Data_Set_Queries; this class reads
// its controls, calls that logic and shows the result. Controls carry the
// names the rest of the workspace uses as objectNames ("_N" for members of a
// control array), so tests and other windows find them with findChild.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QSize>
#include <array>
#include <cstdint>

#include "forms/Timer.h"
#include "windows/Data_Set_Queries.h"
#include "windows/Data_Set_Model.h"
#include "windows/Main_Commands.h"
#include "windows/Main_Pages.h"
#include "windows/Main_Window_Hooks.h"
#include "windows/Window_Factory.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QAction;
class QModelIndex;

namespace tb {

// What the main window calls outside itself; null members take the
// program's defaults (Default_Window_Factory and do-nothing actions). The
// objects must outlive the window.
struct Main_Window_Hooks {
    Window_Factory* factory = nullptr;
    Page_Actions* pages = nullptr;
    Compare_Actions* compare = nullptr;
    Label_Actions* labels = nullptr;
    Editor_Actions* editor = nullptr;
};

class Frm_Main_Basic : public QMainWindow {
    Q_OBJECT
public:
    using Hooks = Main_Window_Hooks;

    static constexpr int Design_Width = 820;
    static constexpr int Design_Height = 600;

    explicit Frm_Main_Basic(Hooks hooks = Hooks(), QWidget* parent = nullptr);
    ~Frm_Main_Basic() override;

    // Loading: opens the stock database, sets the sort states, fills the
    // grids and the quantity boxes. Each step ignores its own errors.
    void Form_Load();
    void Form_Activate();

    // --- pages ---
    Page Current_Page() const;
    void Set_Search_Focus();
    void Update_Screen_Display();
    void Update_History_DataSet();
    void Update_Inventory_Data_Set();
    void Update_Compare_DataSet();
    void Update_Comparison_Menu();
    void Select_Tab_Page();
    void Suspend_Timers();
    void Command_Center_Click(int index);
    void SSTab_Command_Click(int previous);
    void Option1_Click(int index);
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Start_Timer2();
    void Start_Timer3();

    // --- grid events ---
    // A click on a header of a grid of the family: sorts by that column
    // (Sort_By_Header) and requeries the family's data set; nothing for
    // column 0 of the Inventory grid. Touches no timer.
    void Header_Click(Grid_Family family, int column);
    // The Inventory grid's row button on column 0 (the item editor on the
    // row's item) or 5 (the label prompt for it), and its double-click (the
    // editor). The clicked row becomes current first. Other columns do
    // nothing.
    void TDB_Inventory_ButtonClick(const QModelIndex& index);
    void TDB_Inventory_DblClick(const QModelIndex& index);
    // The row button of a page's history grid: the clicked row becomes
    // current; unless its History_ID is below 1, "Are you sure?" under the
    // grid's title (Undo_Of), and on Yes the journal row is undone
    // (UnProcess_This_Item) and the grid requeried. Timer2 starts after.
    void History_Row_Button(Page page, const QModelIndex& index);

    // --- menus and pictures ---
    void Run_Command(const Menu_Command& command);
    void Preferences_Click();
    void Backup_Data_Click();
    void Exit_Click();
    void Print_Barcodes_Click();
    void Barcode_Settings_Click();
    void Report_Full_Inventory_Click();
    void Report_Low_Inventory_Click();
    void Report_Export_Full_File_Click();
    void Report_Export_Quantities_Click();
    void Synchronise_Synch_Mobile_Device_Click();
    void Synchronise_Send_Inventory_Only_Click();
    void About_Click();
    void UsersManual_Click();
    void PrintBarcodeOn_Click();
    void ReportOn_Click();
    void SynchOn_Click();
    // Opens the comparison report options window modally.
    void Show_Report();
    // Shows the picture labels for a hover state.
    void Show_Hover(const Hover_State& state);
    Hover_State Current_Hover() const;

    // The Comparison submenu's enabled state (read by the report launcher).
    bool Comparison_Enabled() const;
    void Set_Comparison_Enabled(bool enabled);

    // The main window's shut-down: stops the timers and trims History, once
    // per process; errors are ignored.
    void Exit_Application();

    // --- state shared with the page actions ---
    // Keys are 64-bit wherever the program holds them: the engine numbers
    // them without a bound, and an imported key may pass 2^31.
    int64_t Jump_To_Record_ID = -1;   // -1: no item to move to
    int64_t Last_Added_ID = 0;
    Grid_Sort_State Inventory_Sort{false, "Description", "Description"};
    Grid_Sort_State Compare_Sort{false, "Description", "Description"};
    Grid_Sort_State History_Sort{true, "Time_Stamp", "Time_Stamp"};

    Data_Set_Model* DB_Inventory() const { return db_inventory_; }
    Data_Set_Model* DB_History() const { return db_history_; }
    Data_Set_Model* DB_Scanner() const { return db_scanner_; }
    forms::Timer* Timer1() const { return timer1_; }
    forms::Timer* Timer2() const { return timer2_; }
    forms::Timer* Timer3() const { return timer3_; }
    QTabWidget* SSTab_Command() const { return tabs_; }
    QLineEdit* Search_Box(Page page) const;
    QComboBox* Quantity_Box(Page page) const;
    QGroupBox* Grid_Frame(Page page) const;
    QTableView* Grid(Page page) const;
    QPushButton* Command_Center(int index) const { return command_center_.at(static_cast<size_t>(index)); }
    QRadioButton* Option1(int index) const { return option1_.at(static_cast<size_t>(index)); }
    QLabel* Lb_Scanned(int index) const { return lb_scanned_.at(static_cast<size_t>(index)); }
    QLabel* Lbl_Search_By() const { return lbl_search_by_; }
    // The Inventory page's checked Search By option.
    Search_Column Inventory_Search_Column() const;
    // Switches to the page with this caption (runs its page entry when it
    // is not already showing); false when no page has it.
    bool Show_Page(Page page);
    const Hooks& hooks() const { return hooks_; }
    // The size stored by Form_Load.
    QSize Design_Size() const { return design_size_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Dynamic property holding a widget's design caption: pages and buttons
    // are recognised by it, never by their shown text (a desktop theme may
    // add '&').
    static constexpr const char* kDesignCaption = "design_caption";
    static QString design_caption(const QObject* o);
    // A picture of the windows' resources (":/mainwin/<name>").
    static QPixmap picture(const char* name);

    void build_menus();
    QWidget* build_page(const Page_Info& info);
    void build_pictures(QWidget* strip);
    QTableView* make_grid(Data_Set_Model* model, const char* name, QWidget* parent);
    // Connects a page's grid to its header clicks, row buttons and
    // double-click.
    void wire_grid(QTableView* view, Page page);
    // The Inventory grid's editor call for a row.
    void Edit_Inventory_Row(int row);
    void snap_back();
    Grid_Sort_State& sort_of(Page page);

    Hooks hooks_;
    QTabWidget* tabs_ = nullptr;
    forms::Timer* timer1_ = nullptr;
    forms::Timer* timer2_ = nullptr;
    forms::Timer* timer3_ = nullptr;
    Data_Set_Model* db_inventory_ = nullptr;
    Data_Set_Model* db_history_ = nullptr;
    Data_Set_Model* db_scanner_ = nullptr;
    std::array<QPushButton*, 14> command_center_{};
    std::array<QRadioButton*, 6> option1_{};
    std::array<QLabel*, 3> lb_scanned_{};
    std::array<QLabel*, 3> pictures_off_{};
    std::array<QLabel*, 3> pictures_on_{};
    QLabel* lbl_search_by_ = nullptr;
    QTableView* inventory_grid_ = nullptr;
    QLabel* image1_ = nullptr;
    QMenu* comparison_menu_ = nullptr;
    QSize design_size_{Design_Width, Design_Height};
    bool loaded_ = false;
    bool shown_once_ = false;
    bool snap_pending_ = false;
    bool exit_done_ = false;   // the main window is built once per run
    QSize refused_size_;
    int refusals_ = 0;
};

}  // namespace tb
