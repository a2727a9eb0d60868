// Preferences: defaults, conversions both ways, the file, a failed save.
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "stock/Common.h"
#include "stock/Preferences.h"
#include "forms/testing/Peers.h"
#include "stock/testing/Workspace_Test.h"

using namespace tb;

namespace {

// The tests work on two stores: the state that Common() returns and the INI file at
// home.iniPath(). Load_Preferences fills the first from the second and Save_Preferences goes the
// other way, so a test prepares one side, makes the call and checks the other.
class Preferences_Test : public tb::testing::Workspace_Test {
protected:
    // Puts the section header in front, so body holds just the key=value lines. ASSERT_TRUE needs
    // a void function, and on failure it leaves this helper, not the test that called it.
    void Write_Ini(const QByteArray& body) {
        // Writing a file does not create its parent directories, so the folder has to exist first.
        QDir().mkpath(QFileInfo(home.iniPath()).path());
        ASSERT_TRUE(forms::testing::writeAll(home.iniPath(), "[Preferences]\n" + body));
    }
};

}  // namespace

TEST_F(Preferences_Test, AFreshInstallationStartsWithTheDefaults) {
    // 7 differs from the default 1, so the check on Com_Port shows that loading replaces old
    // memory even when there is no file.
    Common().Com_Port = 7;  // whatever was in memory before
    Load_Preferences();
    const Common_State& c = Common();
    EXPECT_EQ(c.Baud_Rate, 0);
    EXPECT_EQ(c.Com_Port, 1);
    EXPECT_EQ(c.Max_History_Size, 100);
    EXPECT_FALSE(c.Product_Found);
    EXPECT_FALSE(c.Filter_Search);
    EXPECT_FALSE(c.Print_On_Scan);
    EXPECT_EQ(c.Scanner, "");
    EXPECT_EQ(c.ReportPrinter, "");
    EXPECT_EQ(c.BarcodePrinter, "");
    EXPECT_EQ(c.LabelFormat, "");
    EXPECT_EQ(c.Database_File, "");
    EXPECT_FALSE(QFileInfo::exists(home.iniPath()));  // loading writes nothing
}

TEST_F(Preferences_Test, SavingWritesEveryKeyAndLoadingGivesItBack) {
    Common_State& c = Common();
    // Apart from Filter_Search, the values differ from the defaults in the first test, so a key
    // lost on the way would show up. Filter_Search stays false to cover the stored form "0".
    c.Baud_Rate = 2;
    c.Com_Port = 4;
    c.Max_History_Size = 2500;
    c.Product_Found = true;
    c.Filter_Search = false;
    c.Print_On_Scan = true;
    c.Scanner = "Symbol Palm";
    // The comma matters: QSettings reads an unquoted comma as a list separator, so the stored form
    // is expected in quotes.
    c.ReportPrinter = "Office, 2nd floor";
    c.BarcodePrinter = QString::fromUtf8("@Étiquettes till");  // a leading "@" is Qt's own marker
    c.LabelFormat = "Small - Avery 5160";
    c.Database_File = "/srv/shop/Inventory.MDB";
    ASSERT_TRUE(Save_Preferences());

    // Read back by an independent reader of INI files: every key, in the stored form.
    const QMap<QString, QString> expected{
        {"BarcodePrinter", QString::fromUtf8("@@\u00c9tiquettes till")},
        {"Baud_Rate", "2"},
        {"Com_Port", "4"},
        {"Database_File", "/srv/shop/Inventory.MDB"},
        {"Filter_Search", "0"},
        {"LabelFormat", "Small - Avery 5160"},
        {"Max_History_Size", "2500"},
        {"Print_On_Scan", "1"},
        {"Product_Found", "1"},
        {"ReportPrinter", "\"Office, 2nd floor\""},
        {"Scanner", "Symbol Palm"},
    };
    // Whole maps are compared, so an extra key fails as well as a missing one. On failure the raw
    // file is printed.
    EXPECT_EQ(forms::testing::iniSectionByPython(home.iniPath(), "Preferences"), expected)
        << forms::testing::readAll(home.iniPath()).toStdString();

    // This has to be a copy. A reference would follow the state through the reset and the load,
    // and the checks below would compare it with itself.
    const Preferences saved = Common();
    // Clears memory, so that the values checked next can come only from the file.
    Reset_Common();
    Load_Preferences();
    const Common_State& l = Common();
    EXPECT_EQ(l.Baud_Rate, saved.Baud_Rate);
    EXPECT_EQ(l.Com_Port, saved.Com_Port);
    EXPECT_EQ(l.Max_History_Size, saved.Max_History_Size);
    EXPECT_EQ(l.Product_Found, saved.Product_Found);
    EXPECT_EQ(l.Filter_Search, saved.Filter_Search);
    EXPECT_EQ(l.Print_On_Scan, saved.Print_On_Scan);
    EXPECT_EQ(l.Scanner, saved.Scanner);
    EXPECT_EQ(l.ReportPrinter, saved.ReportPrinter);
    EXPECT_EQ(l.BarcodePrinter, saved.BarcodePrinter);
    EXPECT_EQ(l.LabelFormat, saved.LabelFormat);
    EXPECT_EQ(l.Database_File, saved.Database_File);
}

