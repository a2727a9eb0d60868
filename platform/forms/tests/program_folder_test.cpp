// Where the program folder is, and how the shipped files get into it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>

#include "db/testing/SyncLog.h"
#include "forms/ProgramFolder.h"
#include "forms/testing/TempHome.h"

using forms::testing::readAll;
using forms::testing::TempHome;
using forms::testing::writeAll;

namespace {

// One row of the table below: the two environment variables and the folder they must lead to. A
// null pointer and an empty string are different inputs here, unset as against set to nothing.
struct EnvCase {
    const char* home;      // TALLYBOOK_HOME, nullptr: unset
    const char* dataHome;  // XDG_DATA_HOME, nullptr: unset
    QString expected;
};

// Keeps unset and empty apart. Passing a null pointer on to qputenv would set the variable to an
// empty value instead of removing it.
void setOrUnset(const char* name, const char* value) {
    if (value) {
        qputenv(name, value);
    } else {
        qunsetenv(name);
    }
}

}  // namespace

TEST(ProgramFolder, FollowsTheEnvironmentOnEveryCall) {
    TempHome guard;  // restores TALLYBOOK_HOME afterwards
    // Saved by hand and put back at the end of the test, since the loop below changes it for the
    // whole process.
    QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // The relative row, "rel/shop", is expected to resolve against the current directory.
    const QString cwd = QDir::currentPath();
    const QString userHome = QDir::homePath();
    // TALLYBOOK_HOME wins over XDG_DATA_HOME and is used as it is, while the data folder gets
    // "Tallybook" appended. An empty variable counts as unset in both cases. The result ends in
    // exactly one slash: "/srv/shop", "/srv/shop/" and "/srv/shop//" all give "/srv/shop/", and
    // "/" stays "/".
    const EnvCase cases[] = {
        {"/srv/shop", nullptr, "/srv/shop/"},
        {"/srv/shop/", nullptr, "/srv/shop/"},
        {"/srv/shop//", "/d", "/srv/shop/"},
        {"/", nullptr, "/"},
        {"rel/shop", nullptr, cwd + "/rel/shop/"},
        {"", "/data", "/data/Tallybook/"},
        {nullptr, "/data/", "/data/Tallybook/"},
        {nullptr, nullptr, userHome + "/.local/share/Tallybook/"},
        {nullptr, "", userHome + "/.local/share/Tallybook/"},
    };
    for (const EnvCase& c : cases) {
        setOrUnset("TALLYBOOK_HOME", c.home);
        setOrUnset("XDG_DATA_HOME", c.dataHome);
        // The rows run in one process, so a folder remembered from the first call would fail from
        // the row for "/" on.
        EXPECT_EQ(forms::programFolder(), c.expected)
            << "TALLYBOOK_HOME=" << (c.home ? c.home : "(unset)")
            << " XDG_DATA_HOME=" << (c.dataHome ? c.dataHome : "(unset)");
    }
    qputenv("XDG_DATA_HOME", oldData);
    // qgetenv returns an empty array for an unset variable, so an empty saved value is put back as
    // unset.
    if (oldData.isEmpty()) qunsetenv("XDG_DATA_HOME");
}

TEST(ProgramFolder, SeedsMissingShippedFilesAndNeverOverwrites) {
    TempHome home;
    const QString shipped = home.root() + "/share";
    QDir().mkpath(shipped + "/Barcodes/Small");
    QDir().mkpath(shipped + "/Palm Support Files");
    ASSERT_TRUE(writeAll(shipped + "/Full_Inventory.rpt", "template v2"));
    ASSERT_TRUE(writeAll(shipped + "/Barcodes/Small/Label.rpt", "label"));
    // The length is given because the data starts with a zero byte; without it the array would be
    // empty and the copy of binary content would go unchecked.
    ASSERT_TRUE(writeAll(shipped + "/Palm Support Files/AddNew.MDB", QByteArray("\0\1\2", 3)));
    ASSERT_TRUE(writeAll(shipped + "/.gitkeep", ""));

    const QString folder = home.root() + "/new/program";  // parents missing too
    // The returned list holds the failures, so empty means that everything was copied.
    ASSERT_TRUE(forms::prepareProgramFolder(folder, shipped).isEmpty());
    EXPECT_EQ(readAll(folder + "/Full_Inventory.rpt"), "template v2");
    EXPECT_EQ(readAll(folder + "/Barcodes/Small/Label.rpt"), "label");
    EXPECT_EQ(readAll(folder + "/Palm Support Files/AddNew.MDB"), QByteArray("\0\1\2", 3));
    // The placeholder .gitkeep lies among the shipped files but must not reach the program folder.
    EXPECT_FALSE(QFileInfo::exists(folder + "/.gitkeep"));

    // The user's own copy stays; a file deleted by the user comes back.
    ASSERT_TRUE(writeAll(folder + "/Full_Inventory.rpt", "edited by the shop"));
    QFile::remove(folder + "/Barcodes/Small/Label.rpt");
    ASSERT_TRUE(forms::prepareProgramFolder(folder, shipped).isEmpty());
    EXPECT_EQ(readAll(folder + "/Full_Inventory.rpt"), "edited by the shop");
    EXPECT_EQ(readAll(folder + "/Barcodes/Small/Label.rpt"), "label");

    // Nothing but the shipped files: no temporary files left behind.
    QStringList top = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Hidden entries are listed too, so a leftover whose name starts with a dot would also show
    // up. The comparison relies on entryList sorting by name.
    EXPECT_EQ(top, (QStringList{"Barcodes", "Full_Inventory.rpt", "Palm Support Files"}));
}

