// The row buttons of the main window's grids: a small button drawn at the
// right end of the cells of some columns. A click on it is reported with
// the cell's index; a click elsewhere in the cell stays an ordinary click.
#pragma once

#include <QModelIndex>
#include <QRect>
#include <QStyledItemDelegate>
#include <vector>

namespace tb {

class Cell_Button_Delegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Buttons in the cells of these columns.
    Cell_Button_Delegate(std::vector<int> columns, QObject* parent);

    // The button's place in a cell of that rectangle.
    static QRect Button_Rect(const QRect& cell);
    bool Has_Button(int column) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    // The button of this cell was clicked (pressed and released on it).
    void buttonClicked(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    std::vector<int> columns_;
    QPersistentModelIndex pressed_;
};

}  // namespace tb
