#include "windows/Frm_Main_Basic.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "windows/Program_Info.h"
#include "windows/Shell.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "forms/Prompts.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"
#include "stock/Stock_Database.h"

namespace tb {
namespace {

// Dynamic property holding a widget's design caption: pages and buttons are
// recognised by it, never by their shown text (a desktop theme may add '&').
constexpr const char* kDesignCaption = "design_caption";
constexpr const char* kManualFile = "TallybookManual.pdf";
constexpr const char* kReaderAddress = "https://get.adobe.com/reader/";

Page_Actions& default_pages() {
    static Page_Actions a;
    return a;
}
Label_Actions& default_labels() {
    static Label_Actions a;
    return a;
}
Editor_Actions& default_editor() {
    static Editor_Actions a;
    return a;
}

QString design_caption(const QObject* o) { return o->property(kDesignCaption).toString(); }

QPixmap picture(const char* name) { return QPixmap(QStringLiteral(":/mainwin/") + QLatin1String(name)); }

// Changes whenever Master_DB is replaced: Open_DataBase_File announces every
// new Master_DB through the hook installed here.
uint64_t Master_DB_Generation() {
    static uint64_t generation = 0;
    auto& hook = Common().Point_Data_Views;
    if (!hook) hook = [](const QString&) { ++generation; };
    return generation;
}

}  // namespace

void Page_Actions::Update_Compare_DataSet(Frm_Main_Basic& window) {
    try {
        window.DB_Scanner()->requery(Compare_List_Query(window.Compare_Sort));
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Update_Compare_DataSet"));
    }
}

Frm_Main_Basic::Frm_Main_Basic(Hooks hooks, QWidget* parent) : QMainWindow(parent), hooks_(hooks) {
    Load_Pictures();
    if (!hooks_.factory) hooks_.factory = &Default_Window_Factory();
    if (!hooks_.pages) hooks_.pages = &default_pages();
    if (!hooks_.labels) hooks_.labels = &default_labels();
    if (!hooks_.editor) hooks_.editor = &default_editor();
    setObjectName(QStringLiteral("Frm_Main_Basic"));
    setWindowTitle(Common().App_Title);

    Database_Source source{[] { return Common().Master_DB_Handle; }, [] { return Master_DB_Generation(); }};
    db_inventory_ = new Data_Set_Model(Inventory_Data_Set(), source, this);
    db_inventory_->setObjectName(QStringLiteral("DB_Inventory"));
    db_history_ = new Data_Set_Model(History_Data_Set(), source, this);
    db_history_->setObjectName(QStringLiteral("DB_History"));
    db_scanner_ = new Data_Set_Model(Compare_Data_Set(), source, this);
    db_scanner_->setObjectName(QStringLiteral("DB_Scanner"));
    db_inventory_->Set_Barcode_Picture(QIcon(picture("barcode_cell.png")));

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(600);
    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timer2_->setInterval(1000);
    timer3_ = new QTimer(this);
    timer3_->setObjectName(QStringLiteral("Timer3"));
    timer3_->setInterval(4000);
    connect(timer1_, &QTimer::timeout, this, [this] { Guarded("Timer1_Timer", [this] { Timer1_Timer(); }); });
    connect(timer2_, &QTimer::timeout, this, [this] { Guarded("Timer2_Timer", [this] { Timer2_Timer(); }); });
    connect(timer3_, &QTimer::timeout, this, [this] { Guarded("Timer3_Timer", [this] { Timer3_Timer(); }); });

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Main_Background"));
    central->setMouseTracking(true);
    central->installEventFilter(this);
    setCentralWidget(central);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(8, 4, 8, 8);
    outer->setSpacing(4);

    auto* strip = new QWidget(central);
    strip->setObjectName(QStringLiteral("Picture_Strip"));
    strip->setMouseTracking(true);
    strip->installEventFilter(this);
    build_pictures(strip);
    outer->addWidget(strip);

    tabs_ = new QTabWidget(central);
    tabs_->setObjectName(QStringLiteral("SSTab_Command"));
    tabs_->setMouseTracking(true);
    tabs_->installEventFilter(this);
    tabs_->tabBar()->setMouseTracking(true);
    tabs_->tabBar()->installEventFilter(this);
    tabs_->tabBar()->setObjectName(QStringLiteral("SSTab_Command_Bar"));
    for (const Page_Info& info : Pages()) {
        QWidget* page = build_page(info);
        tabs_->addTab(page, QString::fromLatin1(info.caption));
    }
    outer->addWidget(tabs_, 1);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int) {
        if (loaded_) Guarded("SSTab_Command_Click", [this] { SSTab_Command_Click(-1); });
    });

    build_menus();
    resize(Design_Width, Design_Height);
    timer2_->start();   // runs at start: puts the focus into the search box
}

