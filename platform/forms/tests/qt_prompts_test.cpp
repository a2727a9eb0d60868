// The real message box, driven by keys as a user would.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "forms/Prompts.h"

using forms::Answer;
using forms::Buttons;
using forms::Icon;

namespace {

// Runs `act` on the first modal window that opens, from inside its event loop.
void whenModalOpens(std::function<void(QWidget*)> act) {
    // A modal call blocks its caller, so the reaction has to be arranged before the call. The
    // timer then fires inside the modal event loop and looks for a window every 10 ms.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Stopped before act runs, because act may itself process events and a further timeout
            // would call it again. Deletion is deferred, since this code runs from the timer's own
            // signal and the lambda holding act belongs to that connection.
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

// Copies of the box's properties taken while it is open, so that a test can check them after
// message() has returned.
struct Shown {
    QString title, text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultText;
};

// Shows a real message box, records it in shown, presses key and returns the answer. The pointer
// must stay valid until message() returns, because the lambda writes through it from inside the
// box's event loop.
Answer showAndPress(Qt::Key key, const QString& text, const QString& title, Buttons b, Answer def,
                    Icon icon, Shown* shown) {
    whenModalOpens([=](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        shown->title = box->windowTitle();
        shown->text = box->text();
        shown->format = box->textFormat();
        shown->icon = box->icon();
        shown->defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        // Comes last, as the key closes the box and its properties have to be read before that.
        QTest::keyClick(box, key);
    });
    return forms::QtPrompts().message(text, title, b, def, icon);
}

}  // namespace

TEST(QtPrompts, EnterPressesTheDefaultButtonAndTheTextIsPlain) {
    Shown shown;
    // The tags make the format matter: as rich text "<b>one</b>" would appear bold, while plain
    // text shows the tags as typed.
    QString text = "Line <b>one</b>\r\nLine two";
    EXPECT_EQ(showAndPress(Qt::Key_Return, text, "", Buttons::YesNo, Answer::No, Icon::None, &shown),
              Answer::No);
    EXPECT_EQ(shown.title, "");  // an empty title stays empty
    EXPECT_EQ(shown.text, text);
    EXPECT_EQ(shown.format, Qt::PlainText);
    EXPECT_EQ(shown.icon, QMessageBox::NoIcon);
    EXPECT_EQ(shown.defaultText, "&No");

    EXPECT_EQ(showAndPress(Qt::Key_Return, "x", "T", Buttons::YesNo, Answer::Yes, Icon::Warning, &shown),
              Answer::Yes);
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
}

TEST(QtPrompts, EscapeAnswersNoCancelOrOk) {
    Shown shown;
    // The default is Yes, so the answer No can come from Escape alone and not from the default
    // button.
    EXPECT_EQ(showAndPress(Qt::Key_Escape, "x", "T", Buttons::YesNo, Answer::Yes, Icon::None, &shown),
              Answer::No);
    EXPECT_EQ(showAndPress(Qt::Key_Escape, "x", "T", Buttons::OkCancel, Answer::Ok, Icon::None, &shown),
              Answer::Cancel);
    // With a single button there is no refusal to report, so Escape gives Ok.
    EXPECT_EQ(showAndPress(Qt::Key_Escape, "x", "T", Buttons::Ok, Answer::Ok, Icon::Critical, &shown),
              Answer::Ok);
}

TEST(QtPrompts, RunModalReturnsTheDialogsResult) {
    QDialog dialog;
    // 7 is neither Accepted (1) nor Rejected (0), which shows that the dialog's result code is
    // passed through unchanged.
    whenModalOpens([](QWidget* w) { static_cast<QDialog*>(w)->done(7); });
    EXPECT_EQ(forms::QtPrompts().runModal(dialog), 7);
}

// Saving over an existing file asks first (Qt's own question), unless the
// caller asks its own question afterwards.
TEST(QtPrompts, TheSaveDialogAsksBeforeReplacingUnlessTheCallerDoes) {
    for (auto replace : {forms::ReplaceQuestion::Dialog, forms::ReplaceQuestion::Caller}) {
        bool asks = false;
        whenModalOpens([&asks](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            // The option is a negative one: when it is set, Qt does not ask before overwriting.
            asks = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            // Ends the dialog without a choice, which saveFile() reports as nullopt.
            dialog->reject();
        });
        EXPECT_EQ(forms::QtPrompts().saveFile("Save as PDF", "/tmp/x.pdf", "PDF files (*.pdf)", replace), std::nullopt);
        EXPECT_EQ(asks, replace == forms::ReplaceQuestion::Dialog);
    }
}

TEST(QtPrompts, IsCurrentUnlessReplaced) {
    // The cast gives null for any other implementation, for instance a fake left behind by an
    // earlier test.
    EXPECT_NE(dynamic_cast<forms::QtPrompts*>(&forms::prompts()), nullptr);
}
