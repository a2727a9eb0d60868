// The item editor: one Inventory row in twelve fields on four pages
// ("General", "Prices", "Barcode Labels", "Limits"), with "&OK" (check,
// store, journal), "&Cancel", "&Delete" (make inactive) and "&Print"
// (labels). Its work is stock/Item_Editor.h; the window reads and fills the
// fields and shows the boxes. Fields are txt_Fields_0 ... txt_Fields_11,
// buttons Command_Center_0 ... Command_Center_3.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "stock/Item_Editor.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tb {

class Frm_Editor : public QDialog {
    Q_OBJECT
public:
    // Prints labels (item, quantity, mode) through the main window's label
    // actions.
    using Label_Printer = std::function<void(const QString& item, double quantity, int mode)>;

    explicit Frm_Editor(QWidget* parent = nullptr, Label_Printer print = {});

    // --- configured before the window is shown ---
    // The key of the row; text that is not a whole number is 0 (no row).
    void Set_ID(const QString& id);
    // Only "Inventory" is accepted: another table loads nothing and stores nothing.
    void Set_Table_Name(const QString& table);
    // The window caption, applied when the window first shows; "Add Record"
    // (blanks around it ignored) is the add mode.
    void New_Caption(const QString& caption);
    // The heading, at once.
    void New_Title(const QString& title);
    // True once OK stored the row or a deletion was confirmed.
    bool Get_Dirty_Flag() const { return dirty_; }

    // The button handlers, by index (0 "&OK", 1 "&Cancel", 2 "&Delete", 3 "&Print").
    void Command_Center_Click(int index);

    QLineEdit* txt_Fields(int index) const { return fields_.at(static_cast<size_t>(index)); }
    QPushButton* Command_Center(int index) const { return buttons_.at(static_cast<size_t>(index)); }
    QTabWidget* SSTab1() const { return tabs_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the row into the fields (errors: "Form_Editor_Load").
    void Form_Load();
    void OK_Click();
    void Delete_Click();
    void Print_Click();
    // The tab holding the field, shown, then the field focused.
    void Focus_Field(int index);
    void Show_Box(const QString& text);
    bool Table_Is_Inventory() const;
    Editor_Texts Field_Texts() const;

    Label_Printer print_;
    std::int64_t record_id_ = 0;
    QString table_name_;
    QString caption_text_;
    bool dirty_ = false;
    bool shown_once_ = false;
    Editor_Row loaded_;
    QLabel* lb_caption_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    std::array<QLineEdit*, Editor_Field_Count> fields_{};
    std::array<QPushButton*, 4> buttons_{};
};

}  // namespace tb
