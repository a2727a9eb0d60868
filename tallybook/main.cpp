// Tallybook's start: the program folder, the preferences, the stock
// database, then the main window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "workspace/Common.h"
#include "workspace/Library.h"
#include "workspace/Preferences.h"
#include "workspace/Stock_Database.h"
#include "workspace/Version.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallybook"));
    QApplication::setApplicationVersion(QString::fromLatin1(tb::Version_Text));

    tb::Prepare_Program_Folder();
    tb::Load_Preferences();
    tb::Open_DataBase_File();
    tb::Check_For_Invalid_Chars();

    // Stands in for the main window until it is built.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tallybook"));
    window.setCentralWidget(new QLabel(QStringLiteral("Tallybook ") + QString::fromLatin1(tb::Version_Text)));
    window.resize(640, 480);
    window.show();
    tb::Common().App_Title = QStringLiteral("Tallybook");

    const int status = QApplication::exec();
    tb::Trim_History_At_Exit();
    return status;
}
