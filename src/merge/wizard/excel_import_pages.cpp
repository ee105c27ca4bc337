/*
 * Runs the Excel import as wizard pages: load the file, tick sheets, settle pattern differences,
 * apply the result and sum it up. The pages share the wizard's importer, error code and error
 * text, and nextId() picks the route from these and from the ticked sheets. A failed load or
 * preparation leads to the error page, and ticking no sheet leads straight to the summary. The
 * selected sheets must reach the importer before prepare(), and the resolutions before apply().
 */
#include "merge/wizard/excel_import_pages.h"

#include "merge/diff/diff.h"
#include "merge/diff/diffable_pattern.h"
#include "merge/excel/diffable_excel_pattern.h"
#include "merge/view/invalid_values_dialog.h"
#include "merge/wizard/excel_import_wizard.h"
#include "merge/wizard/pattern_list_page.h"
#include "merge/wizard/wizard_frame.h"
#include "qst/patterns/pattern_builder.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/filters/select_all_proxy_model.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace KS {

// ---- 0: introduction

ImportInfoPage::ImportInfoPage(QWidget* parent)
    : AssistantInfoPage(tr("Excel Import Assistant"), tr("Excel_Import_Assistant_Message"),
                        QStringLiteral("DoNotShowExcelImport"), ExcelImportWizard::LoadFilePageId, parent)
{
}

// ---- 1: loading

LoadFilePage::LoadFilePage(ExcelImportWizard* wizard) : AssistantPage(wizard)
{
    setTitle(importPageTitle(tr("Loading file: \"%1\"").arg(QFileInfo(wizard->filePath()).fileName())));
    // Once a commit page is left, QWizard does not let the user go back to it, so the load is not
    // repeated from later pages.
    setCommitPage(true);
}

void LoadFilePage::initializePage()
{
    m_wizard->setButtonLayout(forwardButtonLayout());
}

void LoadFilePage::process()
{
    // The connection is made before the thread starts, so no result can be missed.
    // UniqueConnection keeps a second run of process() from having each result handled twice.
    connect(&m_wizard->importer(), &CQstExcelImporter::resultReady, this, &LoadFilePage::onResultReady,
            Qt::UniqueConnection);
    m_wizard->importer().start(QThread::InheritPriority);
}

void LoadFilePage::onResultReady(int code, const QString& message)
{
    // The code and text are stored before the page is marked complete, because nextId() chooses
    // between the error page and the sheet list from the code.
    m_wizard->setErrorCode(code);
    m_wizard->setErrorText(message);
    setComplete(true);
}

int LoadFilePage::nextId() const
{
    return m_wizard->errorCode() != 0 ? ExcelImportWizard::ImportErrorPageId
                                      : ExcelImportWizard::SheetSelectionPageId;
}

// ---- 2: sheets

int SheetSelectionPage::SheetSelectionModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SheetSelectionPage::SheetSelectionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return QVariant();
    const Row& row = m_rows[size_t(index.row())];
    if (role == Qt::CheckStateRole)
        return row.ticked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DisplayRole)
        return row.name;
    return QVariant();
}

bool SheetSelectionPage::SheetSelectionModel::setData(const QModelIndex& index, const QVariant& value,
                                                      int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.row() >= int(m_rows.size()))
        return true;
    m_rows[size_t(index.row())].ticked = Qt::CheckState(value.toInt()) == Qt::Checked;
    // An empty role list tells the views that any role may have changed, so the tick is redrawn.
    emit dataChanged(index, index, {});
    return true;
}

void SheetSelectionPage::SheetSelectionModel::setNames(const QStringList& names)
{
    beginResetModel();
    m_rows.clear();
    // Names come in unticked, so entering the page again through initializePage() drops earlier
    // ticks.
    for (const QString& name : names)
        m_rows.push_back(Row{name, false});
    endResetModel();
}

SheetSelectionPage::SheetSelectionPage(ExcelImportWizard* wizard)
    : AssistantPage(wizard), m_model(new SheetSelectionModel(this)), m_view(new QListView(this))
{
    setTitle(importPageTitle(tr("Select sheets to import")));
    // The view sits on two proxies, sorting first and select-all above it. Ticks end up in
    // m_model, which selection() reads directly, so it does not depend on the proxies' order or on
    // rows they may add.
    auto* sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(m_model);
    sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    sorted->setDynamicSortFilter(true);
    auto* selectAll = new KSUI::SelectAllProxyModel(this);
    selectAll->setSourceModel(sorted);
    m_view->setModel(selectAll);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
}

