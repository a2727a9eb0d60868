// The settings store: the file's place and form, hand-edited values, and a
// save that cannot be written.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "forms/Settings.h"
#include "forms/testing/Peers.h"
#include "forms/testing/TempHome.h"

using forms::Settings;
using forms::testing::readAll;
using forms::testing::TempHome;
using forms::testing::writeAll;

TEST(Settings, WritesTextsToTheIniFileThatOthersCanRead) {
    // Created before any Settings, so that the store resolves its file inside the temporary home.
    TempHome home;
    {
        Settings s;
        EXPECT_EQ(s.fileName(), home.iniPath());
        s.setValue("Preferences", "Max_History_Size", "100");
        s.setValue("Preferences", "Print_On_Scan", "1");
        s.setValue("Preferences", "Scanner", "Norvik Kv20");
        // QSettings treats an unquoted comma in an INI value as a list separator, so this text
        // must survive writing and reading as one string.
        s.setValue("Preferences", "LabelFormat", "Avery, 2x4 @ home");
        s.setValue("Preferences", "ReportPrinter", QString::fromUtf8("Büro – Drucker"));
        EXPECT_TRUE(s.sync());
    }
    Settings again;
    EXPECT_EQ(again.value("Preferences", "LabelFormat"), QString("Avery, 2x4 @ home"));
    EXPECT_EQ(again.value("Preferences", "ReportPrinter"), QString::fromUtf8("Büro – Drucker"));
    EXPECT_EQ(again.value("Preferences", "Missing"), std::nullopt);
    // Scanner exists under Preferences, so this shows that the section is part of the lookup.
    EXPECT_EQ(again.value("Other", "Scanner"), std::nullopt);

    // An independent reader of the file: Python's configparser.
    const QMap<QString, QString> read = forms::testing::iniSectionByPython(home.iniPath(), "Preferences");
    // A separate process reads the file here, which proves what reached the disk and not just what
    // this process holds in memory.
    EXPECT_EQ(read.value("Max_History_Size"), "100");
    EXPECT_EQ(read.value("Print_On_Scan"), "1");
    EXPECT_EQ(read.value("Scanner"), "Norvik Kv20");
    EXPECT_EQ(read.value("ReportPrinter"), QString::fromUtf8("Büro – Drucker"));
}

TEST(Settings, HandEditedValuesWithCommasReadAsOneText) {
    TempHome home;
    // The folder must exist before the file can be written, and the file must be in place before
    // Settings opens it.
    QDir().mkpath(QFileInfo(home.iniPath()).path());
    ASSERT_TRUE(writeAll(home.iniPath(), "[Preferences]\nLabelFormat=Small,Wide\nbaud_rate=2\nCom_Port=3\n"));
    Settings s;
    // Plain QSettings would give a two-item list for this unquoted line; the store must hand back
    // the text with its comma.
    EXPECT_EQ(s.value("Preferences", "LabelFormat"), QString("Small,Wide"));
    EXPECT_EQ(s.value("Preferences", "Com_Port"), QString("3"));
    EXPECT_EQ(s.value("Preferences", "Baud_Rate"), std::nullopt);  // keys are case-sensitive
}

TEST(Settings, SyncReportsAFileThatCannotBeWritten) {
    TempHome home;
    // The settings folder lies below a plain file: nothing can be created there.
    ASSERT_TRUE(writeAll(home.root() + "/blocker", "x"));
    // setPath affects only QSettings objects created later, so it has to come before `s`.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.root() + "/blocker/config");
    Settings s;
    // Setting a value raises no error by itself; the failed write shows up in sync() and then in
    // status().
    s.setValue("Preferences", "Com_Port", "2");
    EXPECT_FALSE(s.sync());
    EXPECT_EQ(s.status(), QSettings::AccessError);
}
