/*
 * Implements the pages of the synchronization wizard, which pass their results on through the
 * SynchronizationData held by the wizard. Loading fills it with pattern tables and single cell
 * changes; the pattern page compares the tables with the open questionnaire and stores the
 * resolved rows; the cell page cuts the changes down to the ticked ones. The apply page then works
 * on what is left, and the summary reads the counts. The nextId() methods skip steps that have no
 * data, so a page must not rely on the one before it in the numbering having been shown.
 */
#include "merge/wizard/synchronization_pages.h"

#include "merge/diff/diff.h"
#include "merge/diff/diffable_pattern.h"
#include "merge/review/changed_cell_model.h"
#include "merge/sync/apply_sync.h"
#include "merge/sync/diffable_csv_column_list.h"
#include "merge/sync/pattern_sync.h"
#include "merge/sync/transpo_changes.h"
#include "merge/wizard/synchronization_wizard.h"
#include "merge/wizard/wizard_frame.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_workbook.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace KS {

namespace {
// Without an open questionnaire the message is dropped.
void logToQst(SynchronizationWizard* wizard, int level, const QString& text)
{
    if (CQst* qst = wizard->data().qst())
        qst->workbook()->log(level, text);
}
} // namespace

// ---- 0: introduction

SynchronizationInfoPage::SynchronizationInfoPage(QWidget* parent)
    : AssistantInfoPage(tr("Synchronization assistant"), tr("Synchronization_Assistant_Message"),
                        QStringLiteral("DoNotShowSynchro"), SynchronizationWizard::LoadingPageId, parent)
{
}

// ---- 1: retrieval

SynchronizationFileLoadingPage::SynchronizationFileLoadingPage(SynchronizationWizard* wizard)
    : AssistantPage(wizard)
{
    setTitle(importPageTitle(tr("Retrieving data")));
}

void SynchronizationFileLoadingPage::process()
{
    QString error;
    if (fullSynchronize(m_wizard->data(), error))
        collectTranspoChanges(m_wizard->data());
    else
        m_wizard->setErrorText(error);
    // Set on failure as well, since the wizard has to move on to reach the error page. nextId()
    // recognises a failure by the stored error text alone.
    setComplete(true);
}

// The error is tested first, so data from a failed retrieval is not offered. With no pattern
// tables but two cell tables the cell page comes next; with neither, the wizard goes straight to
// the summary and nothing is applied.
int SynchronizationFileLoadingPage::nextId() const
{
    if (!m_wizard->errorText().isEmpty())
        return SynchronizationWizard::ErrorPageId;
    if (!m_wizard->data().patternTables().empty())
        return SynchronizationWizard::PatternListPageId;
    if (!m_wizard->data().transpoTables().empty())
        return SynchronizationWizard::TranspoPageId;
    return SynchronizationWizard::SummaryPageId;
}

// ---- 2: patterns

SynchronizationPatternListPage::SynchronizationPatternListPage(SynchronizationWizard* wizard)
    : AssistantPage(wizard)
{
}

// Rebuilds the entries from the server's tables on each call. A table is left out if its pattern
// is unknown, if it shares no column with the pattern's components, if it has no data or if the
// comparison finds no difference.
void SynchronizationPatternListPage::initializePage()
{
    entries().clear();
    SynchronizationData& data = m_wizard->data();
    for (CsvTable& table : data.patternTables()) {
        CQstPatternBuilder* pattern = data.qst()->findPattern(table.name);
        if (!pattern) {
            logToQst(m_wizard, LogDebug, QStringLiteral("No pattern named \"%1\" found").arg(table.name));
            continue;
        }
        const QString noControls =
            QStringLiteral("Pattern %1: no customizable controls found in pattern").arg(table.name);
        const ComponentsByName components = pattern->componentsByName(true);
        CsvColumnList kept;
        // Keeps the columns that name a component of the pattern, in their order: with columns A,
        // B, C and components A and C, A and C remain. The kept columns are moved out, so
        // table.columns is usable again only after the assignment below.
        for (CsvColumn& column : table.columns) {
            if (components.count(column.name))
                kept.push_back(std::move(column));
        }
        table.columns = std::move(kept);
        if (components.empty() || table.columns.empty()) {
            logToQst(m_wizard, LogDebug, noControls);
            continue;
        }
        // front() is valid only because empty column lists were sorted out above. The first column
        // alone decides whether the table has data.
        if (table.columns.front().values.isEmpty()) {
            logToQst(m_wizard, LogInfo, QStringLiteral("Pattern %1: no data found in csv").arg(table.name));
            continue;
        }
        PatternDiff result;
        {
            // Both adapters are needed only for the comparison; the result outlives them and is
            // moved into the entry.
            const DiffablePattern local(pattern);
            const DiffableCsvColumnList remote(table.columns, pattern);
            result = diff(local, remote, true, true);
        }
        if (!result.isIdentical())
            entries().emplace_back(pattern->sheet(), pattern, std::move(result));
    }
    // Called only after the last entry is in, because the model works on this vector directly.
    resetEntries();
    if (entries().empty()) {
        view()->hide();
        // With nothing to review the page passes itself over. The zero timer delays next() until
        // the event loop runs again, as calling it here would start a page change inside the one
        // still going on. An empty list is complete, so validatePage() lets it through.
        QTimer::singleShot(0, wizard(), &QWizard::next);
    }
}

