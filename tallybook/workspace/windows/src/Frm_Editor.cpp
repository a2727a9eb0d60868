#include "windows/Frm_Editor.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

#include "db/Error.h"
#include "forms/Prompts.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"
#include "stock/Numbers.h"
#include "windows/Select_All_Text.h"

namespace tb {
namespace {

// Buttons are dispatched on their design caption, kept apart from the shown
// text (a desktop theme may add accelerators to it).
constexpr const char* kDesignCaption = "design_caption";
constexpr std::array<const char*, 4> Button_Captions = {"&OK", "&Cancel", "&Delete", "&Print"};

enum Editor_Page { General = 0, Prices = 1, Barcode_Labels = 2, Limits = 3 };

// The page each field lies on, by field index.
constexpr std::array<int, Editor_Field_Count> Page_Of_Field = {
    General, General, General, General, Prices, Prices, Limits, Limits, General, General, Prices, Barcode_Labels};
// The field a page focuses when it is chosen.
constexpr std::array<int, 4> Page_Field = {Field_Description, Field_Cost, Field_Label_Quantity, Field_Max};

const QString Box_Title = QStringLiteral("Tallybook");

}  // namespace

Frm_Editor::Frm_Editor(QWidget* parent, Label_Printer print) : QDialog(parent), print_(std::move(print)) {
    setObjectName(QStringLiteral("Frm_Editor"));
    setWindowTitle(QStringLiteral("Edit Record"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    for (int i = 0; i < Editor_Field_Count; ++i) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("txt_Fields_%1").arg(i));
        field->installEventFilter(this);
        fields_[size_t(i)] = field;
    }
    // The text columns hold at most 255 characters.
    for (int i : {Field_Vendor, Field_Item_Number, Field_Description, Field_Notes, Field_Location})
        fields_[size_t(i)]->setMaxLength(255);
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(Button_Captions[size_t(i)]), this);
        button->setObjectName(QStringLiteral("Command_Center_%1").arg(i));
        button->setProperty(kDesignCaption, QString::fromLatin1(Button_Captions[size_t(i)]));
        // Enter in a field (a scanner ends every read with one) presses no button.
        button->setAutoDefault(false);
        button->setDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { Command_Center_Click(i); });
        buttons_[size_t(i)] = button;
    }

    auto* layout = new QVBoxLayout(this);
    lb_caption_ = new QLabel(QStringLiteral("Edit Inventory Item"), this);
    lb_caption_->setObjectName(QStringLiteral("lb_Caption"));
    QFont heading = lb_caption_->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lb_caption_->setFont(heading);
    layout->addWidget(lb_caption_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    const auto form = [this](QWidget* page, std::initializer_list<std::pair<const char*, int>> rows) {
        auto* f = new QFormLayout(page);
        for (const auto& [label, field] : rows) f->addRow(QString::fromLatin1(label), fields_[size_t(field)]);
        return f;
    };
    const auto note = [](const char* text, QWidget* parent) {
        auto* l = new QLabel(QString::fromLatin1(text), parent);
        l->setWordWrap(true);
        return l;
    };
    const auto framed = [](const char* caption, const char* name, QWidget* page) {
        auto* frame = new QGroupBox(QString::fromLatin1(caption), page);
        frame->setObjectName(QString::fromLatin1(name));
        return frame;
    };

    auto* general = new QWidget(tabs_);
    form(general, {{"Vendor:", Field_Vendor},
                   {"Item Number:", Field_Item_Number},
                   {"Description:", Field_Description},
                   {"Qty:", Field_Qty},
                   {"Location:", Field_Location},
                   {"Notes:", Field_Notes}});
    tabs_->addTab(general, QStringLiteral("General"));

    auto* prices = new QWidget(tabs_);
    auto* prices_layout = new QVBoxLayout(prices);
    QGroupBox* pricing = framed("Item Pricing", "Frame_Pricing", prices);
    form(pricing, {{"Cost:", Field_Cost}, {"Current Price:", Field_Current_Price}, {"List Price:", Field_List_Price}});
    prices_layout->addWidget(pricing);
    prices_layout->addWidget(note("Cost is commonly referred to as wholesale price.  Current Price is the standard "
                                  "item price.  List Price is also referred to as MSRP.",
                                  prices));
    prices_layout->addStretch();
    tabs_->addTab(prices, QStringLiteral("Prices"));

    auto* labels = new QWidget(tabs_);
    auto* labels_layout = new QVBoxLayout(labels);
    QGroupBox* printing = framed("Barcode Printing", "Frame_Barcode_Printing", labels);
    QFormLayout* printing_form = form(printing, {{"Label Quantity:", Field_Label_Quantity}});
    printing_form->addRow(QString(), buttons_[3]);
    labels_layout->addWidget(printing);
    labels_layout->addStretch();
    tabs_->addTab(labels, QStringLiteral("Barcode Labels"));

    auto* limits = new QWidget(tabs_);
    auto* limits_layout = new QVBoxLayout(limits);
    QGroupBox* settings = framed("Limit Settings", "Frame_Limit_Settings", limits);
    form(settings, {{"Minimum Qty:", Field_Min}, {"Max Qty:", Field_Max}});
    limits_layout->addWidget(settings);
    limits_layout->addWidget(
        note("Limits enable the Low Inventory Report and help maintain desired inventory levels.", limits));
    limits_layout->addStretch();
    tabs_->addTab(limits, QStringLiteral("Limits"));
    layout->addWidget(tabs_);

    auto* row = new QHBoxLayout;
    row->addWidget(buttons_[2]);
    row->addStretch();
    row->addWidget(buttons_[0]);
    row->addWidget(buttons_[1]);
    layout->addLayout(row);

    connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page >= 0 && page < 4) fields_[size_t(Page_Field[size_t(page)])]->setFocus();
    });
    // Before any filling: the loaded quantity starts the label quantity too.
    connect(fields_[Field_Qty], &QLineEdit::textChanged, fields_[Field_Label_Quantity], &QLineEdit::setText);
}

