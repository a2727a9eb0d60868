/*
 * Runs label printing from the settings to the finished PDF and checks the result with the command
 * line tools pdftoppm, zbarimg and pdfinfo. Each test starts with a seeded stock, one shipped
 * template and a valid printer and format, then changes the setting or item it is about. Windows
 * and message boxes are registered with the fake prompts before the call that raises them. Most
 * tests also check which printers were opened and that no temporary database is left behind.
 */
#include <QDir>
#include <QFile>
#include <QProcess>

#include "Reports_Test.h"
#include "reports/Label_Printing.h"

using namespace tb;
using namespace tb::testing;

namespace {

// Decodes the barcodes of every page of a PDF (rasterised at 300 dpi).
QStringList Pdf_Barcodes(const QString& pdf, const QString& folder) {
    // `folder` must end in a slash, since the file names are appended to it directly. pdftoppm
    // writes one numbered PNG per page, and sorting by name keeps the page order.
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, folder + QStringLiteral("page")});
    raster.waitForFinished(60000);
    QStringList out;
    for (const QString& png : QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name)) {
        QProcess z;
        z.start(QStringLiteral("zbarimg"), {QStringLiteral("--nodbus"), QStringLiteral("--raw"), QStringLiteral("-q"), folder + png});
        z.waitForFinished(60000);
        // With --raw, zbarimg prints one decoded value per line without the barcode type, so each
        // line is an item number.
        out += QString::fromUtf8(z.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // Removed at once, so a later call on the same folder does not read pages of an earlier
        // PDF.
        QFile::remove(folder + png);
    }
    return out;
}

int Pdf_Pages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    // Without a page count the result is -1, which no expected number of pages can equal.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

class Label_Printing : public Reports_Test {
protected:
    void SetUp() override {
        Reports_Test::SetUp();
        Seed_Stock();
        // QFile::copy does not create folders, so the target folder has to be made first.
        ASSERT_TRUE(QDir().mkpath(home.home() + QStringLiteral("Barcodes/Thermal")));
        ASSERT_TRUE(QFile::copy(Shipped(u"Barcodes/Thermal/2x1 Price.rpt"_qs), home.home() + QStringLiteral("Barcodes/Thermal/2x1 Price.rpt")));
        Common().BarcodePrinter = u"Zebra GK420"_qs;
        // The format names the folder and the file without its extension, so it has to match the
        // copy made above. The printer has to be one of the names in Fake_Printers.
        Common().LabelFormat = u"Thermal - 2x1 Price"_qs;
    }
    void Expect_Box(const QString& text) { prompts.expectMessage({.title = u"Tallybook"_qs, .text = text, .icon = forms::Icon::None}); }
    // Temporary databases have names that start with 14 digits, which tells them from other .mdb
    // files in the folder.
    bool No_Temp_Files() { return Temp_Files().filter(QRegularExpression(QStringLiteral("^\\d{14}"))).isEmpty(); }
};

TEST_F(Label_Printing, ThreeItemsDecodeToTheirNumbers) {
    // Leaves three active items with a quantity of 1 each, so the run gives one label per item.
    Master_DB()->exec("UPDATE Inventory SET Active = 0 WHERE Item_Number NOT IN ('A100', 'C300', 'F600');"
                      "UPDATE Inventory SET Qty = 1");
    Expect_Run(false);
    Print_Barcodes_1(u"0"_qs, 0, Label_Mode::All_Qty);
    // One entry means that the three labels went out as a single print job.
    EXPECT_EQ(pdf.opened, QStringList{u"Zebra GK420"_qs});
    ASSERT_EQ(pdf.files.size(), 1);
    EXPECT_EQ(Pdf_Barcodes(pdf.files[0], home.home()), (QStringList{u"A100"_qs, u"C300"_qs, u"F600"_qs}));
    EXPECT_TRUE(No_Temp_Files());
    EXPECT_EQ(Current_Printer_Name(), u"Zebra GK420");
}

