// The main window: construction and control lookups.
#include "windows/Frm_Main_Basic.h"

#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "forms/Timer.h"
#include "stock/Common.h"
#include "stock/Log_Error.h"
#include "stock/Stock_Database.h"
#include "windows/Program_Info.h"

namespace tb {
namespace {

Page_Actions& default_pages() {
    static Page_Actions a;
    return a;
}
Compare_Actions& default_compare() {
    static Compare_Actions a;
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

}  // namespace

Frm_Main_Basic::Frm_Main_Basic(Hooks hooks, QWidget* parent) : QMainWindow(parent), hooks_(hooks) {
    Load_Pictures();
    if (!hooks_.factory) hooks_.factory = &Default_Window_Factory();
    if (!hooks_.pages) hooks_.pages = &default_pages();
    if (!hooks_.compare) hooks_.compare = &default_compare();
    if (!hooks_.labels) hooks_.labels = &default_labels();
    if (!hooks_.editor) hooks_.editor = &default_editor();
    setObjectName(QStringLiteral("Frm_Main_Basic"));
    setWindowTitle(Common().App_Title);

    db_inventory_ = new Data_Set_Model(Inventory_Data_Set(), Stock_DB(), this);
    db_inventory_->setObjectName(QStringLiteral("DB_Inventory"));
    db_history_ = new Data_Set_Model(History_Data_Set(), Stock_DB(), this);
    db_history_->setObjectName(QStringLiteral("DB_History"));
    db_scanner_ = new Data_Set_Model(Compare_Data_Set(), Stock_DB(), this);
    db_scanner_->setObjectName(QStringLiteral("DB_Scanner"));
    db_inventory_->Set_Barcode_Picture(QIcon(picture("barcode_cell.png")));

    timer1_ = new forms::Timer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(600);
    timer2_ = new forms::Timer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timer2_->setInterval(1000);
    timer3_ = new forms::Timer(this);
    timer3_->setObjectName(QStringLiteral("Timer3"));
    timer3_->setInterval(4000);
    connect(timer1_, &forms::Timer::timeout, this, [this] { Guarded("Timer1_Timer", [this] { Timer1_Timer(); }); });
    connect(timer2_, &forms::Timer::timeout, this, [this] { Guarded("Timer2_Timer", [this] { Timer2_Timer(); }); });
    connect(timer3_, &forms::Timer::timeout, this, [this] { Guarded("Timer3_Timer", [this] { Timer3_Timer(); }); });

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

QString Frm_Main_Basic::design_caption(const QObject* o) { return o->property(kDesignCaption).toString(); }

QPixmap Frm_Main_Basic::picture(const char* name) {
    return QPixmap(QStringLiteral(":/mainwin/") + QLatin1String(name));
}

}  // namespace tb
