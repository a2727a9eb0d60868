// The scripted prompts: answers in order, and every deviation fails the test
// without blocking it.
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "forms/Services.h"
#include "forms/testing/FakePrompts.h"
#include "forms/testing/TempHome.h"

using forms::Answer;
using forms::Buttons;
using forms::Icon;
using forms::testing::FakePrompts;

namespace {

// A dialog whose OK button closes it only after a nested question is answered Yes. It lets the
// tests below check prompts raised while a modal window is still running.
class Confirm_Dialog : public QDialog {
public:
    Confirm_Dialog() {
        setWindowTitle("Confirm");
        ok = new QPushButton("&OK", this);
        connect(ok, &QPushButton::clicked, this, [this] {
            // A window that asks a question of its own while it is open.
            if (forms::message("Sure?", "Confirm", Buttons::YesNo, Answer::No, Icon::None) == Answer::Yes) {
                accept();
            }
        });
    }
    // Public so that a modal handler can click it; the dialog owns it as its parent.
    QPushButton* ok;
};

}  // namespace

TEST(FakePrompts, AnswersScriptedPromptsInOrderAndRecordsThem) {
    FakePrompts fake;
    forms::ServicesGuard services({.prompts = &fake});
    // Expectations of different kinds share one queue and are consumed in the order they were
    // added. The scripted reply No differs from the default Yes, which shows that the script
    // decides the answer when the prompt matches.
    fake.expectMessage({.title = "Add New Item", .text = "Add it?\r\nNow", .buttons = Buttons::YesNo,
                        .defaultButton = Answer::Yes, .reply = Answer::No})
        .expectInput({.title = "Labels", .prompt = "How many?", .proposed = "1", .reply = "3"})
        .expectSaveFile("Export", QString("/tmp/x.csv"))
        .expectOpenFile("Pick", std::nullopt);

    EXPECT_EQ(forms::prompts().message("Add it?\r\nNow", "Add New Item", Buttons::YesNo, Answer::Yes,
                                       Icon::Warning),
              Answer::No);
    EXPECT_EQ(forms::prompts().input("How many?", "Labels", "1"), QString("3"));
    // The path comes from the script, not from the proposed name passed in the call.
    EXPECT_EQ(forms::prompts().saveFile("Export", "/tmp/proposed.csv", "*.csv"), QString("/tmp/x.csv"));
    // A scripted nullopt comes back unchanged, as from a dialog closed without a choice.
    EXPECT_EQ(forms::prompts().openFile("Pick", "/tmp", "*"), std::nullopt);

    // Stops the test on a wrong size, because the lines below index into seen().
    ASSERT_EQ(fake.seen().size(), 4u);
    EXPECT_EQ(fake.seen()[0].icon, Icon::Warning);  // any icon when none is expected
    EXPECT_EQ(fake.seen()[1].text, "How many?");
    EXPECT_EQ(fake.pending(), 0u);
}

// The save dialog's own question before replacing a file is recorded, so a
// test sees whether the user was asked (and never twice).
TEST(FakePrompts, RecordsTheSaveDialogsReplaceQuestion) {
    forms::testing::TempHome home;
    const QString existing = home.root() + "/old.pdf";
    // Whether the replace question is recorded depends on the file being there, so old.pdf is
    // really written and new.pdf is not.
    ASSERT_TRUE(forms::testing::writeAll(existing, "x"));
    const QString fresh = home.root() + "/new.pdf";
    FakePrompts fake;
    forms::ServicesGuard services({.prompts = &fake});
    // One expectation for each case: an existing file with the dialog asking, the same file with
    // the caller asking, and a file that does not exist yet.
    fake.expectSaveFile("Save", existing).expectSaveFile("Save", existing).expectSaveFile("Save", fresh);
    EXPECT_EQ(forms::prompts().saveFile("Save", existing, "*.pdf"), existing);
    EXPECT_EQ(forms::prompts().saveFile("Save", existing, "*.pdf", forms::ReplaceQuestion::Caller), existing);
    EXPECT_EQ(forms::prompts().saveFile("Save", fresh, "*.pdf"), fresh);
    ASSERT_EQ(fake.seen().size(), 3u);
    EXPECT_TRUE(fake.seen()[0].replaceQuestion);
    EXPECT_FALSE(fake.seen()[1].replaceQuestion);  // the caller asks its own question
    EXPECT_FALSE(fake.seen()[2].replaceQuestion);  // nothing to replace
    EXPECT_EQ(fake.seen()[0].filter, "*.pdf");
    EXPECT_EQ(fake.seen()[0].replace, forms::ReplaceQuestion::Dialog);
    EXPECT_EQ(fake.seen()[1].replace, forms::ReplaceQuestion::Caller);
}

TEST(FakePrompts, TextContainsAndIconAreChecked) {
    FakePrompts fake;
    forms::ServicesGuard services({.prompts = &fake});
    // With textContains the expected text need only occur somewhere in the shown text: "Overflow"
    // matches "Error:\r\nOverflow\r\n". Without it, the other tests script the whole text.
    fake.expectMessage({.title = "", .text = "Overflow", .reply = Answer::Ok, .textContains = true,
                        .icon = Icon::None});
    EXPECT_EQ(forms::message("Error:\r\nOverflow\r\n", "", Buttons::Ok, Answer::Ok, Icon::None), Answer::Ok);

    fake.expectMessage({.title = "T", .text = "x", .icon = Icon::Critical});
    // Title and text agree, so the icon is the one difference. EXPECT_NONFATAL_FAILURE passes when
    // its statement causes exactly one non-fatal failure whose message contains the given string.
    EXPECT_NONFATAL_FAILURE(forms::message("x", "T", Buttons::Ok, Answer::Ok, Icon::None), "icon Critical");
}

