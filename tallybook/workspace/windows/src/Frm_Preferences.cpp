/*
 * Builds the preferences dialog in code, fills it from the shared Common() state and writes it
 * back on "&OK". The constructor creates three tab pages and two buttons, connects the signals and
 * ends with Form_Load, which guards each part separately so that one failure leaves the others
 * loaded. Command_Center_Click picks the action by button caption: "&OK" runs Apply_Preferences,
 * which copies the boxes into Common(), saves them and calls Open_DataBase_File, while "&Cancel"
 * leaves Common() untouched. Until then edits live only in the widgets.
 */
#include "windows/Frm_Preferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "forms/Printers.h"
#include "forms/Prompts.h"
#include "report/printer_catalog.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"
#include "stock/Numbers.h"
#include "stock/Preferences.h"
#include "stock/Stock_Database.h"

namespace tb {

namespace {

// These texts are the entries of the scanner box, the values kept in Common().Scanner and the keys
// Show_Scanner_Frames compares with. A changed spelling would no longer match a value that is
// already stored.
const QString Norvik = QStringLiteral("Norvik Kv20");
const QString Symbol = QStringLiteral("Symbol Palm");

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A list of printer names from which at most one is chosen.
QListWidget* Printer_List(QWidget* parent, const char* name) {
    auto* list = Named(new QListWidget(parent), name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// A drop-down box that also holds a text outside its entries, so that a
// stored text survives "&OK" unchanged.
QComboBox* Editable_Combo(QWidget* parent, const char* name) {
    auto* combo = Named(new QComboBox(parent), name);
    combo->setEditable(true);
    // Without NoInsert, pressing Enter would add the typed text to the entries.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// The text of the chosen entry, "" when none is chosen.
QString Selected_Text(const QListWidget* list) {
    // Asks for the selection and not the current row, since a list can have a current row with
    // nothing selected.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

}  // namespace

// Every widget gets a Qt parent, directly or through a layout, so the dialog deletes them all and
// the raw pointers need no cleanup. The label format source is used only during construction and
// is not kept.
Frm_Preferences::Frm_Preferences(Label_Format_Source label_formats, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_Preferences"));
    setWindowTitle(QStringLiteral("Preferences and Settings"));
    // Removes the question mark button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* outer = new QVBoxLayout(this);
    SSTab1 = Named(new QTabWidget(this), "SSTab1");
    outer->addWidget(SSTab1);

    // General Options
    auto* general = new QWidget(SSTab1);
    auto* g = new QGridLayout(general);
    g->addWidget(new QLabel(QStringLiteral("Inventory Database Location:"), general), 0, 0, 1, 2);
    Text1 = Named(new QLineEdit(general), "Text1");
    Text1->setMinimumWidth(320);
    g->addWidget(Text1, 1, 0);
    Command1 = Named(new QPushButton(QStringLiteral("Select"), general), "Command1");
    g->addWidget(Command1, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Default Report Printer:"), general), 2, 0, 1, 2);
    lstprinter1 = Printer_List(general, "lstprinter1");
    g->addWidget(lstprinter1, 3, 0, 1, 2);
    chk_Filter_Search = Named(new QCheckBox(QStringLiteral("  Enable Filter Search"), general), "chk_Filter_Search");
    g->addWidget(chk_Filter_Search, 4, 0, 1, 2);
    chk_Found_Product =
        Named(new QCheckBox(QStringLiteral("  Show Product Editor on Item Found"), general), "chk_Found_Product");
    g->addWidget(chk_Found_Product, 5, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Max History Record Size:"), general), 6, 0, 1, 2);
    txt_Max_History_Size = Named(new QLineEdit(general), "txt_Max_History_Size");
    g->addWidget(txt_Max_History_Size, 7, 0);
    SSTab1->addTab(general, QStringLiteral("General Options"));

    // Scanner Settings
    auto* scanner = new QWidget(SSTab1);
    auto* s = new QVBoxLayout(scanner);
    s->addWidget(new QLabel(QStringLiteral("Mobile Scanner:"), scanner));
    cbo_Scanner = Editable_Combo(scanner, "cbo_Scanner");
    s->addWidget(cbo_Scanner);
    Baud_Rate_Frame = Named(new QGroupBox(QStringLiteral("Baud Rate"), scanner), "Baud_Rate_Frame");
    auto* baud_layout = new QHBoxLayout(Baud_Rate_Frame);
    Opt_Baud = new QButtonGroup(this);
    // The place in this list becomes the button id, and that id is what Common().Baud_Rate stores:
    // 1 stands for 38400. Reordering the rates would change the meaning of stored settings.
    const char* const rates[] = {"115200", "38400", "19200"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(rates[i]), Baud_Rate_Frame);
        b->setObjectName(QStringLiteral("Opt_Baud_%1").arg(i));
        Opt_Baud->addButton(b, i);
        baud_layout->addWidget(b);
    }
    s->addWidget(Baud_Rate_Frame);
    Comm_Port_Frame = Named(new QGroupBox(QStringLiteral("Comm Port Setting"), scanner), "Comm_Port_Frame");
    auto* com_layout = new QGridLayout(Comm_Port_Frame);
    Opt_Com = new QButtonGroup(this);
    // Ids start at 1 so that the id equals the port number. The buttons fill two rows of four: COM
    // 6 gives row 5 / 4 = 1 and column 5 % 4 = 1.
    for (int i = 1; i <= 8; ++i) {
        auto* b = new QRadioButton(QStringLiteral("COM %1").arg(i), Comm_Port_Frame);
        b->setObjectName(QStringLiteral("Opt_Com_%1").arg(i));
        Opt_Com->addButton(b, i);
        com_layout->addWidget(b, (i - 1) / 4, (i - 1) % 4);
    }
    s->addWidget(Comm_Port_Frame);
    Scanner_Information_Frame =
        Named(new QGroupBox(QStringLiteral("Scanner Information"), scanner), "Scanner_Information_Frame");
    auto* info_layout = new QVBoxLayout(Scanner_Information_Frame);
    auto* note = new QLabel(QStringLiteral("For Symbol Palm devices ensure that the Palm Desktop is installed and "
                                           "HotSync Manager is running.  Connection settings are controlled by the "
                                           "HotSync Manager."),
                            Scanner_Information_Frame);
    note->setObjectName(QStringLiteral("Scanner_Information_Note"));
    // Plain text is set explicitly, so the label does not guess whether the note is rich text.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    info_layout->addWidget(note);
    s->addWidget(Scanner_Information_Frame);
    s->addStretch(1);
    SSTab1->addTab(scanner, QStringLiteral(" Scanner Settings"));

    // Barcode Settings
    auto* barcode = new QWidget(SSTab1);
    auto* b = new QVBoxLayout(barcode);
    chk_Print_On_Scan = Named(new QCheckBox(QStringLiteral("Print Barcodes when Adding/Recieving Items"), barcode),
                              "chk_Print_On_Scan");
    b->addWidget(chk_Print_On_Scan);
    b->addWidget(new QLabel(QStringLiteral("Default Barcode Printer:"), barcode));
    lstprinter2 = Printer_List(barcode, "lstprinter2");
    b->addWidget(lstprinter2);
    b->addWidget(new QLabel(QStringLiteral("Default Barcode Label :"), barcode));
    Label_Format = Editable_Combo(barcode, "Label_Format");
    b->addWidget(Label_Format);
    SSTab1->addTab(barcode, QStringLiteral(" Barcode Settings"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Command_Center_Click compares these captions, ampersand included. A text changed only here
    // would leave its button without effect.
    const char* const captions[] = {"&OK", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        Command_Center[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Command_Center[i]->setObjectName(QStringLiteral("Command_Center_%1").arg(i));
        buttons->addWidget(Command_Center[i]);
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(Command_Center[i], &QPushButton::clicked, this, [this, i] { Command_Center_Click(i); });
    }
    outer->addLayout(buttons);
    // Enter in a box presses no button: none is the default.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // Push buttons inside a QDialog have autoDefault on from the start, so both flags are
        // cleared. The loop must come after the last button is created, or that button would be
        // missed.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(Command1, &QPushButton::clicked, this, [this] {
        try {
            Command1_Click();
        } catch (...) {
            // The file choice ends silently on any error.
        }
    });
    // A pick by the user, not typing, switches the frames.
    connect(cbo_Scanner, &QComboBox::activated, this, [this](int) { Show_Scanner_Frames(cbo_Scanner->currentText()); });

    // Runs last because it writes to widgets from all three pages.
    Form_Load(label_formats);
}

// Pages count in the order they were added: 0 general, 1 scanner, 2 barcode.
void Frm_Preferences::Select_Page(int index) { SSTab1->setCurrentIndex(index); }

// Copies Common() into the widgets as a row of guarded steps. An exception ends only its own step,
// without a message, and the next step still runs. Some steps build on earlier ones: the scanner
// text is set before the frames are chosen, and the label entries are loaded before the stored
// format is looked up.
void Frm_Preferences::Form_Load(const Label_Format_Source& label_formats) {
    auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
        }
    };
    const Common_State& c = Common();
    step([&] {
        // An index outside the options checks none.
        if (QAbstractButton* button = Opt_Baud->button(c.Baud_Rate)) button->setChecked(true);
        if (QAbstractButton* button = Opt_Com->button(c.Com_Port)) button->setChecked(true);
    });
    step([&] { txt_Max_History_Size->setText(QString::number(c.Max_History_Size)); });
    step([&] {
        chk_Found_Product->setChecked(c.Product_Found);
        chk_Filter_Search->setChecked(c.Filter_Search);
        chk_Print_On_Scan->setChecked(c.Print_On_Scan);
    });
    step([&] {
        cbo_Scanner->addItems({Norvik, Symbol});
        // Sets only the edit text, so a stored name outside the two entries is shown as it is.
        // With nothing stored, the first entry's text is the default.
        cbo_Scanner->setEditText(c.Scanner.isEmpty() ? Norvik : c.Scanner);
    });
    // Needed because the activated signal comes only from a user's pick, not from setting the text
    // in code.
    step([&] { Show_Scanner_Frames(cbo_Scanner->currentText()); });
    step([&] { Text1->setText(c.Database_File); });
    step([&] {
        // One enumeration serves both lists (a slow print server costs once).
        const QStringList printers = forms::printerCatalog();
        lstprinter1->clear();
        lstprinter2->clear();
        lstprinter1->addItems(printers);
        lstprinter2->addItems(printers);
        // A negative index means the stored printer is not in the list, and then nothing is
        // selected.
        if (const int i = report::find_printer(printers, c.ReportPrinter); i >= 0) lstprinter1->item(i)->setSelected(true);
        if (const int i = report::find_printer(printers, c.BarcodePrinter); i >= 0) lstprinter2->item(i)->setSelected(true);
    });
    step([&] { Load_Label_Formats(label_formats); });
    step([&] {
        // Only now: adding the first entry would replace an edit text set
        // before. An empty preference leaves the box empty rather than
        // showing (and at "&OK" storing) the first template.
        if (c.LabelFormat.isEmpty()) {
            Label_Format->setCurrentIndex(-1);
            Label_Format->clearEditText();
        } else if (const int i = Label_Format->findText(c.LabelFormat); i >= 0) {
            Label_Format->setCurrentIndex(i);
        } else {
            // A format that is not among the templates stays as edit text, which Apply_Preferences
            // reads back through currentText.
            Label_Format->setEditText(c.LabelFormat);
        }
    });
}

// Without a source the box simply gets no entries. An exception from the source is caught by the
// step in Form_Load that calls this.
void Frm_Preferences::Load_Label_Formats(const Label_Format_Source& label_formats) {
    if (label_formats) Label_Format->addItems(label_formats());
}

// The two known scanners are told apart by an exact, case-sensitive match. The first shown here
// hides the baud rate and port frames and shows the note instead; the second does the reverse. Any
// other text matches neither branch and leaves the frames as they were.
void Frm_Preferences::Show_Scanner_Frames(const QString& scanner) {
    if (scanner == Symbol) {
        Baud_Rate_Frame->setVisible(false);
        Comm_Port_Frame->setVisible(false);
        Scanner_Information_Frame->setVisible(true);
    } else if (scanner == Norvik) {
        Baud_Rate_Frame->setVisible(true);
        Comm_Port_Frame->setVisible(true);
        Scanner_Information_Frame->setVisible(false);
    }
}

// Lets the user choose a database file and puts its path in the box only; Common() takes it over
// on "&OK".
void Frm_Preferences::Command1_Click() {
    const QString app_title = Common().App_Title;
    const QFileInfo current(Text1->text());
    // The dialog starts in the folder of the file named in the box. An empty box or a folder that
    // does not exist falls back to Get_App_Path().
    const QString folder =
        !Text1->text().isEmpty() && current.absoluteDir().exists() ? current.absolutePath() : Get_App_Path();
    const std::optional<QString> chosen =
        forms::prompts().openFile(QStringLiteral("Select ") + app_title + QStringLiteral("Data File Location"), folder,
                                  app_title + QStringLiteral(" *.mdb (*.mdb)"));
    // No value or an empty one keeps the present text. A chosen path is made absolute, so it does
    // not depend on the working directory.
    if (chosen && !chosen->isEmpty()) Text1->setText(QFileInfo(*chosen).absoluteFilePath());
}

// Goes by the caption, not the index, so the meaning of a button follows its text. An unknown
// caption does nothing and the dialog stays open.
void Frm_Preferences::Command_Center_Click(int index) {
    const QString caption = Command_Center[index]->text();
    if (caption == QLatin1String("&OK")) {
        Guarded(QStringLiteral("Apply_Preferences"), [this] { Apply_Preferences(); });
        accept();
    } else if (caption == QLatin1String("&Cancel")) {
        reject();
    }
}

// Copies the widgets into Common(). Fields that may have no usable value, which are the two option
// groups and the history size, keep their old value in that case; the others are overwritten even
// with an empty text.
void Frm_Preferences::Apply_Preferences() {
    Common_State& c = Common();
    // No option checked: the value stays.
    if (const int baud = Opt_Baud->checkedId(); baud >= 0) c.Baud_Rate = static_cast<std::int16_t>(baud);
    if (const int com = Opt_Com->checkedId(); com >= 0) c.Com_Port = static_cast<std::int16_t>(com);
    // Text that yields no size is ignored without a message, and the old limit remains.
    if (const std::optional<std::int32_t> size = History_Size_From_Text(txt_Max_History_Size->text()))
        c.Max_History_Size = *size;
    c.Product_Found = chk_Found_Product->isChecked();
    c.Filter_Search = chk_Filter_Search->isChecked();
    c.Print_On_Scan = chk_Print_On_Scan->isChecked();
    c.Scanner = cbo_Scanner->currentText();
    c.Database_File = Text1->text();
    c.ReportPrinter = Selected_Text(lstprinter1);
    c.BarcodePrinter = Selected_Text(lstprinter2);
    c.LabelFormat = Label_Format->currentText();
    // Neither call takes arguments, so every field above has to be in Common() before them.
    Save_Preferences();
    Open_DataBase_File();
}

}  // namespace tb
