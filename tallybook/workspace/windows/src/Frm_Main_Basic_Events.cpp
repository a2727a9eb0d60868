// The main window's events: keys in search boxes, Enter, hover over the pictures, size and activation.
#include "windows/Frm_Main_Basic.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "stock/Log_Error.h"

namespace tb {

bool Frm_Main_Basic::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The Inventory grid: a click starts the refocus timer (again), a key
    // down stops it and its release starts it.
    if (inventory_grid_ && (watched == inventory_grid_ || watched == inventory_grid_->viewport())) {
        if (type == QEvent::MouseButtonRelease) timer3_->start();
        else if (type == QEvent::KeyPress) timer3_->stop();
        else if (type == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) timer3_->start();
    }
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

}  // namespace tb
