#pragma once

#include <QString>

#include <functional>

class QByteArray;
class QWidget;

namespace KS {

class CQst;

// What the answer page calls through hooks: the merge layer, which sits above
// it and plugs in through installMerge(), and the application's package check
// against the session, set by installAnswer(). Everything else below the page
// is called directly.
struct AnswerPageServices
{
    // The package check asks the server whether the user may open a package of
    // the session's instance. Unset: any readable file is accepted, without drafts.
    std::function<bool(const QString& path, bool& draftAllowed)> checkPackageFile;
    // Unset: accepted, without drafts.
    std::function<bool(const QByteArray& bytes, bool& draftAllowed)> checkPackageData;

    // Unset: the command says it is unavailable; a send that needs the
    // synchronization is refused.
    std::function<bool(CQst& document, QWidget* parent, QString& errorText)> syncInertPatterns;
    std::function<bool(CQst& document, QWidget* parent)> runSynchronizationWizard;
    std::function<void(const QString& path, CQst& document, QWidget* parent)> runExcelImportWizard;

    static void install(const AnswerPageServices& services);
    static AnswerPageServices& current();
};

} // namespace KS
