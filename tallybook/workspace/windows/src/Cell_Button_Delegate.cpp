/*
 * Draws a small push button at the right end of the cells in chosen columns and reports clicks on
 * it through buttonClicked. Painting and mouse handling both take the button's place from
 * Button_Rect, so the picture and the clickable area agree. A click is a left press and a release
 * on the same cell's button; pressed_ holds that cell in between.
 */
#include "windows/Cell_Button_Delegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace tb {

Cell_Button_Delegate::Cell_Button_Delegate(std::vector<int> columns, QObject* parent)
    : QStyledItemDelegate(parent), columns_(std::move(columns)) {}

// The button is flush with the cell's right edge, centred vertically and at most 18 pixels a side.
// right() is left + width - 1, hence the + 1: a 100 by 24 cell at 0,0 gives x 82, y 3 and a size
// of 18 by 18.
QRect Cell_Button_Delegate::Button_Rect(const QRect& cell) {
    const int side = std::min(cell.height(), 18);
    const int width = std::min(cell.width(), side);
    return QRect(cell.right() - width + 1, cell.top() + (cell.height() - side) / 2, width, side);
}

bool Cell_Button_Delegate::Has_Button(int column) const {
    return std::find(columns_.begin(), columns_.end(), column) != columns_.end();
}

void Cell_Button_Delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!Has_Button(index.column())) return;
    QStyleOptionButton button;
    button.rect = Button_Rect(option.rect);
    button.text = QStringLiteral("\u2026");
    button.state = QStyle::State_Enabled | (pressed_ == index ? QStyle::State_Sunken : QStyle::State_Raised);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

bool Cell_Button_Delegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    const QEvent::Type type = event->type();
    if (Has_Button(index.column()) && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool on_button =
            mouse->button() == Qt::LeftButton && Button_Rect(option.rect).contains(mouse->position().toPoint());
        if (type == QEvent::MouseButtonPress) {
            // The press goes on to the view as well, so the clicked row
            // becomes current as with any click.
            pressed_ = on_button ? QPersistentModelIndex(index) : QPersistentModelIndex();
            return false;
        }
        const bool clicked = on_button && pressed_ == index;
        // Cleared before the signal goes out, so a slot that opens a window or repaints the grid
        // finds no button held down.
        pressed_ = QPersistentModelIndex();
        if (clicked) {
            emit buttonClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace tb
