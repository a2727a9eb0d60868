/*
 * Base of the windows that ask for a file name and then do one piece of work with it. The Layout
 * brings the texts, the buttons and the kind of target, and the derived class does the work in
 * Run(). "Select" only fills the name box; "&OK" turns the box into a full path, locks the window
 * through running_, calls Run() and closes.
 */
#include "reports/File_Target_Window.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "forms/Clock.h"
#include "forms/Prompts.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"

namespace tb {

File_Target_Window::File_Target_Window(QWidget* parent, const Layout& layout)
    : QDialog(parent), kind_(layout.kind), dialog_title_(layout.dialog_title), dialog_filter_(layout.dialog_filter) {
    setWindowTitle(layout.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* outer = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    auto* page = new QWidget(tabs);
    auto* page_layout = new QVBoxLayout(page);
    auto* prompt = new QLabel(layout.prompt, page);
    prompt->setObjectName(QStringLiteral("Label1"));
    page_layout->addWidget(prompt);
    txt_Export_FileName_ = new QLineEdit(page);
    txt_Export_FileName_->setObjectName(QStringLiteral("txt_Export_FileName"));
    txt_Export_FileName_->setMinimumWidth(360);
    page_layout->addWidget(txt_Export_FileName_);
    page_layout->addStretch(1);
    tabs->addTab(page, layout.tab);
    outer->addWidget(tabs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (int i = 0; i < layout.buttons.size(); ++i) {
        auto* b = new QPushButton(layout.buttons[i], this);
        b->setObjectName(QStringLiteral("Command_Center_%1").arg(i));
        // Enter in the name box presses no button: none is the default.
        b->setAutoDefault(false);
        b->setDefault(false);
        // The captured i is also the button's position in Command_Center_, because the buttons are
        // appended in this order; Command_Center_Click relies on that.
        connect(b, &QPushButton::clicked, this, [this, i] { Command_Center_Click(i); });
        buttons->addWidget(b);
        Command_Center_.push_back(b);
    }
    outer->addLayout(buttons);
}

void File_Target_Window::Enable_Controls(bool enabled) {
    for (QPushButton* b : Command_Center_) b->setEnabled(enabled);
    txt_Export_FileName_->setEnabled(enabled);
}

// Esc and "&Cancel" come through here. They are refused during the work, which may run the event
// loop, as the CSV export does after each row.
void File_Target_Window::reject() {
    if (!running_) QDialog::reject();
}

// Holds the window open against its close button under the same rule as reject().
void File_Target_Window::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Goes by the caption and not by the index, because the windows order their buttons differently:
// index 0 is "Select" in Frm_Backup but "&OK" in Frm_Export_CSV. A button with another caption
// does nothing.
void File_Target_Window::Command_Center_Click(int index) {
    const QString caption = Command_Center_[static_cast<std::size_t>(index)]->text();
    if (caption == QLatin1String("&OK")) {
        const QString target = Target_File(kind_, txt_Export_FileName_->text(), Get_App_Path(), forms::now());
        running_ = true;
        Enable_Controls(false);
        // The work reports its own failures; the window closes whatever happened.
        Guarded(QStringLiteral("Command_Center_Click"), [&] { Run(target); });
        // Cleared before closing, since the window refuses to close while it is set.
        running_ = false;
        accept();
    } else if (caption == QLatin1String("&Cancel")) {
        reject();
    } else if (caption == QLatin1String("Select")) {
        Select_File();
    }
}

// Proposes the dated name in the program folder. A cancelled dialog or an empty choice leaves the
// name box as it was, and no file is written here.
void File_Target_Window::Select_File() {
    const std::optional<QString> chosen =
        forms::prompts().saveFile(dialog_title_, Get_App_Path() + Dated_File_Name(kind_, forms::now()),
                                  dialog_filter_, forms::ReplaceQuestion::Caller);
    if (!chosen || chosen->isEmpty()) return;
    txt_Export_FileName_->setText(*chosen);
    if (QFileInfo::exists(*chosen)) {
        // Either answer leaves the name in the box and the file as it is.
        forms::message(QStringLiteral("Replace existing file?"), Common().App_Title, forms::Buttons::YesNo,
                       forms::Answer::No, forms::Icon::None);
    }
}

}  // namespace tb