void Frm_Editor::Set_ID(const QString& id) {
    record_id_ = Whole_Number_From_Text(id, std::numeric_limits<std::int64_t>::min(),
                                        std::numeric_limits<std::int64_t>::max())
                     .value_or(0);
}

void Frm_Editor::Set_Table_Name(const QString& table) { table_name_ = table; }

void Frm_Editor::New_Caption(const QString& caption) { caption_text_ = caption; }

void Frm_Editor::New_Title(const QString& title) { lb_caption_->setText(title); }

bool Frm_Editor::Table_Is_Inventory() const { return table_name_ == Editor_Table; }

void Frm_Editor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once: message boxes re-activate the window, and the focus must stay
    // where a failed check put it.
    if (shown_once_) return;
    shown_once_ = true;
    Form_Load();
    setWindowTitle(caption_text_);
    fields_[Field_Description]->setFocus();
}

bool Frm_Editor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (QLineEdit* field : fields_)
            if (watched == field) Select_All_Text(field);
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_Editor::Form_Load() {
    dirty_ = false;
    try {
        if (!Table_Is_Inventory()) throw db::Error("The table \"" + table_name_.toStdString() + "\" has no editor.");
        loaded_ = Load_Editor_Row(*Master_DB(), record_id_);
        for (int i = 0; i < Field_Label_Quantity; ++i) fields_[size_t(i)]->setText(loaded_.texts[size_t(i)]);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Form_Editor_Load"));
    }
}

Editor_Texts Frm_Editor::Field_Texts() const {
    Editor_Texts texts;
    for (int i = 0; i < Editor_Field_Count; ++i) texts[size_t(i)] = fields_[size_t(i)]->text();
    return texts;
}

void Frm_Editor::Command_Center_Click(int index) {
    const QString caption = trimBlanks(buttons_.at(size_t(index))->property(kDesignCaption).toString());
    if (caption == QLatin1String("&OK")) OK_Click();
    else if (caption == QLatin1String("&Cancel")) reject();
    else if (caption == QLatin1String("&Delete")) Delete_Click();
    else if (caption == QLatin1String("&Print")) Print_Click();
}

void Frm_Editor::OK_Click() {
    Editor_Texts texts = Field_Texts();
    const std::optional<Editor_Check_Failure> failure = Check_Editor_Fields(texts);
    // Optional fields left empty now show the "0" they pass with.
    for (int i = 0; i < Editor_Field_Count; ++i)
        if (fields_[size_t(i)]->text() != texts[size_t(i)]) fields_[size_t(i)]->setText(texts[size_t(i)]);
    if (failure) {
        forms::message(failure->message, failure->title, forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::None);
        Focus_Field(failure->field);
        return;
    }
    dirty_ = true;
    try {
        if (!Table_Is_Inventory()) throw db::Error("No current record.");
        Save_Editor_Row(*Master_DB(), record_id_, texts, trimBlanks(caption_text_) == QLatin1String("Add Record"));
    } catch (const std::exception& e) {
        // Rolled back by now; the window stays open.
        Show_Box(QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

void Frm_Editor::Delete_Click() {
    if (forms::message(QStringLiteral("Are you sure?"), QStringLiteral("Delete this Record?"), forms::Buttons::YesNo,
                       forms::Answer::No, forms::Icon::None) != forms::Answer::Yes)
        return;
    try {
        if (!Table_Is_Inventory()) throw db::Error("No current record.");
        Delete_Editor_Row(*Master_DB(), record_id_, loaded_, fields_[Field_Qty]->text());
    } catch (const std::exception& e) {
        Show_Box(QString::fromUtf8(e.what()));
        return;
    }
    dirty_ = true;
    accept();
}

void Frm_Editor::Print_Click() {
    const Label_Print_Decision decision = Decide_Label_Print(fields_[Field_Label_Quantity]->text());
    if (const auto* message = std::get_if<Label_Print_Message>(&decision)) {
        Show_Box(message->text);
    } else if (const auto* count = std::get_if<Label_Print_Count>(&decision)) {
        if (print_) print_(fields_[Field_Item_Number]->text(), count->count, 2);
    }
}

void Frm_Editor::Focus_Field(int index) {
    tabs_->setCurrentIndex(Page_Of_Field.at(size_t(index)));
    fields_.at(size_t(index))->setFocus();
}

void Frm_Editor::Show_Box(const QString& text) {
    forms::message(text, Box_Title, forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::None);
}

}  // namespace tb
