#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QByteArray;
class QWidget;

namespace KS {

class CQst;
struct AnswerPrintSettings;

// What the answer page calls in layers that plug in beside it: the
// application's package check, the document's saving and undo history, the
// merge wizards, the Excel export, the print dialog and the mail dialogs. Each
// hook left unset falls back to the behaviour documented beside it.
struct AnswerPageServices
{
    // Unset: any readable file is accepted, without drafts.
    std::function<bool(const QString& path, bool& draftAllowed)> checkPackageFile;
    // Unset: accepted, without drafts.
    std::function<bool(const QByteArray& bytes, bool& draftAllowed)> checkPackageData;

    // Writes the package with its answers; 0 on success, else a save result.
    // Unset: the document saves itself (CQst::save).
    std::function<int(CQst& document, const QString& path, bool draft)> save;
    std::function<QString(int code, const QString& path)> saveErrorText;

    // Undo history. Unset: the document's own undo manager.
    std::function<int(CQst& document)> undoCount;
    std::function<int(CQst& document)> redoCount;
    std::function<QString(CQst& document, bool redo)> topLabel;
    std::function<void(CQst& document, bool redo)> step;
    // Clears both stacks; markModified sets the document's modified flag.
    std::function<void(CQst& document, bool markModified)> resetHistory;

    // Merge layer. Unset: the command says it is unavailable; a send that
    // needs the synchronization is refused.
    std::function<bool(CQst& document, QWidget* parent, QString& errorText)> syncInertPatterns;
    std::function<bool(CQst& document, QWidget* parent)> runSynchronizationWizard;
    std::function<void(const QString& path, CQst& document, QWidget* parent)> runExcelImportWizard;

    // Excel export: true on success with warnings, else the error text.
    std::function<bool(CQst& document, const QString& path, QStringList& warnings, QString& errorText)>
        exportXlsx;

    // The print dialog over the page's settings; true when accepted. Unset:
    // the settings are used as they stand.
    std::function<bool(AnswerPrintSettings& settings, bool selectionAllowed, QWidget* parent)> printDialog;

    // Mail settings dialog and mail set-up wizard; true when accepted. Unset:
    // the page's own dialog and wizard.
    std::function<bool(QWidget* parent)> configEmail;
    std::function<bool(QWidget* parent)> wizardEmail;

    static void install(const AnswerPageServices& services);
    static AnswerPageServices& current();
};

} // namespace KS