Frm_Main_Basic::~Frm_Main_Basic() = default;

void Frm_Main_Basic::build_pictures(QWidget* strip) {
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    image1_ = new QLabel(strip);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setPixmap(picture("logo.png"));
    image1_->setMouseTracking(true);
    image1_->installEventFilter(this);
    row->addWidget(image1_);
    row->addStretch(1);
    const char* off[3] = {"PrintBarcodeOff", "ReportOff", "SynchOff"};
    const char* on[3] = {"PrintBarcodeOn", "ReportOn", "SynchOn"};
    const char* files_off[3] = {"print_barcode_off.png", "report_off.png", "synch_off.png"};
    const char* files_on[3] = {"print_barcode_on.png", "report_on.png", "synch_on.png"};
    const char* tips[3] = {"Print Barcodes", "Reports", "Synch Mobile Device"};
    for (size_t i = 0; i < 3; ++i) {
        // Each pair shares one place: a cell holding both labels.
        auto* cell = new QWidget(strip);
        auto* stack = new QGridLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        pictures_off_[i] = new QLabel(cell);
        pictures_off_[i]->setObjectName(QLatin1String(off[i]));
        pictures_off_[i]->setPixmap(picture(files_off[i]));
        pictures_off_[i]->setToolTip(QLatin1String(tips[i]));
        pictures_off_[i]->installEventFilter(this);
        pictures_on_[i] = new QLabel(cell);
        pictures_on_[i]->setObjectName(QLatin1String(on[i]));
        pictures_on_[i]->setPixmap(picture(files_on[i]));
        pictures_on_[i]->setToolTip(QLatin1String(tips[i]));
        pictures_on_[i]->setCursor(Qt::PointingHandCursor);
        pictures_on_[i]->installEventFilter(this);
        pictures_on_[i]->hide();
        stack->addWidget(pictures_off_[i], 0, 0);
        stack->addWidget(pictures_on_[i], 0, 0);
        row->addWidget(cell);
    }
}