void SheetSelectionPage::initializePage()
{
    m_wizard->setButtonLayout(forwardButtonLayout());
    QStringList names;
    for (const QString& name : m_wizard->importer().importableSheets()) {
        // This comparison is case-sensitive, so "Sheet1" and "SHEET1" are both listed; selection()
        // later merges them.
        if (!names.contains(name))
            names << name;
    }
    std::sort(names.begin(), names.end());
    m_model->setNames(names);
}

QMap<QString, QString> SheetSelectionPage::selection() const
{
    QMap<QString, QString> selected;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (m_model->data(index, Qt::CheckStateRole).toInt() != Qt::Checked)
            continue;
        const QString name = m_model->data(index, Qt::DisplayRole).toString();
        // Keys are case-folded and the first ticked row wins. With "SHEET1" and "Sheet1" both
        // ticked, the sort in initializePage() puts "SHEET1" first, so the map holds "sheet1" with
        // the value "SHEET1".
        if (!selected.contains(name.toCaseFolded()))
            selected.insert(name.toCaseFolded(), name);
    }
    return selected;
}

bool SheetSelectionPage::validatePage()
{
    const QMap<QString, QString> selected = selection();
    m_hasSelection = !selected.isEmpty();
    if (m_hasSelection) {
        m_wizard->importer().setSelectedSheets(selected);
        // A preparation made for an earlier choice of sheets no longer fits, so it is discarded
        // along with the change.
        m_wizard->resetPreparation();
    }
    return true;
}

int SheetSelectionPage::nextId() const
{
    // QWizard may ask for the next page before validatePage() has run, so the ticks are read
    // afresh instead of relying on m_hasSelection.
    return !selection().isEmpty() ? ExcelImportWizard::DualPatternPageId : ExcelImportWizard::SummaryPageId;
}

// QWizard calls this when the user goes back from the page, which withdraws the sheets handed over
// by validatePage().
void SheetSelectionPage::cleanupPage()
{
    m_wizard->setButtonLayout(forwardButtonLayout());
    m_wizard->importer().clearSelectedSheets();
}

// ---- 3: preparation and patterns

DualPatternPage::DualPatternPage(ExcelImportWizard* wizard)
    : AssistantPage(wizard), m_list(new PatternListPage(this, true))
{
    setProcessingTitle(importPageTitle(tr("Import preparation")));
    setDoneTitle(importPageTitle(tr("Impacted pattern list")));
    setTitle(processingTitle());
    setDoneWidget(m_list);
    // The table fills the page; the spinner alone sits in the middle.
    layout()->setAlignment(stack(), Qt::Alignment());
    // The list is a wizard page nested inside this one, so QWizard does not listen to it. Its
    // signal is passed on to have isComplete() asked again after a decision changes.
    connect(m_list, &QWizardPage::completeChanged, this, &QWizardPage::completeChanged);
}

void DualPatternPage::initializePage()
{
    m_wizard->setButtonLayout(backButtonLayout());
    setDone(false);
}

void DualPatternPage::cleanupPage()
{
    // Going back leaves the page not done, as on first entry.
    initializePage();
}

void DualPatternPage::process()
{
    QString message;
    const int code = m_wizard->importer().prepare(message);
    if (code != 0) {
        // The error must be stored before next() is called: next() runs validatePage(), which lets
        // the unfinished page pass only on an error code, and then nextId(), which uses the code
        // to reach the error page.
        m_wizard->setErrorCode(code);
        m_wizard->setErrorText(message);
        m_wizard->next();
    }
    setDone(true);
}

// Rebuilds the list from the importer's rows by comparing each pattern's current content with the
// imported values. Patterns without differences are left out, and after an error the list stays
// empty.
void DualPatternPage::resetDoneWidget()
{
    std::vector<PatternDiffEntry>& entries = m_list->entries();
    entries.clear();
    if (m_wizard->errorCode() == 0) {
        for (const ExcelPatternImport& imported : m_wizard->importer().patternRows()) {
            if (!imported.pattern)
                continue;
            PatternDiff result;
            {
                // The two adapters live only for the comparison; the result is kept beyond this
                // block and moved into the entry.
                const DiffablePattern local(imported.pattern);
                const DiffableExcelPattern remote(imported.pattern, imported.values);
                // The existing pattern is passed first and the Excel values second, and the
                // pattern's own addLine and delLine settings go into the comparison.
                result = diff(local, remote, imported.pattern->addLine, imported.pattern->delLine);
            }
            if (!result.isIdentical())
                entries.emplace_back(imported.sheet, imported.pattern, std::move(result));
        }
    }
    m_list->resetEntries();
    // Replacing the entries can change what isComplete() answers, so the wizard's buttons have to
    // be updated.
    emit completeChanged();
}

