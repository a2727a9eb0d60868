/*
 * Shows the About box with logo, version, contact lines and web link, and starts the system
 * information program on request. The constructor builds the whole layout and wires the buttons.
 * StartSysInfo looks for the program through GetKeyValue, in two registry places, and shows a
 * message if nothing could be started.
 */
#include "windows/frm_About.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "windows/Program_Info.h"
#include "forms/Prompts.h"
#include "forms/Shell.h"
#include "stock/Common.h"

namespace tb {

frm_About::frm_About(QWidget* parent) : QDialog(parent) {
    // Has to come before the logo is loaded below, or the picture path may not resolve.
    Load_Pictures();
    setObjectName(QStringLiteral("frm_About"));
    setWindowTitle(Common().App_Title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QGridLayout(this);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(QPixmap(QStringLiteral(":/mainwin/logo.png")));
    // The logo spans the three rows that hold version, contact lines and link in the next column.
    layout->addWidget(image, 0, 0, 3, 1, Qt::AlignTop);
    auto* version = new QLabel(QStringLiteral("Version ") + Version_Text(), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    QFont f = version->font();
    f.setBold(true);
    version->setFont(f);
    layout->addWidget(version, 0, 1);
    auto* written = new QLabel(Contact_Lines().join(QLatin1Char('\n')) + QLatin1Char('\n'), this);
    written->setObjectName(QStringLiteral("lblWrittenby"));
    layout->addWidget(written, 1, 1);
    // Both %1 marks take the same address, once as target and once as visible text. It is escaped
    // because the label reads it as HTML.
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(Web_Address().toHtmlEscaped()), this);
    link->setObjectName(QStringLiteral("Web_Link"));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label does not open links by itself; it only emits this signal, and the shell opens the
    // address.
    connect(link, &QLabel::linkActivated, this, [](const QString& url) { forms::shell().openUrl(url); });
    layout->addWidget(link, 2, 1);
    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* sys = new QPushButton(QStringLiteral("&System Info..."), this);
    sys->setObjectName(QStringLiteral("cmdSysInfo"));
    // A scanner's Enter must not press a button the user did not choose.
    for (QPushButton* b : {ok, sys}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons, 0, 2, 3, 1);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(sys, &QPushButton::clicked, this, [this] { StartSysInfo(); });
    // Comes last, since the size hint must take in all the widgets added above.
    setFixedSize(sizeHint());
}

// Reads one registry value as text. A missing value, or one with more than 1024 bytes of data,
// clears the result and returns false. A DWORD comes back in decimal, so 16 gives "16".
bool frm_About::GetKeyValue(registry::Hive root, const QString& key, const QString& value_name, QString& result) {
    auto v = registry::Read_Value(root, key.toStdString(), value_name.toStdString());
    if (!v || v->data.size() > 1024) {
        result.clear();
        return false;
    }
    if (v->type == registry::Value_Type::Sz || v->type == registry::Value_Type::Expand_Sz) {
        std::string text = v->data;
        // String data may carry its terminating null; one is dropped, so that it does not end up
        // in the path.
        if (!text.empty() && text.back() == '\0') text.pop_back();
        result = QString::fromStdString(text);
    } else if (auto d = v->as_dword()) {
        result = QString::number(*d);
    }
    return true;
}

// The first key holds the program's full path, the second only its folder. The second is tried
// only when the first cannot be read: if the first path is found but does not start, the message
// follows at once.
void frm_About::StartSysInfo() {
    bool started = false;
    try {
        QString path;
        if (GetKeyValue(registry::Hive::Local_Machine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                        QStringLiteral("PATH"), path)) {
            started = forms::shell().startProgram(path);
        } else if (GetKeyValue(registry::Hive::Local_Machine,
                               QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO"),
                               path)) {
            // A folder of "/opt/info" gives "/opt/info/MSINFO32.EXE", which is started only if it
            // is an existing file.
            QString program = path + QStringLiteral("/MSINFO32.EXE");
            if (QFileInfo(program).isFile()) started = forms::shell().startProgram(program);
        }
    } catch (const std::exception&) {
        // A failed lookup or start ends in the same message as a program that was not found.
        started = false;
    }
    if (!started)
        forms::message(QStringLiteral("System Information Is Unavailable At This Time"), Common().App_Title,
                       forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::None);
}

}  // namespace tb