QTableView* Frm_Main_Basic::make_grid(Data_Set_Model* model, const char* name, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setModel(model);
    view->setSelectionModel(model->selection());
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSortingEnabled(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(20);
    view->verticalHeader()->setFixedWidth(18);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setHighlightSections(false);
    const auto& cols = model->layout().columns;
    for (int c = 0; c < static_cast<int>(cols.size()); ++c)
        view->setColumnWidth(c, cols[static_cast<size_t>(c)].width);
    connect(model, &Data_Set_Model::positioned, view, [view](const QModelIndex& index) {
        if (index.isValid()) view->scrollTo(index, QAbstractItemView::EnsureVisible);
        if (!index.isValid() || index.row() == 0) view->scrollToTop();
    });
    return view;
}

QWidget* Frm_Main_Basic::build_page(const Page_Info& info) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Page_") + QString::fromLatin1(info.caption).replace(' ', '_'));
    page->setProperty(kDesignCaption, QString::fromLatin1(info.caption));
    page->setMouseTracking(true);
    page->installEventFilter(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);

    auto* top = new QHBoxLayout;
    auto* find = new QGroupBox(QString::fromLatin1(info.search_frame), page);
    find->setObjectName(QStringLiteral("Frame_") + QString::fromLatin1(info.search_box));
    auto* grid = new QGridLayout(find);
    auto* search = new QLineEdit(find);
    search->setObjectName(QLatin1String(info.search_box));
    search->installEventFilter(this);
    search->setMinimumWidth(220);

    auto make_button = [&](int index, const char* caption, QWidget* owner) {
        auto* b = new QPushButton(QString::fromLatin1(caption), owner);
        b->setObjectName(QStringLiteral("Command_Center_%1").arg(index));
        b->setProperty(kDesignCaption, QString::fromLatin1(caption));
        b->setAutoDefault(true);   // a focused button takes Enter itself
        b->setMinimumWidth(90);
        connect(b, &QPushButton::clicked, this, [this, index] {
            Guarded("Command_Center_Click", [this, index] { Command_Center_Click(index); });
        });
        command_center_[static_cast<size_t>(index)] = b;
        return b;
    };

    bool search_page = info.page == Page::Inventory || info.page == Page::History;
    if (search_page) {
        QLabel* by = nullptr;
        if (info.page == Page::Inventory) {
            lbl_search_by_ = new QLabel(QStringLiteral("Item Number:"), find);
            lbl_search_by_->setObjectName(QStringLiteral("Lbl_Search_By"));
            by = lbl_search_by_;
        } else {
            by = new QLabel(QStringLiteral("Search For:"), find);
        }
        grid->addWidget(by, 0, 0);
        grid->addWidget(search, 0, 1);
        auto* options = new QGroupBox(QStringLiteral("Search By"), find);
        options->setObjectName(info.page == Page::Inventory ? QStringLiteral("Search_By_Inventory")
                                                             : QStringLiteral("Search_By_History"));
        auto* opt_layout = new QHBoxLayout(options);
        auto* group = new QButtonGroup(this);
        group->setExclusive(true);
        struct Opt { int index; const char* caption; const char* tag; };
        const Opt inventory[3] = {{0, "Item Number", nullptr}, {1, "Vendor", nullptr}, {2, "Description", nullptr}};
        const Opt history[3] = {{3, "Description", "Description"}, {4, "Vendor", "Vendor"},
                                {5, "Item Number", "Item_Number"}};
        const Opt* opts = info.page == Page::Inventory ? inventory : history;
        for (int k = 0; k < 3; ++k) {
            auto* r = new QRadioButton(QString::fromLatin1(opts[k].caption), options);
            r->setObjectName(QStringLiteral("Option1_%1").arg(opts[k].index));
            r->setProperty(kDesignCaption, QString::fromLatin1(opts[k].caption));
            if (opts[k].tag) r->setProperty("Tag", QString::fromLatin1(opts[k].tag));
            group->addButton(r, opts[k].index);
            opt_layout->addWidget(r);
            option1_[static_cast<size_t>(opts[k].index)] = r;
        }
        option1_[info.page == Page::Inventory ? 0 : 5]->setChecked(true);
        connect(group, &QButtonGroup::idClicked, this,
                [this](int id) { Guarded("Option1_Click", [this, id] { Option1_Click(id); }); });
        grid->addWidget(options, 1, 0, 1, 2);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(make_button(info.default_button, "Find", find));
        buttons->addWidget(make_button(info.clear_button, "Clear", find));
        buttons->addStretch(1);
        grid->addLayout(buttons, 0, 2, 2, 1);
    } else {
        grid->addWidget(new QLabel(QStringLiteral("Enter Item Number:"), find), 0, 0);
        grid->addWidget(search, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Quantity:"), find), 1, 0);
        auto* qty = new QComboBox(find);
        qty->setObjectName(QLatin1String(info.quantity_box));
        qty->setEditable(true);
        qty->setInsertPolicy(QComboBox::NoInsert);
        qty->setMaximumWidth(90);
        qty->setMaxVisibleItems(15);
        // Each box's handler is named after it ("cbo_Add_Click", ...).
        const std::string click_name = std::string(info.quantity_box) + "_Click";
        connect(qty, &QComboBox::activated, this, [this, search, click_name](int) {
            Guarded(click_name.c_str(), [search] { search->setFocus(); });
        });
        grid->addWidget(qty, 1, 1, Qt::AlignLeft);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(make_button(info.default_button, "Enter", find));
        buttons->addWidget(make_button(info.clear_button, "Clear", find));
        buttons->addStretch(1);
        grid->addLayout(buttons, 0, 2, 2, 1);
    }
    top->addWidget(find);

    if (info.notice >= 0) {
        auto* notice = new QLabel(page);
        notice->setObjectName(QStringLiteral("Lb_Scanned_%1").arg(info.notice));
        QFont f = notice->font();
        f.setPointSize(20);
        f.setBold(true);
        notice->setFont(f);
        notice->setStyleSheet(QStringLiteral("color: #b00000;"));
        notice->setMinimumWidth(230);
        notice->setAlignment(Qt::AlignCenter);
        notice->hide();
        lb_scanned_[static_cast<size_t>(info.notice)] = notice;
        top->addWidget(notice);
    }
    if (info.page == Page::Compare) {
        auto* fresh = new QPushButton(QStringLiteral("Start a New Session"), page);
        fresh->setObjectName(QStringLiteral("Cmd_Compare_New_Session"));
        // Focused, it takes Enter itself, as the Command_Center buttons do:
        // Enter must not post the box's text as a count instead.
        fresh->setAutoDefault(true);
        top->addWidget(fresh, 0, Qt::AlignTop);
    }
    top->addStretch(1);
    layout->addLayout(top);

    auto* frame = new QGroupBox(QString::fromLatin1(info.frame_caption), page);
    frame->setObjectName(QLatin1String(info.frame));
    auto* frame_layout = new QVBoxLayout(frame);
    Data_Set_Model* model = info.page == Page::Inventory ? db_inventory_
                       : info.page == Page::Compare ? db_scanner_
                                                    : db_history_;
    frame_layout->addWidget(make_grid(model, info.grid, frame));
    if (info.page == Page::Compare) {
        // The session's totals, read-only, below the compare grid.
        auto* totals = new QHBoxLayout;
        auto total_box = [frame, totals](const char* caption, const char* name) {
            totals->addWidget(new QLabel(QString::fromLatin1(caption), frame));
            auto* box = new QLineEdit(QStringLiteral("0.00"), frame);
            box->setObjectName(QLatin1String(name));
            box->setReadOnly(true);
            box->setAlignment(Qt::AlignRight);
            box->setMaximumWidth(110);
            totals->addWidget(box);
        };
        total_box("Total Cost:", "txtCost");
        total_box("Total Price:", "txtPrice");
        totals->addStretch(1);
        frame_layout->addLayout(totals);
    }
    layout->addWidget(frame, 1);
    layout->addStretch(0);   // takes the room of a hidden grid frame
    return page;
}

void Frm_Main_Basic::build_menus() {
    QMenuBar* bar = menuBar();
    auto menu = [](QMenuBar* b, QMenu* parent, const char* name, const char* caption) {
        QMenu* m = parent ? parent->addMenu(QString::fromLatin1(caption)) : b->addMenu(QString::fromLatin1(caption));
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    auto item = [this](QMenu* m, const char* name, const char* caption, void (Frm_Main_Basic::*handler)()) {
        QAction* a = m->addAction(QString::fromLatin1(caption));
        a->setObjectName(QLatin1String(name));
        std::string routine = std::string(name) + "_Click";
        connect(a, &QAction::triggered, this, [this, handler, routine] {
            Guarded(routine.c_str(), [this, handler] { (this->*handler)(); });
        });
        return a;
    };
    QMenu* file = menu(bar, nullptr, "File", "&File");
    item(file, "Preferences", "Preferences and Settings", &Frm_Main_Basic::Preferences_Click);
    item(file, "Backup_Data", "Backup Data", &Frm_Main_Basic::Backup_Data_Click);
    item(file, "Exit", "E&xit", &Frm_Main_Basic::Exit_Click);

    QMenu* barcodes = menu(bar, nullptr, "Barcodes", "&Barcodes");
    item(barcodes, "Print_Barcodes", "Print Barcodes", &Frm_Main_Basic::Print_Barcodes_Click);
    item(barcodes, "Barcode_Settings", "Barcode Settings", &Frm_Main_Basic::Barcode_Settings_Click);

    QMenu* reports = menu(bar, nullptr, "Reports", "Reports");
    comparison_menu_ = menu(bar, reports, "Comparison", "Comparison");
    using Hook = void (*)(Page_Actions&, Frm_Main_Basic&);
    auto hook_item = [this](QMenu* m, const char* name, const char* caption, Hook hook) {
        QAction* a = m->addAction(QString::fromLatin1(caption));
        a->setObjectName(QLatin1String(name));
        std::string routine = std::string(name) + "_Click";
        connect(a, &QAction::triggered, this, [this, hook, routine] {
            Guarded(routine.c_str(), [this, hook] { hook(*hooks_.pages, *this); });
        });
    };
    hook_item(comparison_menu_, "Compairson_View_Report", "View Report",
              [](Page_Actions& p, Frm_Main_Basic& w) { p.Compairson_View_Report_Click(w); });
    hook_item(comparison_menu_, "Comparison_Clear_Scanning", "Start a New Session",
              [](Page_Actions& p, Frm_Main_Basic& w) { p.Comparison_Clear_Scanning_Click(w); });
    hook_item(comparison_menu_, "Replace_Stock_With_Comparison", "Update Stock Values",
              [](Page_Actions& p, Frm_Main_Basic& w) { p.Replace_Stock_With_Comparison_Click(w); });
    item(reports, "Report_Full_Inventory", "Full Inventory", &Frm_Main_Basic::Report_Full_Inventory_Click);
    item(reports, "Report_Low_Inventory", "Low Inventory", &Frm_Main_Basic::Report_Low_Inventory_Click);
    QMenu* exports = menu(bar, reports, "Report_Export_File", "Export to File");
    item(exports, "Report_Export_Full_File", "Full File", &Frm_Main_Basic::Report_Export_Full_File_Click);
    item(exports, "Report_Export_Quantities", "Quantities", &Frm_Main_Basic::Report_Export_Quantities_Click);

    QMenu* sync = menu(bar, nullptr, "Mnu_Synchronize", "&Synchronize");
    item(sync, "Synchronise_Synch_Mobile_Device", "Synch Mobile Device",
         &Frm_Main_Basic::Synchronise_Synch_Mobile_Device_Click);
    item(sync, "Synchronise_Send_Inventory_Only", "Send Inventory Only",
         &Frm_Main_Basic::Synchronise_Send_Inventory_Only_Click);

    QMenu* help = menu(bar, nullptr, "Help", "&Help");
    item(help, "About", "A&bout", &Frm_Main_Basic::About_Click);
    item(help, "UsersManual", "User Manual", &Frm_Main_Basic::UsersManual_Click);

    // The page button of the same caption as the menu's "Start a New Session".
    if (auto* fresh = findChild<QPushButton*>(QStringLiteral("Cmd_Compare_New_Session")))
        connect(fresh, &QPushButton::clicked, this, [this] {
            Guarded("Cmd_Compare_New_Session_Click", [this] { hooks_.pages->Cmd_Compare_New_Session_Click(*this); });
        });
}

// ---------------------------------------------------------------- lookups

QLineEdit* Frm_Main_Basic::Search_Box(Page page) const {
    const Page_Info& info = Info_Of(page);
    return page == Page::None ? nullptr : findChild<QLineEdit*>(QLatin1String(info.search_box));
}

QComboBox* Frm_Main_Basic::Quantity_Box(Page page) const {
    const Page_Info& info = Info_Of(page);
    return info.quantity_box ? findChild<QComboBox*>(QLatin1String(info.quantity_box)) : nullptr;
}

QGroupBox* Frm_Main_Basic::Grid_Frame(Page page) const {
    return page == Page::None ? nullptr : findChild<QGroupBox*>(QLatin1String(Info_Of(page).frame));
}

QTableView* Frm_Main_Basic::Grid(Page page) const {
    return page == Page::None ? nullptr : findChild<QTableView*>(QLatin1String(Info_Of(page).grid));
}

Page Frm_Main_Basic::Current_Page() const {
    QWidget* w = tabs_->currentWidget();
    return w ? Page_From_Caption(design_caption(w)) : Page::None;
}

Search_Column Frm_Main_Basic::Inventory_Search_Column() const {
    if (option1_[1]->isChecked()) return Search_Column::Vendor_Code;
    if (option1_[2]->isChecked()) return Search_Column::Description;
    return Search_Column::Item_Number;
}

bool Frm_Main_Basic::Show_Page(Page page) {
    for (int i = 0; i < tabs_->count(); ++i) {
        if (Page_From_Caption(design_caption(tabs_->widget(i))) == page) {
            tabs_->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

Grid_Sort_State& Frm_Main_Basic::sort_of(Page page) {
    if (page == Page::Inventory) return Inventory_Sort;
    if (page == Page::Compare) return Compare_Sort;
    return History_Sort;
}

void Frm_Main_Basic::Guarded(const char* routine, const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        try {
            Log_Error(e, QString::fromLatin1(routine));
        } catch (...) {
        }
    } catch (...) {
        try {
            Log_Error(QStringLiteral("Unknown error"), QString::fromLatin1(routine));
        } catch (...) {
        }
    }
}

// ---------------------------------------------------------------- life cycle

void Frm_Main_Basic::Form_Load() {
    auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
        }
    };
    step([this] { Jump_To_Record_ID = -1; });
    step([this] { design_size_ = size(); });
    step([] { Common().Comm_Port_Open = false; });
    step([] {
        Master_DB_Generation();   // the hook is in place before the database changes
        Open_DataBase_File();
    });
    step([this] { Update_Comparison_Menu(); });
    step([this] {
        Inventory_Sort = {false, "Description", "Description"};
        Compare_Sort = {false, "Description", "Description"};
        History_Sort = {true, "Time_Stamp", "Time_Stamp"};
    });
    step([] { Check_For_Invalid_Chars(); });
    step([this] { Update_Inventory_Data_Set(); });
    step([this] { Update_Screen_Display(); });
    step([this] {
        for (Page p : {Page::Add, Page::Subtract, Page::Replace, Page::Compare, Page::New_Item})
            for (int n = 1; n <= 100; ++n) Quantity_Box(p)->addItem(QString::number(n));
    });
    step([this] {
        for (Page p : {Page::Add, Page::Subtract, Page::Replace, Page::Compare, Page::New_Item})
            Quantity_Box(p)->setEditText(QStringLiteral("1"));
    });
    loaded_ = true;
}

void Frm_Main_Basic::Form_Activate() {
    setWindowTitle(QStringLiteral("Tallybook"));
    if (QGroupBox* f = Grid_Frame(Page::Inventory)) f->setVisible(db_inventory_->rowCount() > 0);
}

void Frm_Main_Basic::Exit_Application() {
    if (exit_done_) return;
    exit_done_ = true;
    try {
        timer1_->stop();
        timer2_->stop();
        timer3_->stop();
    } catch (...) {
    }
    try {
        Trim_History_At_Exit();
    } catch (...) {
    }
}

void Frm_Main_Basic::closeEvent(QCloseEvent* event) {
    Exit_Application();
    event->accept();
}

void Frm_Main_Basic::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Guarded("Form_Activate", [this] { Form_Activate(); });
}

void Frm_Main_Basic::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_once_) {
        shown_once_ = true;
        Guarded("Form_Activate", [this] { Form_Activate(); });
    }
}