// A template copied at first start reaches the disk before it takes its
// name, so a power loss never leaves an empty template that is then kept
// for good (an existing file is never replaced).
TEST(ProgramFolder, SeededFilesAreOnTheDiskBeforeTheyTakeTheirNames) {
    TempHome home;
    const QString shipped = home.root() + "/share";
    QDir().mkpath(shipped + "/Barcodes");
    ASSERT_TRUE(writeAll(shipped + "/Full_Inventory.rpt", "template"));
    ASSERT_TRUE(writeAll(shipped + "/Barcodes/Label.rpt", "label"));
    // The log is compared as plain text, so symbolic links in the path are resolved first. This is
    // done on the root, because the program folder does not exist yet and canonicalFilePath()
    // returns an empty string for a missing path.
    const QString folder = QFileInfo(home.root()).canonicalFilePath() + "/program";
    // Cleared right before the call, so that the entries examined below come from the seeding.
    db::testing::clearSyncLog();
    ASSERT_TRUE(forms::prepareProgramFolder(folder, shipped).isEmpty());
    const std::vector<std::string> log = db::testing::syncLog();
    for (const QString& target : {folder + "/Full_Inventory.rpt", folder + "/Barcodes/Label.rpt"}) {
        const std::string name = target.toStdString();
        const std::string parent = QFileInfo(target).path().toStdString();
        // The temporary file "<name>.<random>.tmp", then its folder.
        auto file = std::find_if(log.begin(), log.end(), [&](const std::string& p) {
            // The length test demands something between the name and ".tmp": "a.rpt.x1.tmp"
            // matches, but "a.rpt.tmp" is just 4 characters longer than "a.rpt" and does not.
            return p.rfind(name + ".", 0) == 0 && p.size() > name.size() + 4 && p.compare(p.size() - 4, 4, ".tmp") == 0;
        });
        ASSERT_NE(file, log.end()) << name;
        // The search starts at the file's entry, so the folder must be synced after the file. An
        // earlier sync of the folder does not count, as it could not cover the new name.
        EXPECT_NE(std::find(file, log.end(), parent), log.end()) << name;
    }
}

TEST(ProgramFolder, ReportsWhatCannotBeCreated) {
    TempHome home;
    ASSERT_TRUE(writeAll(home.root() + "/file", "x"));
    // A plain file cannot contain a folder, so creating "file/sub" fails, and the one message
    // starts with that path.
    QStringList failures = forms::prepareProgramFolder(home.root() + "/file/sub", "");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(home.root() + "/file/sub")) << failures[0].toStdString();

    // A shipped folder whose place is taken by a plain file fails alone; the rest is copied.
    const QString shipped = home.root() + "/share";
    QDir().mkpath(shipped + "/Barcodes");
    ASSERT_TRUE(writeAll(shipped + "/a.rpt", "a"));
    ASSERT_TRUE(writeAll(shipped + "/Barcodes/Small.rpt", "s"));
    // With a.rpt and z.rpt the names fall on both sides of "Barcodes" in the alphabet, so stopping
    // at the first failure in name order would leave z.rpt out.
    ASSERT_TRUE(writeAll(shipped + "/z.rpt", "z"));
    const QString folder = home.root() + "/prog";
    QDir().mkpath(folder);
    ASSERT_TRUE(writeAll(folder + "/Barcodes", "a file in the way"));
    failures = forms::prepareProgramFolder(folder, shipped);
    EXPECT_FALSE(failures.isEmpty());
    // Whatever the number of messages, each must concern the blocked folder; a.rpt and z.rpt must
    // not be reported.
    for (const QString& f : failures) EXPECT_TRUE(f.contains("/Barcodes")) << f.toStdString();
    EXPECT_EQ(readAll(folder + "/a.rpt"), "a");
    EXPECT_EQ(readAll(folder + "/z.rpt"), "z");
    EXPECT_EQ(readAll(folder + "/Barcodes"), "a file in the way");
}

TEST(ProgramFolder, ShippedFilesOfTheBuildTreeAreFound) {
    QString shipped = forms::shippedFilesFolder();
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_TRUE(QFileInfo(shipped).isDir());
}