TEST_F(Label_Printing, SettingsThatStopTheRunBeforeAnyDatabase) {
    // The second case differs from the listed printer only in its letter case, so names are
    // compared exactly. No preview window is registered, as each case has to stop before one
    // opens.
    struct Case {
        QString printer, format, box;
    } cases[] = {
        {QString(), u"Thermal - 2x1 Price"_qs, u"No barcode printer is selected in preferences and settings."_qs},
        {u"zebra gk420"_qs, u"Thermal - 2x1 Price"_qs, u"No barcode printer is detected.  Please select a different printer in Preferences and Settings."_qs},
        {u"Zebra GK420"_qs, QString(), u"No default barcode format is detected.\r\nCheck Preferences and Settings"_qs},
    };
    for (const Case& c : cases) {
        Common().BarcodePrinter = c.printer;
        Common().LabelFormat = c.format;
        Expect_Box(c.box);
        Print_Barcodes_1(u"A100"_qs, 1, Label_Mode::One_Item);
        // Checked in every pass, so a box that did not appear is reported for its own case.
        prompts.verify();
        EXPECT_TRUE(No_Temp_Files());
    }
    EXPECT_TRUE(pdf.opened.isEmpty());
}

TEST_F(Label_Printing, AMissingTemplateStillDeletesTheDatabase) {
    // The printer and the format text are valid here, so only the lookup of Gone.rpt fails.
    Common().LabelFormat = u"Thermal - Gone"_qs;
    Expect_Box(u"Unable to locate the report"_qs);
    Print_Barcodes_1(u"A100"_qs, 2, Label_Mode::One_Item);
    EXPECT_TRUE(No_Temp_Files());
    EXPECT_TRUE(pdf.opened.isEmpty());
}

TEST_F(Label_Printing, UnencodableNumbersPrintAsTextWithOneWarning) {
    // The escaped bytes are the UTF-8 form of the item number that is passed as UTF-16 below.
    Master_DB()->exec("INSERT INTO Inventory (Item_Number, Description, Active) VALUES ('Gr\xC3\xBC\xC3\x9F', 'Umlaut', 1)");
    Expect_Run(false);
    Expect_Log_Error(u"2 label(s) were printed without a barcode: the item number cannot be carried by the barcode or does not fit the label "
                     "(first: Gr\u00fc\u00df)"_qs,
                     u"Activate_Preview_Report"_qs);
    // Two labels are asked for, yet one log entry is expected that counts both. Both pages are
    // still printed, with nothing on them to decode.
    Print_Barcodes_1(u"Gr\u00fc\u00df"_qs, 2, Label_Mode::One_Item);
    ASSERT_EQ(pdf.files.size(), 1);
    EXPECT_EQ(Pdf_Pages(pdf.files[0]), 2);
    EXPECT_TRUE(Pdf_Barcodes(pdf.files[0], home.home()).isEmpty());
}

TEST_F(Label_Printing, QuantityAnswers) {
    // An empty optional means that the text is not a usable number. Signs, outer blanks and
    // exponents are accepted, while 1e400 is refused because it does not fit a double. The sign is
    // not judged here: "-2" gives -2.
    struct Case {
        const char* answer;
        std::optional<double> number;
    } cases[] = {
        {"3", 3},    {"+3", 3},       {" 2.5 ", 2.5}, {"-2", -2},       {"1e3", 1000}, {".5", 0.5},          {"5.", 5},
        {"", {}},    {"   ", {}},     {"abc", {}},    {"inf", {}},      {"nan", {}},   {"1e400", {}},        {"1.2.3", {}},
        {"0x10", {}}, {"3 labels", {}}, {"--3", {}},  {"+-3", {}},      {"1e", {}},    {".", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse_Label_Quantity(QString::fromUtf8(c.answer)), c.number) << "\"" << c.answer << "\"";
}

TEST_F(Label_Printing, ThePromptPrintsTheRoundedQuantity) {
    prompts.expectInput({.title = u"Barcode Quantity"_qs, .prompt = u"Please enter the number you'd like to print."_qs, .proposed = u"2.5"_qs,
                         .reply = u"2.5"_qs});
    Expect_Run(false);
    // The prompt rounds 2.5 to 3 before the labels are built; passed on as it is, 2.5 would be
    // rounded half to even and give 2.
    Prompt_Barcode_Quantity(u"A100"_qs, 2.5);
    ASSERT_EQ(pdf.files.size(), 1);
    EXPECT_EQ(Pdf_Pages(pdf.files[0]), 3);  // 2.5 rounds away from zero here

    // No reply, a zero and a text that is not a number all end without printing, so the count
    // stays at the one file from above. With no quantity to propose, the prompt starts empty.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>(u"0"_qs), std::optional<QString>(u"x"_qs)}) {
        prompts.expectInput({.title = u"Barcode Quantity"_qs, .prompt = u"Please enter the number you'd like to print."_qs, .proposed = QString(),
                             .reply = answer});
        Prompt_Barcode_Quantity(u"A100"_qs, std::nullopt);
    }
    EXPECT_EQ(pdf.files.size(), 1);
}