void Frm_Main_Basic::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!loaded_ || snap_pending_) return;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    if (size() == design_size_) {
        refusals_ = 0;
        return;
    }
    snap_pending_ = true;
    QTimer::singleShot(0, this, [this] { Guarded("Form_Resize", [this] { snap_back(); }); });
}

void Frm_Main_Basic::snap_back() {
    snap_pending_ = false;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    if (size() == design_size_) return;
    // A tiling window manager may refuse the size; stop asking after it has
    // answered with the same refused size twice.
    if (size() == refused_size_) {
        if (++refusals_ >= 2) return;
    } else {
        refused_size_ = size();
        refusals_ = 0;
    }
    resize(design_size_);
}

// ---------------------------------------------------------------- pages

void Frm_Main_Basic::Set_Search_Focus() {
    try {
        if (QLineEdit* box = Search_Box(Current_Page())) box->setFocus();
    } catch (...) {
    }
}

void Frm_Main_Basic::Update_Screen_Display() {
    if (!isVisible()) return;
    try {
        Page page = Current_Page();
        switch (page) {
        case Page::Inventory:
            Grid_Frame(page)->setVisible(db_inventory_->rowCount() > 0);
            break;
        case Page::Add:
        case Page::Subtract:
        case Page::Replace:
        case Page::New_Item:
            Quantity_Box(page)->setEditText(QStringLiteral("1"));
            break;
        case Page::Compare:
            Grid_Frame(page)->setVisible(db_scanner_->rowCount() > 0);
            Quantity_Box(page)->setEditText(QStringLiteral("1"));
            break;
        case Page::History:
            Grid_Frame(page)->setVisible(db_history_->rowCount() > 0);
            break;
        case Page::None: return;
        }
        Search_Box(page)->setFocus();
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Update_Screen_Display"));
    }
}