bool DualPatternPage::isComplete() const
{
    return isDone() && PatternListPage::entriesComplete(m_list->entries());
}

bool DualPatternPage::validatePage()
{
    // The error is tested before completeness, since process() calls next() while the page is not
    // yet done.
    if (m_wizard->errorCode() != 0)
        return true;
    if (!isComplete())
        return false;
    // The decisions are written to the importer here, before ApplyDataPage calls apply().
    PatternListPage::storeResolutions(m_list->entries(), m_wizard->importer().resolvedRows());
    return true;
}

int DualPatternPage::nextId() const
{
    return m_wizard->errorCode() != 0 ? ExcelImportWizard::ImportErrorPageId
                                      : ExcelImportWizard::ApplyDataPageId;
}

void DualPatternPage::openDiffView(const QModelIndex& index)
{
    m_list->openDiffView(index);
}

// ---- 4: application

ApplyDataPage::ApplyDataPage(ExcelImportWizard* wizard) : AssistantPage(wizard)
{
    setTitle(importPageTitle(tr("Import data")));
}

void ApplyDataPage::initializePage()
{
    m_wizard->setButtonLayout(forwardButtonLayout());
    if (QAbstractButton* back = m_wizard->button(QWizard::BackButton))
        back->setEnabled(false);
}

void ApplyDataPage::process()
{
    // No result is taken from apply() and the next page is fixed; the outcome appears through the
    // importer's counts on the summary.
    m_wizard->importer().apply();
    setComplete(true);
}

int ApplyDataPage::nextId() const
{
    return ExcelImportWizard::SummaryPageId;
}

// ---- 5: summary

SummaryPage::SummaryPage(ExcelImportWizard* wizard)
    : AssistantPage(wizard), m_patterns(new QLabel(this)), m_fields(new QLabel(this)),
      m_count(new QLabel(this)), m_model(new KSUI::InvalidImportValuesModel(this)),
      m_proxy(new KSUI::CGenericFilterProxyModel(this)), m_view(new QTableView(this))
{
    setTitle(importPageTitle(tr("Summary")));
    setFinalPage(true);
    for (QLabel* label : {m_patterns, m_fields, m_count}) {
        label->setWordWrap(true);
        // Plain text keeps characters such as "<" from being read as markup.
        label->setTextFormat(Qt::PlainText);
    }
    setUpFilteredTable(m_view, m_proxy, m_model)->setStretchLastSection(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The table stays hidden until initializePage() finds invalid values to list.
    m_view->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(importHeadingLabel(tr("Patterns"), this));
    layout->addWidget(m_patterns);
    layout->addSpacing(12);
    layout->addWidget(importHeadingLabel(tr("Out of patterns fields"), this));
    layout->addWidget(m_fields);
    layout->addSpacing(12);
    layout->addWidget(importHeadingLabel(tr("Invalid values"), this));
    layout->addWidget(m_count);
    // With stretch 1 against 0, the table takes the spare height while shown; when it is hidden,
    // the trailing stretch keeps the labels at the top.
    layout->addWidget(m_view, 1);
    layout->addStretch(0);
}

void SummaryPage::initializePage()
{
    m_wizard->setButtonLayout(forwardButtonLayout());
    CQstExcelImporter& importer = m_wizard->importer();
    m_patterns->setText(importedPatternsText(importer.importedPatternCount(), importer.importedRowCount()));
    const int invalid = importer.invalidValueCount();
    if (invalid != 0) {
        // The rows join two sources: the refused values drawn from what was applied, then the
        // importer's own invalid values. Whether the table shows, and the total below, depend on
        // invalidValueCount(), not on the size of this list.
        std::vector<InvalidValue> rows = KSUI::refusedClipboardValues(importer.appliedValues());
        rows.insert(rows.end(), importer.invalidValues().begin(), importer.invalidValues().end());
        m_model->setValues(rows);
        m_view->show();
    } else {
        m_view->hide();
    }
    m_count->setText(tr("%n invalid value(s)", nullptr, invalid));
    m_fields->setText(updatedFieldsText(importer.updatedFieldCount()));
}

// ---- 6: error

ImportErrorPage::ImportErrorPage(ExcelImportWizard* wizard) : AssistantPage(wizard) {}

bool ImportErrorPage::isInformation() const
{
    // Any code but Failed is presented as information rather than as an error.
    return m_wizard->errorCode() != CQstExcelImporter::Failed;
}

QString ImportErrorPage::errorText() const
{
    return m_wizard->errorText();
}

} // namespace KS