TEST_F(Preferences_Test, HandEditedValuesConvertOrFallBackToTheDefault) {
    Write_Ini("Baud_Rate=  2 \n"
              "Com_Port=COM3\n"
              "Max_History_Size=0\n"
              "Product_Found=5\n"
              "Filter_Search=TRUE\n"
              "Print_On_Scan=yes\n"
              "LabelFormat=Small,Wide\n"
              "Scanner=Norvik Kv20\n");
    Load_Preferences();
    const Common_State& c = Common();
    EXPECT_EQ(c.Baud_Rate, 2);
    EXPECT_EQ(c.Com_Port, 1);             // letters: the default
    EXPECT_EQ(c.Max_History_Size, 100);   // 0 would empty the journal
    EXPECT_TRUE(c.Product_Found);         // any number but 0
    EXPECT_TRUE(c.Filter_Search);
    EXPECT_FALSE(c.Print_On_Scan);        // not a Boolean: the default
    // QSettings splits an unquoted "Small,Wide" into a list of two strings, and a plain toString()
    // on such a list gives empty text. Loading has to put the parts together again with the comma.
    EXPECT_EQ(c.LabelFormat, "Small,Wide");
    EXPECT_EQ(c.Scanner, "Norvik Kv20");

    // Saving writes the converted values, not the text that was read: Product_Found goes from 5 to
    // 1 and Max_History_Size from 0 to 100. The "?" fallback would show a key that was not
    // written.
    ASSERT_TRUE(Save_Preferences());
    EXPECT_EQ(Get_Preference("Preferences", "Product_Found", "?"), "1");
    EXPECT_EQ(Get_Preference("Preferences", "Max_History_Size", "?"), "100");
    EXPECT_EQ(Get_Preference("Preferences", "Missing", "dflt"), "dflt");
}

TEST_F(Preferences_Test, NumbersOutOfRangeOrOutOfOptions) {
    // 40000 would fit 16 unsigned bits but not 16 signed ones, which end at 32767. Baud_Rate has
    // no such fallback for an unknown option, so 5 comes through unchanged.
    Write_Ini("Baud_Rate=5\nCom_Port=40000\nMax_History_Size=-3\n");
    Load_Preferences();
    EXPECT_EQ(Common().Baud_Rate, 5);  // kept: the windows that use it handle it
    EXPECT_EQ(Common().Com_Port, 1);   // beyond 16 bits
    EXPECT_EQ(Common().Max_History_Size, 100);
}

TEST_F(Preferences_Test, AFailedSaveIsReported) {
    // An ordinary file stands where a directory is needed, so creating the path below it fails
    // whatever rights the user running the test has.
    ASSERT_TRUE(forms::testing::writeAll(home.root() + "/blocker", "x"));
    // setPath affects only QSettings objects made afterwards, so it has to come before the save.
    // QSettings adds the organization folder and the application file name to this path, which
    // gives the full name in the message below.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.root() + "/blocker/config");
    Expect_Log_Error("The preferences could not be written to " + home.root() +
                         "/blocker/config/Tallybook/Tallybook.ini.",
                     "Save_Preferences");
    EXPECT_FALSE(Save_Preferences());
    Expect_Log_Error_From("Save_Preferences");
    EXPECT_FALSE(Save_Preference("Preferences", "Scanner", "x"));
}