void Frm_Main_Basic::Update_History_DataSet() {
    try {
        Page page = Current_Page();
        if (!Info_Of(page).family_is_history) return;
        db_history_->requery(History_List_Query(page, History_Sort, Common().Max_History_Size));
        Grid_Frame(page)->setVisible(db_history_->rowCount() > 0);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Update_History_DataSet"));
    }
}

void Frm_Main_Basic::Update_Inventory_Data_Set() {
    try {
        std::string text = tb::trimBlanks(Search_Box(Page::Inventory)->text()).toStdString();
        Search_Column column = Inventory_Search_Column();
        bool filter = Common().Filter_Search;
        Sql_Query list = Inventory_List_Query(Inventory_Sort, column, filter, text);
        if (auto jump = Jump_Lookup_Query(Inventory_Sort, column, filter, text)) {
            if (auto database = Common().Master_DB_Handle) {
                db::Statement st = database->cached(jump->sql);
                for (size_t i = 0; i < jump->values.size(); ++i) {
                    const Bound_Value& v = jump->values[i];
                    if (auto n = std::get_if<int64_t>(&v)) st.bind(static_cast<int>(i) + 1, static_cast<long long>(*n));
                    else st.bind(static_cast<int>(i) + 1, std::get<std::string>(v));
                }
                if (st.step()) Jump_To_Record_ID = st.int32(0);
                st.reset();
            }
        }
        db_inventory_->requery(list);
        Update_Screen_Display();
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Update_Inventory_Data_Set"));
    }
}

