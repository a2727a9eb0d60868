// The program's window factory: the real preferences, export, backup and
// synchronisation windows, the setters reaching them, and the label
// templates listed.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "Program_Windows.h"
#include "collection/Frm_Sync_Mobile_Device.h"
#include "forms/testing/TempHome.h"
#include "reports/Frm_Backup.h"
#include "reports/Frm_Export_CSV.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/testing/Workspace_Test.h"
#include "windows/Frm_Preferences.h"

namespace tb::testing {
namespace {

class Program_Windows_Test : public Workspace_Test {
protected:
    Program_Window_Factory factory;
};

TEST_F(Program_Windows_Test, ThePreferencesListTheLabelTemplatesOfTheFolder) {
    const QString barcodes = Get_Barcodes_Folder();
    for (const char* file : {"Zebra/Small.RPT", "Zebra/.rpt", "Sheets/A4 3x8.rpt", "Sheets/deep/x.rpt", "top.rpt"}) {
        const QString path = barcodes + "/" + file;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(forms::testing::writeAll(path, "x"));
    }
    Common().LabelFormat = "";
    auto window = factory.Frm_Preferences(nullptr);
    window->Select_Page(2);
    prompts.expectModal<Frm_Preferences>([](Frm_Preferences& w) {
        EXPECT_EQ(w.findChild<QTabWidget*>("SSTab1")->currentIndex(), 2);
        auto* labels = w.findChild<QComboBox*>("Label_Format");
        QStringList entries;
        for (int i = 0; i < labels->count(); ++i) entries << labels->itemText(i);
        EXPECT_EQ(entries, QStringList({"Sheets - A4 3x8", "Zebra - .rpt", "Zebra - Small"}));
        EXPECT_EQ(labels->currentText(), "");
        w.findChild<QPushButton*>("Command_Center_1")->click();
    });
    EXPECT_EQ(window->exec(), QDialog::Rejected);
}

TEST_F(Program_Windows_Test, TheExportAndBackupWindowsTakeTheirSetters) {
    auto exports = factory.Frm_Export_CSV(nullptr);
    exports->Set_Caption("Export Quantities");
    exports->Set_Export_Mode(1);
    prompts.expectModal<Frm_Export_CSV>([](Frm_Export_CSV& w) {
        EXPECT_EQ(w.windowTitle(), "Export Quantities");
        EXPECT_EQ(w.Mode(), Export_Mode::Quantities);
        w.reject();
    });
    EXPECT_EQ(exports->exec(), QDialog::Rejected);
    auto backup = factory.Frm_Backup(nullptr);
    prompts.expectModal<Frm_Backup>([](Frm_Backup& w) {
        EXPECT_EQ(w.windowTitle(), "Backup ");
        w.reject();
    });
    EXPECT_EQ(backup->exec(), QDialog::Rejected);
}

TEST_F(Program_Windows_Test, TheSynchronisationWindowTakesItsMode) {
    auto sync = factory.Frm_Sync_Mobile_Device(nullptr);
    sync->Set_Process_Mode(true);
    prompts.expectModal<Frm_Sync_Mobile_Device>([](Frm_Sync_Mobile_Device& w) {
        EXPECT_EQ(w.findChild<QLabel*>("lb_Message")->text(), "Upload Inventory");
        w.findChild<QPushButton*>("Command_Center_1")->click();
    });
    EXPECT_EQ(sync->exec(), QDialog::Rejected);
}

}  // namespace
}  // namespace tb::testing
