/*
 * Hands the kit a presenter whose two callbacks route its message boxes and modal dialogs through
 * the forms layer, translating Qt icons on the way.
 */
#include "collection/Kit_Prompts.h"

#include "LodeUtilQt.h"
#include "forms/Prompts.h"

namespace tb {

namespace {

forms::Icon Prompt_Icon(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Information: return forms::Icon::Information;
    case QMessageBox::Warning: return forms::Icon::Warning;
    case QMessageBox::Critical: return forms::Icon::Critical;
    // QMessageBox::NoIcon and QMessageBox::Question both end up here and are shown without an
    // icon.
    default: return forms::Icon::None;
    }
}

}  // namespace

void Install_Kit_Prompts() {
    lodeutil_qt::Presenter presenter;
    presenter.message = [](const QString& text, const QString& title, QMessageBox::Icon icon) {
        forms::message(text, title, forms::Buttons::Ok, forms::Answer::Ok, Prompt_Icon(icon));
    };
    presenter.runModal = [](QDialog& dialog) { return forms::runModal(dialog); };
    lodeutil_qt::Install(std::move(presenter));
}

}  // namespace tb