void Frm_Main_Basic::Update_Compare_DataSet() { hooks_.pages->Update_Compare_DataSet(*this); }

void Frm_Main_Basic::Update_Comparison_Menu() { hooks_.pages->Update_Comparison_Menu(*this); }

void Frm_Main_Basic::Select_Tab_Page() {
    Page page = Current_Page();
    if (page == Page::None) return;
    Page_Entry entry = Entry_Of(page);
    if (entry.reset_sort) {
        Grid_Sort_State& s = sort_of(page);
        s.Descending = entry.sort_descending;
        s.Sort_Field = entry.sort_field;
    }
    if (entry.check_option >= 0 && !Option1(entry.check_option)->isChecked()) {
        Option1(entry.check_option)->setChecked(true);
        Option1_Click(entry.check_option);
    }
    switch (entry.requery) {
    case Page_Requery::Inventory: Update_Inventory_Data_Set(); break;
    case Page_Requery::History: Update_History_DataSet(); break;
    case Page_Requery::Compare: Update_Compare_DataSet(); break;
    case Page_Requery::None: break;
    }
    Set_Search_Focus();
    Update_Screen_Display();
}

void Frm_Main_Basic::SSTab_Command_Click(int /*previous*/) { Select_Tab_Page(); }

void Frm_Main_Basic::Option1_Click(int index) {
    lbl_search_by_->setText(design_caption(Option1(index)));
    if (QLineEdit* box = Search_Box(index <= 2 ? Page::Inventory : Page::History)) box->setFocus();
}

