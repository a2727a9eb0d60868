// The services bundle: the real services until a guard installs others, and
// every guard puts back what was in force before it.
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "forms/Desktop.h"
#include "forms/Prompts.h"
#include "forms/Services.h"
#include "forms/Shell.h"
#include "forms/testing/FakeDesktop.h"
#include "forms/testing/FakePrompts.h"
#include "forms/testing/FakeShell.h"

TEST(Services, TheRealOnesServeUntilAGuardInstallsOthers) {
    // No guard is in force in this test, so the accessors must hand out the Qt implementations.
    EXPECT_NE(dynamic_cast<forms::QtPrompts*>(&forms::prompts()), nullptr);
    EXPECT_NE(dynamic_cast<forms::QtDesktop*>(&forms::desktop()), nullptr);
    EXPECT_NE(dynamic_cast<forms::QtShell*>(&forms::shell()), nullptr);
    EXPECT_FALSE(forms::printerCatalog().contains(QString()));  // no print server is no error
    // Unlike the other services, a print target has no default: the member tests as false until a
    // bundle sets it.
    EXPECT_FALSE(forms::services().printTarget);
    // now() yields whole seconds, with the real clock as well as with a replaced one.
    EXPECT_EQ(forms::now().time().msec(), 0);
    EXPECT_GT(forms::now().date().year(), 2020);
    ASSERT_TRUE(forms::hostName().has_value());
    EXPECT_FALSE(forms::hostName()->isEmpty());
}

TEST(Services, GuardsNestAndEachPutsBackTheBundleBefore) {
    // Read before any guard, to be compared with the value after both guards have ended.
    const std::optional<QString> realHost = forms::hostName();
    // The fakes and the folder are declared before the guards and so outlive them. The bundle
    // holds plain pointers to the fakes, and the print target lambda captures dir by reference.
    forms::testing::FakePrompts outerPrompts, innerPrompts;
    forms::testing::FakeDesktop desktop;
    forms::testing::FakeShell shell;
    QTemporaryDir dir;
    {
        forms::ServicesGuard outer({
            .prompts = &outerPrompts,
            .desktop = &desktop,
            .clock = [] { return QDateTime(QDate(2007, 2, 3), QTime(14, 5, 9, 750)); },
            .hostName = [] { return std::optional<QString>("SHOP1"); },
            .shell = &shell,
            .printTarget = [&](const QString& name, const QString&, QString&) -> std::unique_ptr<forms::PrintTarget> {
                // A print target that writes a PDF file. device() returns a reference to a member,
                // so the device lives no longer than the target that owns it.
                struct Pdf : forms::PrintTarget {
                    explicit Pdf(const QString& path) : writer(path) {}
                    QPagedPaintDevice& device() override { return writer; }
                    QPdfWriter writer;
                };
                // The printer's name becomes the file name: "Office" prints to Office.pdf in the
                // temporary folder.
                return std::make_unique<Pdf>(dir.filePath(name + ".pdf"));
            },
            .printerCatalog = [] { return QStringList{"Label Printer", "Office"}; },
        });
        EXPECT_EQ(&forms::prompts(), &outerPrompts);
        EXPECT_EQ(&forms::desktop(), &desktop);
        // The installed clock returns 750 ms, so the cut is made by now() and a replacement clock
        // need not do it.
        EXPECT_EQ(forms::now(), QDateTime(QDate(2007, 2, 3), QTime(14, 5, 9)));  // milliseconds cut
        EXPECT_EQ(forms::hostName(), QString("SHOP1"));
        EXPECT_TRUE(forms::shell().openDocument("/tmp/TallybookManual.pdf"));
        EXPECT_EQ(shell.calls, QStringList{"openDocument:/tmp/TallybookManual.pdf"});
        EXPECT_EQ(forms::printerCatalog(), (QStringList{"Label Printer", "Office"}));
        QString error;
        EXPECT_NE(forms::services().printTarget("Office", "job", error), nullptr);
        {
            // Starts from a copy of the bundle in force and changes two members, so the rest, such
            // as the desktop, carries over.
            forms::Services inner = forms::services();
            inner.prompts = &innerPrompts;
            inner.hostName = [] { return std::optional<QString>(); };  // the call fails
            forms::ServicesGuard guard(std::move(inner));
            EXPECT_EQ(&forms::prompts(), &innerPrompts);
            // The replaced function's nullopt is passed on; now() and hostName() do not fall back
            // to the outer bundle.
            EXPECT_EQ(forms::hostName(), std::nullopt);
            EXPECT_EQ(&forms::desktop(), &desktop);  // taken over from the outer bundle
        }
        // The inner guard has ended, so the outer bundle is back, not the real services.
        EXPECT_EQ(&forms::prompts(), &outerPrompts);
        EXPECT_EQ(forms::hostName(), QString("SHOP1"));
    }
    EXPECT_NE(dynamic_cast<forms::QtPrompts*>(&forms::prompts()), nullptr);
    EXPECT_NE(dynamic_cast<forms::QtShell*>(&forms::shell()), nullptr);
    // The print target must be unset again as well, which shows that the whole bundle is put back
    // and not just the pointers.
    EXPECT_FALSE(forms::services().printTarget);
    EXPECT_EQ(forms::hostName(), realHost);
}
