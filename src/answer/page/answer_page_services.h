#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QByteArray;
class QWidget;

namespace KS {

class CQst;
class CQstMultitabGroup;
class CQstPatternBuilder;
class CQstSheet;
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

    // Sorts the pattern's lines on a column (order 1 ascending, -1 descending) as
    // one undo step with the label; false with the error text. Unset: the
    // command says it is unavailable.
    std::function<bool(CQstPatternBuilder& pattern, int column, int order, const QString& label,
                       QString& errorText)>
        sortPattern;

    // Writes the document's dump as folder/baseName + extension for the category
    // mask; false with the error text. Unset: the command says it is unavailable.
    std::function<bool(CQst& document, const QString& folder, const QString& baseName,
                       const QString& extension, int mask, QString& errorText)>
        dumpWorkbook;

    // Multitab items. Each is false with the error text; unset, the command says
    // it is unavailable. The items a data source allows:
    std::function<bool(CQstMultitabGroup& group, QStringList& items, QString& errorText)> multitabItems;
    // A new item named name before or after the item of sheet.
    std::function<bool(CQstMultitabGroup& group, CQstSheet* sheet, const QString& name, bool after,
                       QString& errorText)>
        addMultitabItem;
    std::function<bool(CQstMultitabGroup& group, CQstSheet* sheet, QString& errorText)> deleteMultitabItem;
    std::function<bool(CQstMultitabGroup& group, CQstSheet* sheet, const QString& name, QString& errorText)>
        renameMultitabItem;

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
