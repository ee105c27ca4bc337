/*
 * Lets the user choose which texts of one pattern column stay shown, with a live preview on the
 * sheet. A clone of the pattern's filter takes the edits, while the pattern's own filter waits for
 * confirm() or cancelled(). The column's distinct texts become checkable rows, seen through a
 * search proxy and a select-all proxy; a changed check updates the clone's condition and applies
 * the clone to the sheet. Confirming a changed choice stores an undo copy before the own filter is
 * replaced, and cancelling applies the own filter again.
 */
#include "answer/dialogs/pattern_filter_dialog.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "core/ui/message_box.h"
#include "core/ui/wait_cursor.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "ui/kit/filters/select_all_proxy_model.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include <algorithm>

namespace KS {

namespace {

QString displayText(CSheet* sheet, CellAddress address)
{
    QColor color;
    return Cell{sheet, address}.formattedText(color);
}

CellAddress movedDown(CellAddress address, int rows)
{
    return makeCellAddress(cellColumn(address), cellRow(address) + rows);
}

bool emptyForSort(const CValue& value)
{
    return value.isEmpty() || (value.isString() && value.text().isEmpty());
}

// Compares the folded texts that key the conditions, not their values or formats. Keys are unique,
// so equal sizes and one-way containment are enough.
bool sameCondition(const CQstPatternFilter::CellCondition& a, const CQstPatternFilter::CellCondition& b)
{
    if (a.size() != b.size())
        return false;
    for (const auto& entry : a) {
        if (b.count(entry.first) == 0)
            return false;
    }
    return true;
}

} // namespace

// ---- RowInfoModel

RowInfoModel::RowInfoModel(const std::vector<RowInfo>& rows, QObject* parent)
    : QAbstractListModel(parent), m_rows(rows)
{
}

RowInfoModel::~RowInfoModel() = default;

int RowInfoModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RowInfoModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return QVariant();
    const RowInfo& row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.text;
    case Qt::CheckStateRole:
        return int(row.checked ? Qt::Checked : Qt::Unchecked);
    case ValueIndexRole:
        return row.valueIndex;
    default:
        return QVariant();
    }
}

bool RowInfoModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || role != Qt::CheckStateRole)
        return true;
    RowInfo& row = m_rows[size_t(index.row())];
    const bool checked = value.toInt() == Qt::Checked;
    // Setting the state a row already has emits nothing, so onItemChanged() is not run for it. The
    // empty role list stands for any role, which onItemChanged() accepts as a check change.
    if (row.checked != checked) {
        row.checked = checked;
        emit dataChanged(index, index, QVector<int>());
    }
    return true;
}

QVariant RowInfoModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

Qt::ItemFlags RowInfoModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index);
}

// ---- distinct values

const PatternColumnValues::Entry* PatternColumnValues::find(const QString& text) const
{
    const auto found = byFoldedText.constFind(text.toCaseFolded());
    return found == byFoldedText.constEnd() ? nullptr : &entries[size_t(found.value())];
}

// Collects the column's texts in line order, ignoring case, with the first spelling winning:
// Paris, paris, Rome give the entries Paris and Rome, with folded keys at 0 and 1. A null pattern
// or a template address of 0 gives an empty result.
PatternColumnValues CDlgPatternFilter::distinctValues(const CQstPatternBuilder* pattern, CellAddress cell)
{
    PatternColumnValues values;
    const CellAddress first = pattern ? pattern->templateCell(cell) : 0;
    if (!first)
        return values;
    CSheet* sheet = pattern->sheet();
    const int height = pattern->lineHeight();
    const int lines = pattern->lineCount();
    for (int i = 0; i < lines; ++i) {
        const Cell at{sheet, movedDown(first, i * height)};
        QColor color;
        const QString text = at.formattedText(color);
        const QString folded = text.toCaseFolded();
        if (values.byFoldedText.contains(folded))
            continue;
        // The index is the size before push_back(), so the map must be filled first.
        values.byFoldedText.insert(folded, int(values.entries.size()));
        values.entries.push_back({text, at.value(), at.numberFormat()});
    }
    return values;
}

// ---- dialog

