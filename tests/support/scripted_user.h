#pragma once

#include "core/ui/error_box.h"
#include "support/widget_env.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <functional>
#include <utility>

namespace KSTest {

// A user who answers each close question with the next button of the script
// (Cancel once it is empty) and records what was shown: a question as "?", an
// error box as its text, any other modal by its class, rejected. `during`, when
// set, runs behind the second question, as something arriving while it waits.
struct ScriptedUser
{
    QList<QMessageBox::StandardButton> answers;
    std::function<void()> during;
    QStringList seen;
    ModalAnswerer answerer{[this](QWidget* modal) {
        if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            seen << QStringLiteral("?");
            if (during && seen.size() == 2)
                std::exchange(during, {})();
            question->button(answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst())->click();
        } else if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal)) {
            seen << box->text();
            box->accept();
        } else {
            seen << QString::fromLatin1(modal->metaObject()->className());
            static_cast<QDialog*>(modal)->reject();
        }
    }};
};

} // namespace KSTest
