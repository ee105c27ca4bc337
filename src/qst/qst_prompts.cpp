/*
 * Builds the default dialogs as callables and keeps one set of them for the whole process.
 */
#include "qst/qst_prompts.h"

#include "core/ui/message_box.h"

#include <QFileDialog>

namespace KS {

QstPrompts QstPrompts::defaults()
{
    QstPrompts prompts;
    prompts.openFileName = [](QWidget* parent, const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    prompts.saveFileName = [](QWidget* parent, const QString& caption, const QString& suggestedName,
                              const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, suggestedName, filter);
    };
    prompts.warning = [](QWidget* parent, const QString& text) { KSUI::showWarningBox(parent, text); };
    prompts.question = [](QWidget* parent, const QString& text) { return KSUI::askYesNo(parent, text); };
    return prompts;
}

QstPrompts& QstPrompts::current()
{
    // Built on the first call and returned by reference, so a member that a host replaces stays
    // replaced for all later callers until it is assigned again.
    static QstPrompts prompts = defaults();
    return prompts;
}

} // namespace KS