CDlgPatternFilter::CDlgPatternFilter(CQstPatternBuilder* pattern, CellAddress cell, QWidget* parent,
                                     Qt::WindowFlags flags)
    : QDialog(parent, flags), m_pattern(pattern)
{
    // Without a title the window system would show the process name.
    setWindowTitle(QString::fromLatin1(KSUI::kMessageBoxTitle));
    resize(scaleFrom96Dpi(200), scaleFrom96Dpi(250));
    // After either early return there are no child widgets and no connections, and m_condition
    // stays null.
    if (!pattern) {
        KSUI::showErrorBox(parentWidget(), loadString("strFilterPatternErrorNoFilter"));
        return;
    }
    m_working.reset(pattern->patternFilter().clone());
    m_templateCell = pattern->templateCell(cell);
    // This points into m_working and is valid while that clone keeps the column's condition.
    m_condition = m_templateCell ? m_working->conditionAt(m_templateCell) : nullptr;
    if (!m_condition) {
        KSUI::showErrorBox(parentWidget(), loadString("strFilterPatternErrorNoColumn"));
        return;
    }
    m_values = distinctValues(pattern, m_templateCell);
    m_rowModel = new RowInfoModel(buildRows(), this);

    m_searchProxy = new QSortFilterProxyModel(this);
    m_searchProxy->setSourceModel(m_rowModel);
    m_searchProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_searchProxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_selectAll = new KSUI::SelectAllProxyModel(this);
    m_selectAll->setSourceModel(m_searchProxy);

    m_search = new QLineEdit(this);
    m_view = new QListView(this);
    m_view->setModel(m_selectAll);
    m_ok = new QPushButton(loadString("strOK"), this);
    auto* cancel = new QPushButton(loadString("strCancel"), this);
    auto* clearAllButton = new QPushButton(loadString("strClearAllFilterPattern"), this);
    auto* clearButton = new QPushButton(loadString("strClear"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(m_view);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addSpacing(scaleFrom96Dpi(30));
    buttons->addWidget(clearAllButton);
    buttons->addWidget(clearButton);
    layout->addLayout(buttons);

    // Searching narrows the view alone; the rows it hides keep their check state in the row model.
    connect(m_search, &QLineEdit::textChanged, m_searchProxy, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_rowModel, &QAbstractItemModel::dataChanged, this, &CDlgPatternFilter::onItemChanged);
    connect(m_selectAll, &KSUI::SelectAllProxyModel::globalCheckStateChanged, this,
            &CDlgPatternFilter::onAllItemSelected);
    connect(m_ok, &QPushButton::clicked, this, &CDlgPatternFilter::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(clearButton, &QPushButton::clicked, this, &CDlgPatternFilter::clearCondition);
    connect(clearAllButton, &QPushButton::clicked, this, &CDlgPatternFilter::clearAll);
    // Escape and the window's close button reject the dialog too, so they take back the preview
    // like Cancel.
    connect(this, &QDialog::rejected, this, &CDlgPatternFilter::cancelled);
    grabGesture(Qt::TapAndHoldGesture);
}

CDlgPatternFilter::~CDlgPatternFilter() = default;

QSet<QString> CDlgPatternFilter::visibleValues() const
{
    QSet<QString> visible;
    if (!m_pattern || !m_templateCell)
        return visible;
    std::vector<std::pair<CellAddress, const CQstPatternFilter::CellCondition*>> others;
    for (const auto& entry : m_pattern->patternFilter().conditions()) {
        // The column's own condition is left out, or texts it hides could not be offered for
        // checking again. An empty condition restricts nothing.
        if (entry.first != m_templateCell && !entry.second.empty())
            others.emplace_back(entry.first, &entry.second);
    }
    CSheet* sheet = m_pattern->sheet();
    const int height = m_pattern->lineHeight();
    const int lines = m_pattern->lineCount();
    const int hiding = HeaderEntry::Hidden | HeaderEntry::HiddenByConditioning;
    for (int i = 0; i < lines; ++i) {
        const int down = i * height;
        const bool passes = std::all_of(others.begin(), others.end(), [&](const auto& other) {
            return CQstPatternFilter::contains(*other.second,
                                               displayText(sheet, movedDown(other.first, down)));
        });
        if (!passes)
            continue;
        // Rows the filter itself hid stay candidates: the list is what may be shown again.
        const HeaderEntry& row = sheet->rows().entry(cellRow(m_templateCell) + down);
        // Rows hidden by one of the two flags or with zero height offer no text; other flags do
        // not count.
        if ((row.flags & hiding) || row.size == 0)
            continue;
        visible.insert(displayText(sheet, movedDown(m_templateCell, down)).toCaseFolded());
    }
    return visible;
}

std::vector<RowInfo> CDlgPatternFilter::buildRows() const
{
    const QSet<QString> visible = visibleValues();
    std::vector<RowInfo> rows;
    for (size_t i = 0; i < m_values.entries.size(); ++i) {
        const QString& text = m_values.entries[i].text;
        if (!visible.contains(text.toCaseFolded()))
            continue;
        // The row keeps its position in m_values, which stays right when the rows are sorted below
        // and ties them to value and format.
        rows.push_back({text, int(i), m_condition && CQstPatternFilter::contains(*m_condition, text)});
    }
    std::stable_sort(rows.begin(), rows.end(), [this](const RowInfo& a, const RowInfo& b) {
        const CValue& va = m_values.entries[size_t(a.valueIndex)].value;
        const CValue& vb = m_values.entries[size_t(b.valueIndex)].value;
        const bool ea = emptyForSort(va), eb = emptyForSort(vb);
        // Empty values sort last. Two empty ones compare as equal, and the stable sort keeps them
        // in line order.
        if (ea || eb)
            return !ea && eb;
        return CValue::sortCompare(va, vb, true) < 0;
    });
    return rows;
}

bool CDlgPatternFilter::anyShownRowChecked() const
{
    return m_selectAll->aggregateCheckState(QModelIndex(), false) != Qt::Unchecked;
}

void CDlgPatternFilter::onItemChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                      const QVector<int>& roles)
{
    if (!m_condition)
        return;
    KSUI::CWaitCursor wait;
    wait.show();
    if (roles.isEmpty() || roles.contains(Qt::CheckStateRole)) {
        for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
            const QModelIndex index = m_rowModel->index(r, 0);
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            const int valueIndex = index.data(RowInfoModel::ValueIndexRole).toInt();
            if (valueIndex < 0 || valueIndex >= int(m_values.entries.size()))
                continue;
            const PatternColumnValues::Entry& entry = m_values.entries[size_t(valueIndex)];
            // With texts A, B, C and an empty condition, unchecking B stores A and C; unchecking A
            // then leaves C, and checking B again gives B and C.
            if (checked) {
                CQstPatternFilter::insert(*m_condition, {entry.text, entry.value, entry.format});
            } else if (!m_condition->empty()) {
                m_condition->erase(entry.text.toCaseFolded());
            } else {
                // Unchecking in an open column: keep every other text of the column.
                for (const PatternColumnValues::Entry& other : m_values.entries) {
                    if (&other != &entry)
                        CQstPatternFilter::insert(*m_condition, {other.text, other.value, other.format});
                }
            }
        }
    }
    // Unchecking the last text can leave an empty condition, which means an open column, so OK is
    // disabled while no shown row is checked.
    const bool anyChecked = anyShownRowChecked();
    m_ok->setEnabled(anyChecked);
    // With nothing checked the sheet keeps its last preview.
    if (anyChecked)
        m_working->applyToSheet();
}

// A select-all change is handled as a change of the whole row model, including rows the search
// hides; their unchanged states are read again.
void CDlgPatternFilter::onAllItemSelected()
{
    if (!m_rowModel || m_rowModel->rowCount() == 0) {
        if (m_ok)
            m_ok->setEnabled(anyShownRowChecked());
        return;
    }
    onItemChanged(m_rowModel->index(0, 0), m_rowModel->index(m_rowModel->rowCount() - 1, 0));
}

void CDlgPatternFilter::confirm()
{
    if (m_condition) {
        CQstPatternFilter& own = m_pattern->patternFilter();
        const CQstPatternFilter::CellCondition* current = own.conditionAt(m_templateCell);
        if (!current || !sameCondition(*current, *m_condition)) {
            // The undo copy is cloned before the filter changes below, so it holds the state to go
            // back to.
            m_pattern->qst()->cancelManager().push(loadString("strFilterPattern"),
                                                   std::unique_ptr<ICancelData>(own.clone()));
            // A choice that leaves no line visible is not taken over. The own filter belongs to
            // the whole pattern, so clearing it drops the conditions of other columns too.
            if (m_working->leavesVisibleLine()) {
                own.assign(*m_working);
            } else {
                own.clear();
                own.applyToSheet();
                KSUI::showInformationBox(parentWidget(), loadString("strInvalidPatternFilterCleared"));
            }
        }
    }
    accept();
}

void CDlgPatternFilter::clearCondition()
{
    // Emptying the condition opens the column. confirm() then compares with the own filter, so a
    // column that was open already adds no undo step.
    m_condition->clear();
    m_working->applyToSheet();
    confirm();
}

void CDlgPatternFilter::clearAll()
{
    // The clearing itself is left to the receiver of the signal. accept() rather than reject()
    // keeps cancelled() from running and applying the filter again.
    emit clearAllFilters();
    accept();
}

void CDlgPatternFilter::cancelled()
{
    if (!m_condition)
        return;
    // The own filter is worked on, not the clone, so the preview is replaced when it is applied
    // below.
    CQstPatternFilter& own = m_pattern->patternFilter();
    if (CQstPatternFilter::CellCondition* condition = own.conditionAt(m_templateCell)) {
        // Texts no line of the column holds any more go; case is ignored here.
        for (auto it = condition->begin(); it != condition->end();) {
            // Keys are folded like those of byFoldedText; erase() returns the next position, so
            // the loop must not advance after it.
            if (m_values.byFoldedText.contains(it->first))
                ++it;
            else
                it = condition->erase(it);
        }
    }
    if (own.isEmpty())
        own.clear();
    own.applyToSheet();
}

} // namespace KS
