// Tallybook's start: the program folder, the preferences, the stock
// database, then the main window.
#include <QApplication>

#include "Program_Hooks.h"
#include "Program_Windows.h"
#include "collection/Kit_Prompts.h"
#include "forms/Desktop.h"
#include "forms/Prompts.h"
#include "forms/Services.h"
#include "forms/Shell.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Preferences.h"
#include "windows/Compare_Session_Actions.h"
#include "windows/Frm_Main_Basic.h"
#include "windows/Program_Editor_Actions.h"
#include "windows/Program_Page_Actions.h"
#include "windows/Program_Info.h"
#include "windows/frm_Signon.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallybook"));
    QApplication::setApplicationVersion(tb::Version_Text());
    // The real services, in force for the whole run; tests install their
    // fakes the same way.
    forms::QtPrompts prompts;
    forms::QtDesktop desktop;
    forms::QtShell shell;
    const forms::ServicesGuard services({.prompts = &prompts, .desktop = &desktop, .shell = &shell});
    tb::Install_Kit_Prompts();

    tb::Prepare_Program_Folder();
    tb::Load_Preferences();
    // The splash closes itself after its time; the main window opens the
    // stock database while it loads, before it is shown.
    {
        tb::frm_Signon splash;
        splash.exec();
    }
    tb::Program_Window_Factory windows;
    tb::Program_Label_Actions labels;
    tb::Program_Page_Actions pages;
    tb::Compare_Session_Actions compare;
    tb::Program_Editor_Actions editor;
    tb::Frm_Main_Basic::Hooks hooks;
    hooks.factory = &windows;
    hooks.pages = &pages;
    hooks.compare = &compare;
    hooks.labels = &labels;
    hooks.editor = &editor;
    tb::Frm_Main_Basic window(hooks);
    window.Form_Load();
    window.show();
    tb::Common().App_Title = QStringLiteral("Tallybook");

    return QApplication::exec();
}
