// The small routines: fields, trims, paths.
#include "stock/Library.h"
#include "stock/testing/Workspace_Test.h"

using namespace tb;

namespace {
// Compares the field, trim and path routines with tables of exact results. The fixture adds
// nothing to Workspace_Test; the path tests use its home folder and then redirect TALLYBOOK_HOME,
// which takes effect on the next call because the path is not cached.
class Library : public tb::testing::Workspace_Test {};
}  // namespace

TEST_F(Library, GetFieldSplitsAtTildes) {
    struct Case {
        const char* record;
        int index;
        const char* expected;
    };
    // The index counts from 0. An index outside the record, -1 included, gives "", so a caller
    // cannot tell a missing field from an empty one.
    const Case cases[] = {
        {"A~B~C", 0, "A"}, {"A~B~C", 1, "B"}, {"A~B~C", 2, "C"}, {"A~B~C", 3, ""},
        {"A~~C", 1, ""},   {"A~~C", 2, "C"}, {"", 0, ""},       {"A~B~", 1, "B"},
        {"A~B~", 2, ""},   {"~", 0, ""},     {"~X", 1, "X"},    {"A", -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Get_Field(c.record, c.index), c.expected) << c.record << " [" << c.index << "]";
    }
    // No 16-bit limit on the record's length.
    QString longRecord = QString(40000, 'x') + "~tail";
    EXPECT_EQ(Get_Field(longRecord, 1), "tail");
}

TEST_F(Library, TrimsTouchBlanksOnly) {
    struct Case {
        const char* text;
        const char* trimmed;
        const char* strippedAtCr;
    };
    // The results of Strip_At_CR fit trimming first and cutting second: " AB \rX" becomes "AB \rX"
    // and then "AB ". Tabs and line feeds are not blanks here and stay.
    const Case cases[] = {
        {"  AB\rCD  ", "AB\rCD", "AB"},
        {" AB \rX", "AB \rX", "AB "},  // the blank before the CR stays
        {"OK \r", "OK \r", "OK "},
        {"\tAB\n", "\tAB\n", "\tAB\n"},
        {"   ", "", ""},
        {"", "", ""},
        {"\rX", "\rX", ""},
        {"A  B", "A  B", "A  B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trimBlanks(c.text), c.trimmed) << c.text;
        EXPECT_EQ(Strip_At_CR(c.text), c.strippedAtCr) << c.text;
    }
}

TEST_F(Library, PathsUseSlashes) {
    struct Case {
        const char* path;
        const char* name;
    };
    // A name without a slash gives "", not the name itself.
    const Case cases[] = {
        {"/srv/Shop/Barcodes/Small", "Small"}, {"/srv/Shop/Barcodes/", ""}, {"Small", ""},
        {"", ""},                              {"/", ""},                   {"a/b.rpt", "b.rpt"},
    };
    for (const Case& c : cases) EXPECT_EQ(Get_File_Name_From_Path(c.path), c.name) << c.path;

    EXPECT_EQ(Get_App_Path(), home.home());
    EXPECT_TRUE(Get_App_Path().endsWith("/home/"));
    EXPECT_EQ(Get_Barcodes_Folder(), home.home() + "Barcodes");
    // The root already ends in a slash, and a second one must not be added.
    qputenv("TALLYBOOK_HOME", "/");
    EXPECT_EQ(Get_App_Path(), "/");
    EXPECT_EQ(Get_Barcodes_Folder(), "/Barcodes");
}

TEST_F(Library, PrepareProgramFolderCreatesItAndLogsFailures) {
    qputenv("TALLYBOOK_HOME", (home.root() + "/first/start").toLocal8Bit());
    Prepare_Program_Folder();
    EXPECT_TRUE(QFileInfo(home.root() + "/first/start").isDir());

    // A program folder that cannot exist: one box, and no log (it cannot be written either).
    ASSERT_TRUE(forms::testing::writeAll(home.root() + "/file", "x"));
    // "file" is a plain file, so no folder can be created beneath it.
    qputenv("TALLYBOOK_HOME", (home.root() + "/file/sub").toLocal8Bit());
    Expect_Log_Error(home.root() + "/file/sub/: the folder cannot be created", "Get_App_Path");
    Prepare_Program_Folder();
}