TEST(FakePrompts, MismatchFailsAndReturnsTheDefault) {
    FakePrompts fake;
    forms::ServicesGuard services({.prompts = &fake});
    // Differs from the box shown below in the default button alone: No is scripted, Yes is shown.
    fake.expectMessage({.title = "Delete this Record?", .text = "Are you sure?", .buttons = Buttons::YesNo,
                        .defaultButton = Answer::No, .reply = Answer::Yes});
    Answer a = Answer::Yes;
    EXPECT_NONFATAL_FAILURE(a = forms::message("Are you sure?", "Delete this Record?", Buttons::YesNo,
                                               Answer::Yes, Icon::None),
                            "message box differs");
    EXPECT_EQ(a, Answer::Yes);  // the shown box's default, not the script's reply
    EXPECT_EQ(fake.pending(), 0u);  // the mismatched expectation is used up
}

TEST(FakePrompts, UnexpectedPromptsFailAndGetDefaults) {
    FakePrompts fake;
    forms::ServicesGuard services({.prompts = &fake});
    // Starts as a value the call must not return, so that the check for No proves the result was
    // assigned. The variables typed and r below are set up in the same way.
    Answer a = Answer::Ok;
    EXPECT_NONFATAL_FAILURE(a = forms::message("Hi", "T", Buttons::YesNo, Answer::No, Icon::None),
                            "unexpected message box \"T\"");
    EXPECT_EQ(a, Answer::No);
    std::optional<QString> typed = QString("x");
    EXPECT_NONFATAL_FAILURE(typed = forms::prompts().input("Qty", "T", "1"), "unexpected input box");
    // An unscripted input box yields nullopt, not the proposed "1", so the code under test sees a
    // cancelled box.
    EXPECT_EQ(typed, std::nullopt);
    QDialog d;
    // 99 is neither QDialog::Rejected (0) nor QDialog::Accepted (1).
    int r = 99;
    EXPECT_NONFATAL_FAILURE(r = forms::runModal(d), "unexpected modal window");
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
}

TEST(FakePrompts, WrongKindFails) {
    FakePrompts fake;
    forms::ServicesGuard services({.prompts = &fake});
    // The queue is not searched for a prompt of a fitting kind: the front expectation is an input
    // box, so a message box fails against it.
    fake.expectInput({.title = "T", .prompt = "P"});
    EXPECT_NONFATAL_FAILURE(forms::message("Hi", "T", Buttons::Ok, Answer::Ok, Icon::None),
                            "expected a input box, but got message box");
}

TEST(FakePrompts, LeftoversFailWhenTheFakeEnds) {
    // The leftover check runs when the fake is destroyed. The lambda gives the fake a scope that
    // ends inside EXPECT_NONFATAL_FAILURE, where the failure can be caught.
    auto scope = [] {
        FakePrompts fake;
        fake.expectMessage({.title = "Print Labels", .text = "Print barcode labels for new items?"});
    };
    EXPECT_NONFATAL_FAILURE(scope(),
        "expected message box \"Print Labels\": \"Print barcode labels for new items?\", but it was never shown");
}

TEST(FakePrompts, ModalWindowsRunTheirHandlerAndNestedPromptsFollowTheQueue) {
    FakePrompts fake;
    forms::ServicesGuard services({.prompts = &fake});
    bool wasVisible = false;
    // The handler runs while runModal() is still waiting. Its click asks "Sure?", which takes the
    // next expectation from the queue; the reply Yes makes the dialog accept itself, and only then
    // does runModal() return Accepted. The modal window must therefore be scripted before the
    // message.
    fake.expectModal<Confirm_Dialog>([&](Confirm_Dialog& d) {
            wasVisible = d.isVisible();
            d.ok->click();
        })
        .expectMessage({.title = "Confirm", .text = "Sure?", .buttons = Buttons::YesNo,
                        .defaultButton = Answer::No, .reply = Answer::Yes});
    Confirm_Dialog dialog;
    EXPECT_EQ(forms::runModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(dialog.isVisible());
    // The window and the question asked from inside it are recorded separately.
    ASSERT_EQ(fake.seen().size(), 2u);
    EXPECT_EQ(fake.seen()[0].title, "Confirm");
}

TEST(FakePrompts, ModalWindowLeftOpenOrOfAnotherTypeFails) {
    FakePrompts fake;
    forms::ServicesGuard services({.prompts = &fake});
    // The handler does nothing, so the window is still open when it returns. The fake then reports
    // a failure and closes the window as rejected, so that the test does not hang in the modal
    // loop.
    fake.expectModal<Confirm_Dialog>([](Confirm_Dialog&) {});
    Confirm_Dialog dialog;
    int r = 99;
    EXPECT_NONFATAL_FAILURE(r = forms::runModal(dialog), "still open after its handler");
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());

    // The expectation is tied to the dialog's type. A plain QDialog is not a Confirm_Dialog, and
    // the failure message names the class that was actually shown.
    fake.expectModal<Confirm_Dialog>([](Confirm_Dialog& d) { d.accept(); });
    QDialog plain;
    EXPECT_NONFATAL_FAILURE(forms::runModal(plain), "modal window QDialog, expected");
}
