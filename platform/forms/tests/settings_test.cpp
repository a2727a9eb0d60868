// The settings store: the file's place and form, hand-edited values, and a
// save that cannot be written.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "forms/Settings.h"
#include "forms/testing/TempHome.h"

using forms::Settings;
using forms::testing::readAll;
using forms::testing::TempHome;
using forms::testing::writeAll;

TEST(Settings, WritesTextsToTheIniFileThatOthersCanRead) {
    TempHome home;
    {
        Settings s;
        EXPECT_EQ(s.fileName(), home.iniPath());
        s.setValue("Preferences", "Max_History_Size", "100");
        s.setValue("Preferences", "Print_On_Scan", "1");
        s.setValue("Preferences", "Scanner", "Norvik Kv20");
        s.setValue("Preferences", "LabelFormat", "Avery, 2x4 @ home");
        s.setValue("Preferences", "ReportPrinter", QString::fromUtf8("Büro – Drucker"));
        EXPECT_TRUE(s.sync());
    }
    Settings again;
    EXPECT_EQ(again.value("Preferences", "LabelFormat"), QString("Avery, 2x4 @ home"));
    EXPECT_EQ(again.value("Preferences", "ReportPrinter"), QString::fromUtf8("Büro – Drucker"));
    EXPECT_EQ(again.value("Preferences", "Missing"), std::nullopt);
    EXPECT_EQ(again.value("Other", "Scanner"), std::nullopt);

    // An independent reader of the file: Python's configparser.
    QProcess py;
    py.start("python3", {"-c",
                         "import configparser,sys\n"
                         "c=configparser.ConfigParser(interpolation=None)\n"
                         "c.optionxform=str\n"
                         "c.read(sys.argv[1],encoding='utf-8')\n"
                         "p=c['Preferences']\n"
                         "print(p['Max_History_Size'],p['Print_On_Scan'],p['Scanner'],p['ReportPrinter'],sep='|')\n",
                         home.iniPath()});
    ASSERT_TRUE(py.waitForFinished(20000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
              QString::fromUtf8("100|1|Norvik Kv20|Büro – Drucker"));
}

TEST(Settings, HandEditedValuesWithCommasReadAsOneText) {
    TempHome home;
    QDir().mkpath(QFileInfo(home.iniPath()).path());
    ASSERT_TRUE(writeAll(home.iniPath(), "[Preferences]\nLabelFormat=Small,Wide\nbaud_rate=2\nCom_Port=3\n"));
    Settings s;
    EXPECT_EQ(s.value("Preferences", "LabelFormat"), QString("Small,Wide"));
    EXPECT_EQ(s.value("Preferences", "Com_Port"), QString("3"));
    EXPECT_EQ(s.value("Preferences", "Baud_Rate"), std::nullopt);  // keys are case-sensitive
}

TEST(Settings, SyncReportsAFileThatCannotBeWritten) {
    TempHome home;
    // The settings folder lies below a plain file: nothing can be created there.
    ASSERT_TRUE(writeAll(home.root() + "/blocker", "x"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.root() + "/blocker/config");
    Settings s;
    s.setValue("Preferences", "Com_Port", "2");
    EXPECT_FALSE(s.sync());
    EXPECT_EQ(s.status(), QSettings::AccessError);
}
