#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace KS {

class CQst;

// What the answer page calls through hooks: the merge layer, which sits above
// it and plugs in through installMerge(). Everything below the page is called
// directly.
struct AnswerPageServices
{
    // Unset: the command says it is unavailable; a send that needs the
    // synchronization is refused.
    std::function<bool(CQst& document, QWidget* parent, QString& errorText)> syncInertPatterns;
    std::function<bool(CQst& document, QWidget* parent)> runSynchronizationWizard;
    std::function<void(const QString& path, CQst& document, QWidget* parent)> runExcelImportWizard;

    static void install(const AnswerPageServices& services);
    static AnswerPageServices& current();
};

} // namespace KS
