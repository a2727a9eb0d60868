#pragma once
// The one seam through which Tallybook shows every message box, input box,
// file dialog and modal window.

#include <QString>
#include <optional>

class QDialog;

namespace forms {

enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };
enum class Icon { None, Information, Warning, Critical };

// Who asks before a file-save dialog's choice replaces an existing file:
// the dialog itself (Qt's own question), or the caller, which asks its own
// question afterwards (so the user never answers twice).
enum class ReplaceQuestion { Dialog, Caller };

// The button names, for messages and test output ("Ok", "YesNo", ...).
const char* name(Buttons b);
const char* name(Answer a);
const char* name(Icon i);

// Every question the program asks the user. One implementation is current
// for the whole process (see prompts()); QtPrompts shows real windows,
// forms::testing::FakePrompts answers from a script.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A modal message box: plain text (CR LF breaks lines), the title as
    // given (an empty title stays empty), the buttons, the button that Enter
    // presses, and the icon. Returns the button pressed; Escape or closing
    // the box answers No on Yes/No, Cancel on OK/Cancel, OK on OK.
    virtual Answer message(const QString& text, const QString& title, Buttons buttons,
                           Answer defaultButton, Icon icon) = 0;

    // A modal one-line input box proposing `proposed`. nullopt: cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& proposed) = 0;

    // A file-open dialog starting in `folder` with a Qt name filter
    // ("Databases (*.mdb);;All files (*)"). nullopt: cancelled.
    virtual std::optional<QString> openFile(const QString& title, const QString& folder,
                                            const QString& filter) = 0;

    // A file-save dialog proposing `proposedPath`. With ReplaceQuestion::
    // Dialog, choosing an existing file asks whether to replace it (No goes
    // back to the dialog); with Caller the dialog does not ask. nullopt:
    // cancelled.
    virtual std::optional<QString> saveFile(const QString& title, const QString& proposedPath,
                                            const QString& filter,
                                            ReplaceQuestion replace = ReplaceQuestion::Dialog) = 0;

    // Shows `dialog` modally and returns its result (QDialog::Accepted,
    // QDialog::Rejected or what done() was given).
    virtual int runModal(QDialog& dialog) = 0;
};

// The real windows: QMessageBox, QInputDialog, QFileDialog, QDialog::exec(),
// parented to the active window.
class QtPrompts final : public Prompts {
public:
    Answer message(const QString& text, const QString& title, Buttons buttons,
                   Answer defaultButton, Icon icon) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& proposed) override;
    std::optional<QString> openFile(const QString& title, const QString& folder,
                                    const QString& filter) override;
    std::optional<QString> saveFile(const QString& title, const QString& proposedPath,
                                    const QString& filter, ReplaceQuestion replace) override;
    int runModal(QDialog& dialog) override;
};

// The prompts of the services bundle in force (see Services.h): a test's
// fake, else a process-wide QtPrompts.
Prompts& prompts();

// Shorthands for prompts().message(...) and prompts().runModal(...).
inline Answer message(const QString& text, const QString& title, Buttons buttons,
                      Answer defaultButton, Icon icon) {
    return prompts().message(text, title, buttons, defaultButton, icon);
}
inline int runModal(QDialog& dialog) { return prompts().runModal(dialog); }

}  // namespace forms
