// Tallybook's start: the program folder, the preferences, the stock
// database, then the main window.
#include <QApplication>

#include "Frm_Main_Basic.h"
#include "Program_Hooks.h"
#include "frm_Signon.h"
#include "workspace/Common.h"
#include "workspace/Library.h"
#include "workspace/Preferences.h"
#include "workspace/Version.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallybook"));
    QApplication::setApplicationVersion(QString::fromLatin1(tb::Version_Text));

    tb::Prepare_Program_Folder();
    tb::Load_Preferences();
    // The splash closes itself after its time; the main window opens the
    // stock database while it loads, before it is shown.
    {
        tallybook::frm_Signon splash;
        splash.exec();
    }
    tallybook::Program_Label_Actions labels;
    tallybook::Frm_Main_Basic::Hooks hooks;
    hooks.labels = &labels;
    tallybook::Frm_Main_Basic window(hooks);
    window.Form_Load();
    window.show();
    tb::Common().App_Title = QStringLiteral("Tallybook");

    return QApplication::exec();
}