void Frm_Main_Basic::Suspend_Timers() {
    for (QTimer* t : {timer1_, timer2_, timer3_}) {
        if (t->isActive()) {
            t->stop();
            t->setProperty("Tag", QStringLiteral("Disabled"));
        }
    }
}

void Frm_Main_Basic::Start_Timer2() { timer2_->start(); }
void Frm_Main_Basic::Start_Timer3() { timer3_->start(); }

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
                case Page_Action::Find_Compare: a.Find_Compare(*this); break;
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

void Frm_Main_Basic::Timer1_Timer() {
    Suspend_Timers();
    Page page = Current_Page();
    if (page == Page::Inventory) {
        if (Item_Number_Has_Invalid_Chars(Search_Box(page)->text())) {
            Start_Timer2();
            return;
        }
        Update_Inventory_Data_Set();
        if (Jump_To_Record_ID != -1) {
            db_inventory_->move_to_key(Jump_To_Record_ID);
            Jump_To_Record_ID = -1;
        }
    } else if (page == Page::Compare) {
        Update_Compare_DataSet();
    }
    Start_Timer2();
}

void Frm_Main_Basic::Timer2_Timer() {
    timer2_->stop();
    for (QLabel* l : lb_scanned_) l->hide();
    Set_Search_Focus();
}

void Frm_Main_Basic::Timer3_Timer() {
    timer3_->stop();
    Set_Search_Focus();
}

// ---------------------------------------------------------------- events