TEST_F(Preferences_Test, SavePreferenceWritesOneKey) {
    ASSERT_TRUE(Save_Preference("Preferences", "Scanner", "Symbol Palm"));
    EXPECT_EQ(Get_Preference("Preferences", "Scanner", ""), "Symbol Palm");
    // Looks at the raw bytes, so the check does not rest on Get_Preference and shows that the key
    // has reached the disk.
    EXPECT_TRUE(forms::testing::readAll(home.iniPath()).contains("Scanner=Symbol Palm"));
}

TEST(Preference_Conversions, WholeNumbers) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    // The range used is that of 16 signed bits, with the last value inside and the first outside
    // at both ends. Spaces around the number are dropped but a tab is not, and twenty nines must
    // be refused rather than wrap round in 64 bits.
    const Case cases[] = {
        {"100", 100},   {" -7 ", -7},    {"+3", 3},        {"32767", 32767}, {"32768", std::nullopt},
        {"-32768", -32768}, {"-32769", std::nullopt}, {"1.5", std::nullopt}, {"", std::nullopt},
        {" ", std::nullopt}, {"-", std::nullopt}, {"1e3", std::nullopt}, {"\t1", std::nullopt},
        {"99999999999999999999", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Whole_Number_From_Text(c.text, -32768, 32767), c.expected) << "\"" << c.text << "\"";
    }
    // The lowest value has a magnitude one larger than INT64_MAX, so reading the digits as a
    // positive number and negating afterwards would refuse it.
    EXPECT_EQ(Whole_Number_From_Text("-9223372036854775808", INT64_MIN, INT64_MAX), INT64_MIN);
    EXPECT_EQ(Whole_Number_From_Text("9223372036854775808", INT64_MIN, INT64_MAX), std::nullopt);
}

// The history size box: only its last six characters count, blanks
// anywhere are left out, the number at the start is rounded half to even,
// and anything that would not give 1 or more keeps the stored size.
TEST(Preference_Conversions, HistorySizeFromTheBox) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    // "x2147483647" is cut to "483647", which also drops the letter. "12.5" gives 12 and "13.5"
    // gives 14, while "0.5" rounds to 0 and is refused. An exponent without digits is ignored, so
    // "5e+" is 5. A tab is not a blank: it ends the number, and "1\t2" is 1. "3e9" is refused
    // because it exceeds 32 bits.
    const Case cases[] = {
        {"250", 250},           {"  250  ", 250},      {"1 2 5", 125},          {"+7", 7},
        {"1234567", 234567},    {"12.5", 12},          {"13.5", 14},            {"1.5", 2},
        {"0.5", std::nullopt},  {"0.3", std::nullopt}, {"0", std::nullopt},     {"-5", std::nullopt},
        {"abc", std::nullopt},  {"", std::nullopt},    {".", std::nullopt},     {"12,5", 12},
        {"7abc", 7},            {"2.5e3", 2500},       {"1e9", 1000000000},     {"3e9", std::nullopt},
        {"1e10", std::nullopt}, {"1e400", std::nullopt}, {"5e", 5},             {"5e+", 5},
        {"5.", 5},              {".5e1", 5},           {"9e-400", std::nullopt}, {"x2147483647", 483647},
        {"-0", std::nullopt},   {"1\t2", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(History_Size_From_Text(QString::fromUtf8(c.text)), c.expected)
            << "\"" << c.text << "\"";
    }
}

TEST(Preference_Conversions, Booleans) {
    struct Case {
        const char* text;
        std::optional<bool> expected;
    };
    // Numbers are compared with zero without being cut to whole ones, so "0.5" is true. The words
    // true and false match in any case. An empty result is what lets loading keep the default, as
    // for Print_On_Scan=yes above.
    const Case cases[] = {
        {"1", true},     {"0", false},  {"5", true},      {"-1", true},          {" 0 ", false},
        {"0.0", false},  {"0.5", true}, {"true", true},   {"False", false},      {" TRUE ", true},
        {"yes", std::nullopt}, {"", std::nullopt}, {"1,0", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Boolean_From_Text(c.text), c.expected) << "\"" << c.text << "\"";
    }
    // Just these two forms are written, and the first two cases above show that they read back as
    // the same values.
    EXPECT_EQ(Boolean_To_Text(true), "1");
    EXPECT_EQ(Boolean_To_Text(false), "0");
}
