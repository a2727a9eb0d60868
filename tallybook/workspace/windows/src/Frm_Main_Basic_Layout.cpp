// The main window's controls: picture strip, pages, grids and menus.
#include "windows/Frm_Main_Basic.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "stock/Log_Error.h"

namespace tb {

// Builds the window's widgets and connects them to their handlers: the picture strip, one page per
// Page_Info, the grids and the menus. Object names and the design caption property do more than
// label: eventFilter finds search boxes and page backgrounds by them, and handler names passed to
// Guarded are put together from them. Controls needed later are also kept in members, indexed by
// the numbers in Page_Info. The pages must be in the window before build_menus runs, since it
// looks up a button on the compare page.
void Frm_Main_Basic::build_pictures(QWidget* strip) {
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    image1_ = new QLabel(strip);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setPixmap(picture("logo.png"));
    // Without tracking, moves arrive only while a mouse button is down, and eventFilter could not
    // clear the hover when the pointer passes over the logo.
    image1_->setMouseTracking(true);
    image1_->installEventFilter(this);
    row->addWidget(image1_);
    row->addStretch(1);
    // The order of these five arrays is the order of the Picture values: eventFilter casts the
    // index straight to Picture to choose the click handler.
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
        // The hover state lives in these hidden flags alone: Show_Hover sets them and
        // Current_Hover reads them back. The unlit picture is the one shown at the start.
        pictures_on_[i]->hide();
        stack->addWidget(pictures_off_[i], 0, 0);
        stack->addWidget(pictures_on_[i], 0, 0);
        row->addWidget(cell);
    }
}