bool Frm_Main_Basic::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Search boxes: a key down stops the delayed search, a key up other
    // than Enter starts it. Auto-repeat pairs of a held key do not count.
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool search_box = false;
        for (const Page_Info& p : Pages())
            if (watched->objectName() == QLatin1String(p.search_box)) search_box = true;
        if (search_box) {
            if (type == QEvent::KeyPress) {
                timer1_->stop();
            } else if (!key->isAutoRepeat() && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
                timer1_->start();
            }
        }
        // Enter anywhere on the page presses the page's default button;
        // it travels up here from search boxes and quantity boxes.
        if (watched == centralWidget() && type == QEvent::KeyPress &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            const Page_Info& info = Info_Of(Current_Page());
            if (info.default_button >= 0) {
                Command_Center(info.default_button)->click();
                return true;
            }
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (type == QEvent::FocusIn && watched == tabs_->tabBar()) {
        Start_Timer2();
        return false;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (watched == pictures_off_[i] && type == QEvent::Enter) {
            Show_Hover(Hover_Enter(static_cast<Picture>(i)));
            return false;
        }
        if (watched == pictures_on_[i] && type == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton && pictures_on_[i]->rect().contains(m->position().toPoint())) {
                switch (static_cast<Picture>(i)) {
                case Picture::Print_Barcode: Guarded("PrintBarcodeOn_Click", [this] { PrintBarcodeOn_Click(); }); break;
                case Picture::Report: Guarded("ReportOn_Click", [this] { ReportOn_Click(); }); break;
                case Picture::Synch: Guarded("SynchOn_Click", [this] { SynchOn_Click(); }); break;
                }
            }
            return true;
        }
    }
    if (type == QEvent::MouseMove) {
        QWidget* w = qobject_cast<QWidget*>(watched);
        bool background = w == centralWidget() || w == image1_ || w == tabs_ || w == tabs_->tabBar() ||
                          (w && w->parentWidget() && !design_caption(w).isEmpty() &&
                           Page_From_Caption(design_caption(w)) != Page::None) ||
                          (w && w->objectName() == QLatin1String("Picture_Strip"));
        if (background && Current_Hover() != Hover_Clear()) Show_Hover(Hover_Clear());
    }
    return QMainWindow::eventFilter(watched, event);
}

void Frm_Main_Basic::Show_Hover(const Hover_State& state) {
    for (size_t i = 0; i < 3; ++i) {
        pictures_on_[i]->setVisible(state.lit[i]);
        pictures_off_[i]->setVisible(!state.lit[i]);
    }
}

Hover_State Frm_Main_Basic::Current_Hover() const {
    Hover_State s;
    for (size_t i = 0; i < 3; ++i) s.lit[i] = !pictures_on_[i]->isHidden();
    return s;
}

// ---------------------------------------------------------------- commands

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

void Frm_Main_Basic::Preferences_Click() { Run_Command(*Find_Command("Preferences_Click")); }
void Frm_Main_Basic::Backup_Data_Click() { Run_Command(*Find_Command("Backup_Data_Click")); }
void Frm_Main_Basic::Barcode_Settings_Click() { Run_Command(*Find_Command("Barcode_Settings_Click")); }
void Frm_Main_Basic::Report_Full_Inventory_Click() { Run_Command(*Find_Command("Report_Full_Inventory_Click")); }
void Frm_Main_Basic::Report_Low_Inventory_Click() { Run_Command(*Find_Command("Report_Low_Inventory_Click")); }
void Frm_Main_Basic::Report_Export_Full_File_Click() { Run_Command(*Find_Command("Report_Export_Full_File_Click")); }
void Frm_Main_Basic::Report_Export_Quantities_Click() {
    Run_Command(*Find_Command("Report_Export_Quantities_Click"));
}
void Frm_Main_Basic::Synchronise_Synch_Mobile_Device_Click() {
    Run_Command(*Find_Command("Synchronise_Synch_Mobile_Device_Click"));
}
void Frm_Main_Basic::Synchronise_Send_Inventory_Only_Click() {
    Run_Command(*Find_Command("Synchronise_Send_Inventory_Only_Click"));
}
void Frm_Main_Basic::About_Click() { Run_Command(*Find_Command("About_Click")); }

void Frm_Main_Basic::ReportOn_Click() {
    Run_Command(*Find_Command("ReportOn_Click"));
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
        double total = 0;
        auto database = Common().Master_DB_Handle;
        if (!database) throw db::Error("No database is open.");
        {
            db::Statement st = database->cached("SELECT SUM(Qty) AS SumOfQty FROM Inventory WHERE Active = 1");
            if (st.step() && !st.isNull(0)) total = st.real(0);
        }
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
        if (shell().has_pdf_handler()) {
            shell().open_document(manual);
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
