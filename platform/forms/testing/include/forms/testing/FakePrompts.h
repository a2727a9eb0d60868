#pragma once
// A scripted stand-in for every prompt of the program, for GoogleTest tests.
//
//     forms::testing::FakePrompts prompts;
//     forms::ServicesGuard services({.prompts = &prompts});
//     prompts.expectMessage({.title = "Add New Item", .text = "...",
//                            .buttons = forms::Buttons::YesNo,
//                            .defaultButton = forms::Answer::Yes,
//                            .reply = forms::Answer::Yes});
//     prompts.expectModal<Frm_Editor>([](Frm_Editor& w) { w.accept(); });
//     codeUnderTest();                                 // shows both, in order
//
// Expectations form one queue, answered in order. A prompt that does not
// match the head of the queue, or comes when the queue is empty, fails the
// test (ADD_FAILURE) and gets the default answer (the default button,
// Cancel, Rejected), so a test never blocks. Expectations left over fail the
// test when the fake is destroyed.

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <type_traits>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "forms/Prompts.h"

namespace forms::testing {

// One expected message box and the button the user presses.
struct ExpectedMessage {
    QString title;
    QString text;                     // the whole text, unless textContains
    Buttons buttons = Buttons::Ok;
    Answer defaultButton = Answer::Ok;
    Answer reply = Answer::Ok;
    bool textContains = false;        // `text` need only occur in the box's text
    std::optional<Icon> icon;         // unset: any icon
};

// One expected input box and what the user types (nullopt: Cancel).
struct ExpectedInput {
    QString title;
    QString prompt;
    std::optional<QString> proposed;  // unset: any proposed text
    std::optional<QString> reply;
};

// A prompt as the code under test showed it.
struct SeenPrompt {
    enum class Kind { Message, Input, OpenFile, SaveFile, Modal };
    Kind kind = Kind::Message;
    QString title;
    QString text;       // message text, input prompt, proposed path, dialog class
    Buttons buttons = Buttons::Ok;
    Answer defaultButton = Answer::Ok;
    Icon icon = Icon::None;
    // A save-file dialog whose answer names an existing file while the dialog
    // asks before replacing (ReplaceQuestion::Dialog): the user was asked,
    // and agreed.
    bool replaceQuestion = false;
    // A file dialog's name filter, and who asks before a save-file dialog's
    // choice replaces a file.
    QString filter;
    ReplaceQuestion replace = ReplaceQuestion::Dialog;
};

class FakePrompts final : public Prompts {
public:
    FakePrompts();
    ~FakePrompts();  // fails the test on leftovers
    FakePrompts(const FakePrompts&) = delete;
    FakePrompts& operator=(const FakePrompts&) = delete;

    FakePrompts& expectMessage(ExpectedMessage m);
    FakePrompts& expectInput(ExpectedInput i);
    // A file dialog with this title; the user picks `reply` (nullopt: Cancel).
    FakePrompts& expectOpenFile(QString title, std::optional<QString> reply);
    FakePrompts& expectSaveFile(QString title, std::optional<QString> reply);
    // A modal window of type D (or derived). runModal shows it, runs the
    // handler, which must close it (accept(), reject(), done(), or a click
    // on a button that does), and returns the dialog's result.
    template <class D>
    FakePrompts& expectModal(std::function<void(D&)> handler) {
        return expectModalOf(
            typeid(D),
            [](QDialog& d) {
                if constexpr (std::is_same_v<D, QDialog>) {
                    return true;  // every dialog is one
                } else {
                    return dynamic_cast<D*>(&d) != nullptr;
                }
            },
            [h = std::move(handler)](QDialog& d) { h(dynamic_cast<D&>(d)); });
    }

    // Every prompt shown so far, in order.
    const std::vector<SeenPrompt>& seen() const { return seen_; }
    // How many expectations are still waiting.
    std::size_t pending() const { return queue_.size(); }
    // Fails the test for each expectation still waiting, and forgets them.
    void verify();

    Answer message(const QString& text, const QString& title, Buttons buttons,
                   Answer defaultButton, Icon icon) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& proposed) override;
    std::optional<QString> openFile(const QString& title, const QString& folder,
                                    const QString& filter) override;
    std::optional<QString> saveFile(const QString& title, const QString& proposedPath,
                                    const QString& filter, ReplaceQuestion replace) override;
    int runModal(QDialog& dialog) override;

private:
    struct Expected {
        SeenPrompt::Kind kind;
        ExpectedMessage message;
        ExpectedInput input;
        QString fileTitle;
        std::optional<QString> fileReply;
        std::string dialogClass;
        std::function<bool(QDialog&)> matches;
        std::function<void(QDialog&)> handler;
    };

    FakePrompts& expectModalOf(const std::type_info& type, std::function<bool(QDialog&)> matches,
                               std::function<void(QDialog&)> handler);
    // The head of the queue when it is of `kind`; otherwise a failure and
    // nullopt (a head of another kind is consumed).
    std::optional<Expected> next(SeenPrompt::Kind kind, const std::string& shown);
    std::optional<QString> fileDialog(SeenPrompt::Kind kind, const QString& title, const QString& path,
                                      const QString& filter);

    std::deque<Expected> queue_;
    std::vector<SeenPrompt> seen_;
};

// Text with CR, LF and TAB made visible, for failure messages.
std::string visible(const QString& text);

}  // namespace forms::testing
