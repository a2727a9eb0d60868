#pragma once
// The preferences window: the preference values on three pages; "&OK"
// stores them all, writes the settings store and opens the stock database
// again from its (possibly new) path; "&Cancel" stores nothing.

#include <QDialog>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace tb {

class Frm_Preferences : public QDialog {
    Q_OBJECT
public:
    // The label template entries ("<folder> - <name>") in the order to list
    // them; called once while the window loads.
    using Label_Format_Source = std::function<QStringList()>;

    // Builds the window and loads the preference values into it (each step
    // of the load ignores its own failure).
    explicit Frm_Preferences(Label_Format_Source label_formats, QWidget* parent = nullptr);

    // Shows page `index` of SSTab1 (2 is " Barcode Settings").
    void Select_Page(int index);

    // Stores the controls into the preference values, writes them all
    // (Save_Preferences) and then opens the stock database again
    // (Open_DataBase_File); each reports its own failure.
    void Apply_Preferences();

private:
    void Form_Load(const Label_Format_Source& label_formats);
    void Load_Label_Formats(const Label_Format_Source& label_formats);
    // Shows the frames that belong to the scanner's text.
    void Show_Scanner_Frames(const QString& scanner);
    void Command1_Click();
    void Command_Center_Click(int index);

    QTabWidget* SSTab1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QListWidget* lstprinter1 = nullptr;
    QListWidget* lstprinter2 = nullptr;
    QCheckBox* chk_Filter_Search = nullptr;
    QCheckBox* chk_Found_Product = nullptr;
    QCheckBox* chk_Print_On_Scan = nullptr;
    QLineEdit* txt_Max_History_Size = nullptr;
    QComboBox* cbo_Scanner = nullptr;
    QGroupBox* Baud_Rate_Frame = nullptr;
    QGroupBox* Comm_Port_Frame = nullptr;
    QGroupBox* Scanner_Information_Frame = nullptr;
    QButtonGroup* Opt_Baud = nullptr;
    QButtonGroup* Opt_Com = nullptr;
    QComboBox* Label_Format = nullptr;
    QPushButton* Command_Center[2] = {};
};

}  // namespace tb