// Makes a read-only grid over a model that it does not own. Pages of the history family pass the
// same model, so their grids share its rows and its selection.
QTableView* Frm_Main_Basic::make_grid(Data_Set_Model* model, const char* name, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setModel(model);
    // Must follow setModel, which gives the view a new selection model of its own and would
    // replace this one. With the model's own selection, the row highlighted here is the one the
    // model holds as current.
    view->setSelectionModel(model->selection());
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view must not sort by itself; wire_grid sends header clicks to Header_Click, which
    // reloads the data set in the new order.
    view->setSortingEnabled(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(20);
    view->verticalHeader()->setFixedWidth(18);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setHighlightSections(false);
    // Widths come after setModel, because the header has no sections to size before that. Index c
    // is both the layout column and the view column.
    const auto& cols = model->layout().columns;
    for (int c = 0; c < static_cast<int>(cols.size()); ++c)
        view->setColumnWidth(c, cols[static_cast<size_t>(c)].width);
    // The view is the context object, so the connection ends with it even if the model lives
    // longer. Row 40 is scrolled only as far as needed to be seen; row 0, or no row at all, brings
    // the grid to its top.
    connect(model, &Data_Set_Model::positioned, view, [view](const QModelIndex& index) {
        if (index.isValid()) view->scrollTo(index, QAbstractItemView::EnsureVisible);
        if (!index.isValid() || index.row() == 0) view->scrollToTop();
    });
    return view;
}

// Builds one page from its Page_Info: search box and buttons on top, the grid in a frame below.
// Inventory and History get search options, the other pages a quantity box. The page is returned
// without a parent, so the caller owns it until it is placed in one.
QWidget* Frm_Main_Basic::build_page(const Page_Info& info) {
    auto* page = new QWidget;
    // Blanks become underscores, so a caption such as "New Item" would give Page_New_Item.
    page->setObjectName(QStringLiteral("Page_") + QString::fromLatin1(info.caption).replace(' ', '_'));
    // eventFilter reads this property to recognise the page as background; with the tracking and
    // filter below, moving over the page puts out a lit picture.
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
    // eventFilter compares this name with the search_box of each Page_Info; under another name,
    // typing would no longer start or stop the delayed search.
    search->setObjectName(QLatin1String(info.search_box));
    search->installEventFilter(this);
    search->setMinimumWidth(220);

    // The index is the button's object name suffix, its place in command_center_ and the argument
    // of Command_Center_Click, so it must be unique over all pages. Enter on a page reaches the
    // default button through the same index.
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
        // The group belongs to the window but the radio buttons to their box; the group only keeps
        // them exclusive and reports the id clicked.
        auto* group = new QButtonGroup(this);
        group->setExclusive(true);
        struct Opt { int index; const char* caption; const char* tag; };
        // The indexes run on across both pages, 0 to 2 for Inventory and 3 to 5 for History,
        // because option1_ and Option1_Click serve both. Only the history options carry a Tag, and
        // it differs from the caption where a blank becomes an underscore, as in Item_Number.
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
        // Item Number is the start choice on both pages: option 0 on Inventory, in line with the
        // label's first text, and option 5 on History. idClicked reports user clicks only, so this
        // does not run Option1_Click.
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
        // A typed quantity such as 250 stays in the edit field without being added to the list,
        // which Form_Load fills with 1 to 100.
        qty->setInsertPolicy(QComboBox::NoInsert);
        qty->setMaximumWidth(90);
        qty->setMaxVisibleItems(15);
        // Each box's handler is named after it ("cbo_Add_Click", ...).
        const std::string click_name = std::string(info.quantity_box) + "_Click";
        // activated comes only from a choice by the user, not from setEditText in Form_Load. The
        // focus then returns to the search box, ready for the next item number.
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

    // A negative notice means the page has none; otherwise the number is also the label's place in
    // lb_scanned_. The label stays hidden until something shows it.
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
    // Every page other than Inventory and Compare shows the history model, so moving its current
    // row or requerying it affects all of those grids.
    Data_Set_Model* model = info.page == Page::Inventory ? db_inventory_
                       : info.page == Page::Compare ? db_scanner_
                                                    : db_history_;
    QTableView* view = make_grid(model, info.grid, frame);
    // Needs the object name that make_grid has just set, as the header and row button handlers are
    // named after it.
    wire_grid(view, info.page);
    frame_layout->addWidget(view);
    if (info.page == Page::Compare) {
        // The session's totals, read-only, below the compare grid.
        auto* totals = new QHBoxLayout;
        // Called at once for each box, so capturing the two pointers by value is enough. The boxes
        // are not kept in members; their object names are the way to find them again.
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
    // The frame takes all spare height while visible. Form_Activate hides the inventory frame when
    // there are no rows, and the zero stretch below then fills the gap so the search part stays at
    // the top.
    layout->addWidget(frame, 1);
    layout->addStretch(0);   // takes the room of a hidden grid frame
    return page;
}

// Builds the menu bar. It has to run after the pages are in the window: the lookup at its end
// finds nothing before that, and the compare page's button would stay unconnected without any
// message.
void Frm_Main_Basic::build_menus() {
    QMenuBar* bar = menuBar();
    // Without a parent menu the new one goes on the bar, otherwise it becomes a submenu. Menu and
    // menu action share one name, so a lookup by name must also give the type.
    auto menu = [](QMenuBar* b, QMenu* parent, const char* name, const char* caption) {
        QMenu* m = parent ? parent->addMenu(QString::fromLatin1(caption)) : b->addMenu(QString::fromLatin1(caption));
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    // The object name also makes the handler name: "Exit" is reported to Guarded as "Exit_Click".
    // Renaming an item therefore changes both.
    auto item = [this](QMenu* m, const char* name, const char* caption, void (Frm_Main_Basic::*handler)()) {
        QAction* a = m->addAction(QString::fromLatin1(caption));
        a->setObjectName(QLatin1String(name));
        std::string routine = std::string(name) + "_Click";
        // The routine string is captured by value because the local one is gone by the time the
        // action is triggered.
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
    using Hook = void (*)(Compare_Actions&, Frm_Main_Basic&);
    // For items handled by the compare hooks instead of a method of the window. hooks_.compare is
    // read when the item is triggered, not here, so it may be set after the menus are built. Hook
    // is a plain function pointer, so the lambdas passed in cannot capture anything and receive
    // the hooks and the window as arguments.
    auto hook_item = [this](QMenu* m, const char* name, const char* caption, Hook hook) {
        QAction* a = m->addAction(QString::fromLatin1(caption));
        a->setObjectName(QLatin1String(name));
        std::string routine = std::string(name) + "_Click";
        connect(a, &QAction::triggered, this, [this, hook, routine] {
            Guarded(routine.c_str(), [this, hook] { hook(*hooks_.compare, *this); });
        });
    };
    hook_item(comparison_menu_, "Compairson_View_Report", "View Report",
              [](Compare_Actions& p, Frm_Main_Basic& w) { p.Compairson_View_Report_Click(w); });
    hook_item(comparison_menu_, "Comparison_Clear_Scanning", "Start a New Session",
              [](Compare_Actions& p, Frm_Main_Basic& w) { p.Comparison_Clear_Scanning_Click(w); });
    hook_item(comparison_menu_, "Replace_Stock_With_Comparison", "Update Stock Values",
              [](Compare_Actions& p, Frm_Main_Basic& w) { p.Replace_Stock_With_Comparison_Click(w); });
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
            Guarded("Cmd_Compare_New_Session_Click", [this] { hooks_.compare->Cmd_Compare_New_Session_Click(*this); });
        });
}

}  // namespace tb