bool SynchronizationPatternListPage::validatePage()
{
    // Tested again because next() can also be called from code, where the state of the Next button
    // plays no part.
    if (!isComplete())
        return false;
    storeResolutions(entries(), m_wizard->data().resolvedRows());
    return true;
}

int SynchronizationPatternListPage::nextId() const
{
    return m_wizard->data().transpoTables().empty() ? SynchronizationWizard::ApplyPageId
                                                    : SynchronizationWizard::TranspoPageId;
}

// ---- 3: single cells

TranspoPage::TranspoPage(SynchronizationWizard* wizard)
    : AssistantPage(wizard), m_model(new QstChangedCellModel(&m_cells, this)),
      m_proxy(new KSUI::CGenericFilterProxyModel(this)), m_view(new QTableView(this))
{
    setTitle(importPageTitle(tr("Changed sheets following full synchronization")));
    // QWizard does not let the user go back past a commit page, which fits the apply page that
    // follows.
    setCommitPage(true);
    KSUI::FilterableHeaderView* header = setUpFilteredTable(m_view, m_proxy, m_model);
    header->setSectionResizeMode(QHeaderView::Stretch);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    connect(header, &KSUI::FilterableHeaderView::checkboxTriggered, m_proxy,
            &KSUI::CGenericFilterProxyModel::updateGlobalCheckState);
}

TranspoPage::~TranspoPage() = default;

void TranspoPage::initializePage()
{
    // The page works on a copy, so ticks reach the shared list only through validatePage().
    m_cells = m_wizard->data().changedCells();
    m_model->reset();
    // The sections share the width equally: the wizard opens wide enough for
    // the longest title in each of them.
    QHeaderView* header = m_view->horizontalHeader();
    int widest = 0;
    for (int section = 0; section < header->count(); ++section)
        widest = std::max(widest, header->sectionSizeHint(section));
    const int frame = 2 * m_view->frameWidth() + m_view->verticalScrollBar()->sizeHint().width();
    // Each section gets the width of the widest title: with 120 pixels, 4 sections and 20 for the
    // frame and scroll bar, the minimum is 500. The scroll bar is counted even while it is hidden.
    m_view->setMinimumWidth(widest * header->count() + frame);
}

// Replaces the shared list with the ticked cells, so of five cells with two ticked, two are left
// for the following pages. Clearing it first loses nothing, because m_cells is a separate copy.
bool TranspoPage::validatePage()
{
    std::vector<ChangedCell>& cells = m_wizard->data().changedCells();
    cells.clear();
    for (const ChangedCell& cell : m_cells) {
        if (cell.selected)
            cells.push_back(cell);
    }
    return true;
}

int TranspoPage::nextId() const
{
    return SynchronizationWizard::ApplyPageId;
}

// ---- 5: application

SynchronizationApplyPage::SynchronizationApplyPage(SynchronizationWizard* wizard) : AssistantPage(wizard)
{
    setTitle(importPageTitle(tr("Import data")));
}

void SynchronizationApplyPage::process()
{
    applySynchronization(m_wizard->data());
    // Comes after the call has returned, so the page is not complete while the changes are being
    // applied.
    setComplete(true);
}

int SynchronizationApplyPage::nextId() const
{
    return SynchronizationWizard::SummaryPageId;
}

// ---- 4: summary

SynchronizationSummaryPage::SynchronizationSummaryPage(SynchronizationWizard* wizard)
    : AssistantPage(wizard), m_patterns(new QLabel(this)), m_fields(new QLabel(this))
{
    setTitle(importPageTitle(tr("Summary")));
    setFinalPage(true);
    m_patterns->setWordWrap(true);
    m_fields->setWordWrap(true);
    // QLabel would otherwise guess the format and render text that looks like markup.
    m_patterns->setTextFormat(Qt::PlainText);
    m_fields->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(importHeadingLabel(tr("Non-inert patterns"), this));
    layout->addWidget(m_patterns);
    layout->addSpacing(12);
    layout->addWidget(importHeadingLabel(tr("Out of pattern fields"), this));
    layout->addWidget(m_fields);
    layout->addStretch(1);
}

// The texts are set here and not in the constructor, because the counts are known only after the
// earlier pages have run. The number of fields is the size of the cell list as the cell page left
// it.
void SynchronizationSummaryPage::initializePage()
{
    const SynchronizationData& data = m_wizard->data();
    m_patterns->setText(importedPatternsText(data.patternCount(), data.rowCount()));
    m_fields->setText(updatedFieldsText(int(m_wizard->data().changedCells().size())));
}

int SynchronizationSummaryPage::nextId() const
{
    return -1;
}

// ---- 6: error

SynchronizationErrorPage::SynchronizationErrorPage(SynchronizationWizard* wizard) : AssistantPage(wizard) {}

QString SynchronizationErrorPage::errorText() const
{
    return m_wizard->errorText();
}

} // namespace KS
