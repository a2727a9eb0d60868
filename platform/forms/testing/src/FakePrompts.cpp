/*
 * Answers each prompt from a queue of expectations and records it in seen_. The expect functions
 * append to the queue; each prompt first records itself, then takes the head through next() and
 * compares the details. A mismatch is reported as a test failure and answered with a harmless
 * default, so the code under test carries on. Whatever is still queued is reported by verify(),
 * which the destructor also runs.
 */
#include "forms/testing/FakePrompts.h"

#include <QFileInfo>

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace forms::testing {

// Works on the UTF-8 bytes. This is sound because the bytes of a multi-byte character are never
// equal to CR, LF or TAB.
std::string visible(const QString& text) {
    std::string out;
    for (char c : text.toUtf8().toStdString()) {
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

using Kind = SeenPrompt::Kind;

const char* kindName(Kind k) {
    switch (k) {
    case Kind::Message: return "message box";
    case Kind::Input: return "input box";
    case Kind::OpenFile: return "open-file dialog";
    case Kind::SaveFile: return "save-file dialog";
    case Kind::Modal: return "modal window";
    }
    return "?";
}

std::string demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the raw type name is returned instead.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

std::string describe(const SeenPrompt& p) {
    std::string s = kindName(p.kind);
    s += " \"" + visible(p.title) + "\"";
    // Buttons, default and icon are printed for message boxes only; the other kinds carry fixed
    // filler values in those fields.
    if (p.kind == Kind::Message) {
        s += std::string(" [") + name(p.buttons) + ", default " + name(p.defaultButton) + ", icon " +
             name(p.icon) + "]";
    }
    if (!p.text.isEmpty()) s += ": \"" + visible(p.text) + "\"";
    return s;
}

}  // namespace

FakePrompts::FakePrompts() = default;

FakePrompts::~FakePrompts() { verify(); }

void FakePrompts::verify() {
    for (const Expected& e : queue_) {
        std::string what = kindName(e.kind);
        switch (e.kind) {
        case Kind::Message:
            what += " \"" + visible(e.message.title) + "\": \"" + visible(e.message.text) + "\"";
            break;
        case Kind::Input: what += " \"" + visible(e.input.title) + "\""; break;
        case Kind::OpenFile:
        case Kind::SaveFile: what += " \"" + visible(e.fileTitle) + "\""; break;
        case Kind::Modal: what += " " + e.dialogClass; break;
        }
        ADD_FAILURE() << "expected " << what << ", but it was never shown";
    }
    // Emptied so that the destructor does not report the same leftovers again after a test has
    // called verify() itself.
    queue_.clear();
}

FakePrompts& FakePrompts::expectMessage(ExpectedMessage m) {
    // The initializers follow the member order of Expected: kind, message, input, fileTitle,
    // fileReply, dialogClass, matches, handler. A member added or moved there must be matched in
    // every expect function.
    Expected e{Kind::Message, std::move(m), {}, {}, {}, {}, {}, {}};
    queue_.push_back(std::move(e));
    return *this;
}

FakePrompts& FakePrompts::expectInput(ExpectedInput i) {
    Expected e{Kind::Input, {}, std::move(i), {}, {}, {}, {}, {}};
    queue_.push_back(std::move(e));
    return *this;
}

FakePrompts& FakePrompts::expectOpenFile(QString title, std::optional<QString> reply) {
    Expected e{Kind::OpenFile, {}, {}, std::move(title), std::move(reply), {}, {}, {}};
    queue_.push_back(std::move(e));
    return *this;
}

FakePrompts& FakePrompts::expectSaveFile(QString title, std::optional<QString> reply) {
    Expected e{Kind::SaveFile, {}, {}, std::move(title), std::move(reply), {}, {}, {}};
    queue_.push_back(std::move(e));
    return *this;
}

FakePrompts& FakePrompts::expectModalOf(const std::type_info& type,
                                        std::function<bool(QDialog&)> matches,
                                        std::function<void(QDialog&)> handler) {
    Expected e{Kind::Modal, {}, {}, {}, {}, demangle(type.name()), std::move(matches), std::move(handler)};
    queue_.push_back(std::move(e));
    return *this;
}

std::optional<FakePrompts::Expected> FakePrompts::next(Kind kind, const std::string& shown) {
    if (queue_.empty()) {
        ADD_FAILURE() << "unexpected " << shown;
        return std::nullopt;
    }
    // Moved out because pop_front() destroys the element. The caller then owns its expectation, so
    // a modal handler can show further prompts that take the following entries while it is still
    // running.
    Expected head = std::move(queue_.front());
    queue_.pop_front();
    // The head is already gone here, so one prompt of the wrong kind uses up one expectation and
    // the next prompt is compared with the one after it.
    if (head.kind != kind) {
        ADD_FAILURE() << "expected a " << kindName(head.kind) << ", but got " << shown;
        return std::nullopt;
    }
    return head;
}

Answer FakePrompts::message(const QString& text, const QString& title, Buttons buttons,
                            Answer defaultButton, Icon icon) {
    SeenPrompt seen{Kind::Message, title, text, buttons, defaultButton, icon};
    // Recorded before any check, so seen() also lists prompts that were unexpected or did not
    // match.
    seen_.push_back(seen);
    auto e = next(Kind::Message, describe(seen));
    if (!e) return defaultButton;
    const ExpectedMessage& m = e->message;
    bool textOk = m.textContains ? text.contains(m.text) : text == m.text;
    if (m.title != title || !textOk || m.buttons != buttons || m.defaultButton != defaultButton ||
        (m.icon && *m.icon != icon)) {
        SeenPrompt wanted{Kind::Message, m.title, m.text, m.buttons, m.defaultButton,
                          m.icon.value_or(icon)};
        ADD_FAILURE() << "message box differs\n  expected " << describe(wanted)
                      << (m.textContains ? " (text contained)" : "") << "\n  shown    "
                      << describe(seen);
        return defaultButton;
    }
    return m.reply;
}

std::optional<QString> FakePrompts::input(const QString& prompt, const QString& title,
                                          const QString& proposed) {
    SeenPrompt seen{Kind::Input, title, prompt, Buttons::OkCancel, Answer::Ok, Icon::None};
    seen_.push_back(seen);
    auto e = next(Kind::Input, describe(seen) + " proposing \"" + visible(proposed) + "\"");
    if (!e) return std::nullopt;
    const ExpectedInput& i = e->input;
    if (i.title != title || i.prompt != prompt || (i.proposed && *i.proposed != proposed)) {
        ADD_FAILURE() << "input box differs\n  expected \"" << visible(i.title) << "\": \""
                      << visible(i.prompt) << "\" proposing \""
                      << visible(i.proposed.value_or(proposed)) << "\"\n  shown    \""
                      << visible(title) << "\": \"" << visible(prompt) << "\" proposing \""
                      << visible(proposed) << "\"";
        return std::nullopt;
    }
    return i.reply;
}

std::optional<QString> FakePrompts::fileDialog(Kind kind, const QString& title, const QString& path,
                                               const QString& filter) {
    SeenPrompt seen{kind, title, path, Buttons::OkCancel, Answer::Ok, Icon::None};
    seen.filter = filter;
    seen_.push_back(seen);
    auto e = next(kind, describe(seen));
    if (!e) return std::nullopt;
    // Only the title is compared; folder or proposed path and filter are just recorded, for the
    // test to check through seen().
    if (e->fileTitle != title) {
        ADD_FAILURE() << kindName(kind) << " \"" << visible(title) << "\", expected \"" << visible(e->fileTitle)
                      << "\"";
        return std::nullopt;
    }
    return e->fileReply;
}

std::optional<QString> FakePrompts::openFile(const QString& title, const QString& folder, const QString& filter) {
    return fileDialog(Kind::OpenFile, title, folder, filter);
}

std::optional<QString> FakePrompts::saveFile(const QString& title, const QString& proposedPath, const QString& filter,
                                             ReplaceQuestion replace) {
    std::optional<QString> reply = fileDialog(Kind::SaveFile, title, proposedPath, filter);
    // The last entry is the one fileDialog() has just added, since nothing in between shows
    // another prompt. It is there even when the reply is nullopt.
    seen_.back().replace = replace;
    // The real dialog asks before an existing file is replaced.
    if (reply && replace == ReplaceQuestion::Dialog && QFileInfo::exists(*reply)) seen_.back().replaceQuestion = true;
    return reply;
}

int FakePrompts::runModal(QDialog& dialog) {
    // typeid on a reference to a polymorphic object gives its actual class, so a derived dialog is
    // named as itself.
    std::string cls = demangle(typeid(dialog).name());
    SeenPrompt seen{Kind::Modal, dialog.windowTitle(), QString::fromStdString(cls),
                    Buttons::Ok, Answer::Ok, Icon::None};
    seen_.push_back(seen);
    auto e = next(Kind::Modal, describe(seen));
    if (!e) return QDialog::Rejected;
    if (!e->matches(dialog)) {
        ADD_FAILURE() << "modal window " << cls << ", expected " << e->dialogClass;
        return QDialog::Rejected;
    }
    // Clears a result left from an earlier showing, as QDialog::exec() does, so a handler that
    // closes the window without setting a result yields Rejected.
    dialog.setResult(QDialog::Rejected);
    // show() returns at once, unlike exec(), so the handler runs directly in this call and no
    // nested event loop can block the test.
    dialog.show();
    e->handler(dialog);
    // accept(), reject() and done() all hide the dialog, so one still visible was not closed by
    // its handler. It is hidden here and answered with Rejected, whatever result it holds.
    if (dialog.isVisible()) {
        ADD_FAILURE() << "modal window " << cls << " still open after its handler";
        dialog.hide();
        return QDialog::Rejected;
    }
    return dialog.result();
}

}  // namespace forms::testing
