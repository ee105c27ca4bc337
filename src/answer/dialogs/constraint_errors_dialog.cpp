/*
 * Turns the result of an answer check into a sortable, filterable table of problems whose links
 * lead to the cells concerned. The dialog flattens the four problem lists into one vector of
 * entries, which the model reads through a pointer and a proxy sorts and filters. Column 2 carries
 * an entry's position in that vector rather than text; the delegate reads it back to find the
 * entry, whatever row the proxy shows it on. The delegate paints and hit-tests the links with the
 * same layout; a press on one goes to the cell and closes the dialog.
 */
#include "answer/dialogs/constraint_errors_dialog.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "core/ui/message_box.h"
#include "qst/components/component_definition.h"
#include "qst/qst_answer_checker.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/rules/validation_constraint.h"
#include "sheet/store/custom_cell_info.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "ui/kit/filters/filter_selection_popup.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace KS {

namespace {
QString sheetName(const CSheet* sheet)
{
    return sheet ? sheet->name() : QString();
}

ConstraintTarget cellTarget(const Cell& cell)
{
    return ConstraintTarget{CDlgConstraintErrors::linkText(cell), cell,
                            CDlgConstraintErrors::linkColour(cell)};
}
} // namespace

// ---------------------------------------------------------------------------

CConstraintErrorModel::CConstraintErrorModel(const std::vector<ConstraintErrorEntry>* entries,
                                             QObject* parent)
    : QAbstractTableModel(parent), m_entries(entries)
{
}

CConstraintErrorModel::~CConstraintErrorModel() = default;

int CConstraintErrorModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children, and a null entry list counts as empty.
    return parent.isValid() || !m_entries ? 0 : int(m_entries->size());
}

int CConstraintErrorModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CConstraintErrorModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const ConstraintErrorEntry& entry = (*m_entries)[size_t(index.row())];
    if (role == Qt::DisplayRole || role == kEntryRole) {
        switch (index.column()) {
        case 0:
            return entry.sheetName;
        case 1:
            return entry.message;
        case 2:
            // The source row, not a text. After sorting, entry 5 may be on the first shown row,
            // where the view's index.row() is 0 but this value is still 5.
            return index.row();
        default:
            return QVariant();
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() >= 0 && index.column() < 3)
        return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    return QVariant();
}

QVariant CConstraintErrorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section;
    switch (section) {
    case 0:
        return loadString("strSheet");
    case 1:
        return loadString("strConstraint");
    case 2:
        return loadString("strConstraintTargets");
    default:
        return QVariant();
    }
}

// ---------------------------------------------------------------------------

CConstraintDelegate::CConstraintDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    m_linkFont.setPointSizeF(pointsToPixelsAt96Dpi(9));
    m_linkFont.setWeight(QFont::Bold);
    m_linkFont.setUnderline(true);
    m_plainFont.setPointSizeF(pointsToPixelsAt96Dpi(9));
}

int CConstraintDelegate::textMargin()
{
    return QApplication::style()->pixelMetric(QStyle::PM_HeaderMargin);
}

const ConstraintErrorEntry* CConstraintDelegate::entryOf(const QModelIndex& index) const
{
    // The entries are reached through the parent, so the delegate must be created with the dialog
    // as its parent; with another parent no links are painted or hit.
    auto* dialog = qobject_cast<CDlgConstraintErrors*>(parent());
    if (!dialog)
        return nullptr;
    bool ok = false;
    const int row = index.data(CConstraintErrorModel::kEntryRole).toInt(&ok);
    if (!ok || row < 0 || size_t(row) >= dialog->entries().size())
        return nullptr;
    return &dialog->entries()[size_t(row)];
}

void CConstraintDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    painter->save();
    QRect rect = option.rect.adjusted(textMargin(), 0, 0, 0);
    if (index.column() == 2) {
        if (const ConstraintErrorEntry* entry = entryOf(index)) {
            const QFontMetrics metrics(m_linkFont);
            painter->setFont(m_linkFont);
            for (const ConstraintTarget& target : entry->targets) {
                painter->setPen(target.colour);
                painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, target.text);
                // The next link starts after this text and one space: with a 40 pixel text and a 4
                // pixel space, 44 pixels further right. targetAt() repeats this step and must
                // change with it.
                rect.setLeft(rect.left() + metrics.horizontalAdvance(target.text) +
                             metrics.horizontalAdvance(QLatin1Char(' ')));
            }
        }
    } else if (index.column() == 0 || index.column() == 1) {
        painter->setFont(m_plainFont);
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    }
    painter->restore();
}

int CConstraintDelegate::targetAt(const ConstraintErrorEntry& entry, const QRect& cellRect,
                                  const QPoint& point) const
{
    // The same origin as painting, so what is hit is what is drawn.
    QRect rect = cellRect.adjusted(textMargin(), 0, 0, 0);
    const QFontMetrics metrics(m_linkFont);
    for (size_t i = 0; i < entry.targets.size(); ++i) {
        const QString& text = entry.targets[i].text;
        // Tests the rectangle of the drawn text, not the rest of the cell, so a point past the
        // last link gives -1.
        if (metrics.boundingRect(rect, Qt::AlignLeft | Qt::AlignVCenter, text).contains(point))
            return int(i);
        rect.setLeft(rect.left() + metrics.horizontalAdvance(text) +
                     metrics.horizontalAdvance(QLatin1Char(' ')));
    }
    return -1;
}

// Handles the mouse itself and returns true on each path, so the base class's editing and
// check-box handling does not run.
bool CConstraintDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    auto* dialog = qobject_cast<CDlgConstraintErrors*>(parent());
    if (!dialog)
        return true;
    if (index.column() != 2) {
        // Leaving the link column resets the cursor, which the dialog keeps until told otherwise.
        dialog->setCursor(Qt::ArrowCursor);
        return true;
    }
    // The cast to QMouseEvent below is valid just for mouse events, so other types leave here.
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress)
        return true;
    const ConstraintErrorEntry* entry = entryOf(index);
    const QPoint point = static_cast<QMouseEvent*>(event)->localPos().toPoint();
    const int hit = entry ? targetAt(*entry, option.rect, point) : -1;
    if (event->type() == QEvent::MouseMove) {
        dialog->setCursor(hit >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return true;
    }
    if (hit >= 0) {
        // The reference points into the dialog's entries, and the workbook moves before the dialog
        // closes. A cell without a sheet or workbook still closes the dialog.
        const Cell& cell = entry->targets[size_t(hit)].cell;
        if (cell.sheet && cell.sheet->workbook())
            cell.sheet->workbook()->goToCell(cell);
        dialog->close();
    }
    return true;
}

// ---------------------------------------------------------------------------

CDlgConstraintErrors::CDlgConstraintErrors(const AnswerCheckResult& result, QWidget* parent,
                                           Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // Without a title the window system would show the process name.
    setWindowTitle(QString::fromLatin1(KSUI::kMessageBoxTitle));
    setAttribute(Qt::WA_MouseTracking);
    QFont headerFont;
    headerFont.setPointSizeF(pointsToPixelsAt96Dpi(10));
    headerFont.setWeight(QFont::Bold);
    resize(scaleFrom96Dpi(1024), scaleFrom96Dpi(768));
    // The model keeps a pointer to m_entries and sends no change signals, so the rows are complete
    // before it is created; changing them later would need a model reset.
    buildRows(result);

    auto* model = new CConstraintErrorModel(&m_entries, this);
    auto* layout = new QVBoxLayout(this);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("notSentNotice"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_notice->hide();
    layout->addWidget(m_notice);
    m_table = new QTableView;
    m_table->setMouseTracking(true);
    m_table->setItemDelegate(new CConstraintDelegate(this));
    m_table->verticalHeader()->hide();
    m_table->grabGesture(Qt::TapAndHoldGesture);

    m_proxy = new KSUI::CGenericFilterProxyModel(this);
    m_proxy->setSourceModel(model);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_table->setModel(m_proxy);

    auto* header = new KSUI::FilterableHeaderView(Qt::Horizontal, m_table);
    // The header is replaced before the font is set, because setFont() goes to the header in place
    // at that moment.
    m_table->setHorizontalHeader(header);
    // The link column's value is a row number, so a filter on it would not match the link texts
    // the user sees.
    header->setFilterEnabled(2, false);
    connect(header, &KSUI::FilterableHeaderView::filterUpdated, m_proxy,
            &KSUI::CGenericFilterProxyModel::updateFilter);

    m_table->setSortingEnabled(true);
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->horizontalHeader()->setFont(headerFont);
    layout->addWidget(new KSUI::ResizeTableWrapperWidget(m_table, this));

    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(loadString("strClose"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, [this] { done(0); });
    buttons->addWidget(close);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void CDlgConstraintErrors::markSendRefused()
{
    m_notice->setText(tr("Your answers were not sent. Correct the answers listed below, then send again."));
    m_notice->show();
}

QString CDlgConstraintErrors::linkText(const Cell& cell)
{
    // A cell bound to a component is named by the component's text, else its name.
    const auto* info = cell.sheet ? dynamic_cast<const CQstCellInfo*>(cell.cellInfo()) : nullptr;
    // An unbound cell, a cell with another kind of info and a cell without a sheet fall through to
    // the address.
    if (const CQstComponentDefinition* component = info ? info->component() : nullptr)
        return component->label().isEmpty() ? component->name() : component->label();
    return cellAddressText(cell.address, false, false);
}

QColor CDlgConstraintErrors::linkColour(const Cell& cell)
{
    const CCustomCellInfo* info = cell.sheet ? cell.cellInfo() : nullptr;
    // Blue needs a cell info with a non-zero control kind on a cell that is neither locked nor
    // hidden by a condition; one failing test gives gray.
    if (!info || info->controlKind() == 0 || cell.isLocked() || cell.isConditionHidden())
        return QColor(Qt::darkGray);
    return QColor(Qt::darkBlue);
}

// Appends rows in a fixed order: answer errors, constraint violations, key problems, multitab
// problems. That order is the entry position the model hands out; what the user first sees is
// sorted by sheet name.
void CDlgConstraintErrors::buildRows(const AnswerCheckResult& result)
{
    m_entries.clear();
    for (const AnswerError& e : result.answerErrors)
        m_entries.push_back({sheetName(e.cell.sheet), e.message, {cellTarget(e.cell)}});
    for (const ConstraintViolation& f : result.constraintErrors) {
        ConstraintErrorEntry entry;
        entry.sheetName = sheetName(f.cell.sheet);
        // A violation without a constraint keeps its row with an empty message.
        if (f.constraint)
            entry.message = f.constraint->messageAt(f.cell);
        std::vector<CellAddress> targets;
        // The rule number is checked before it is used as an index: with 2 rules, 0 and 1 are
        // valid, while -1 or 2 give a row without links.
        if (f.cell.sheet && f.constraint && f.rule >= 0 && size_t(f.rule) < f.constraint->rules.size())
            targets = f.constraint->rules[size_t(f.rule)].targetCells(f.cell);
        for (CellAddress address : targets) {
            // Rules give bare addresses, which are taken on the sheet of the violating cell.
            const Cell target{f.cell.sheet, address};
            // Unlike cellTarget(), this link shows a prefix and the address even for a cell bound
            // to a component.
            entry.targets.push_back(
                {loadString("strConstraintGotoCell") + cellAddressText(address, false, false), target,
                 linkColour(target)});
        }
        m_entries.push_back(std::move(entry));
    }
    for (const CQstPatternKeyProblem& e : result.keyProblems) {
        // Without a pattern the sheet is null; the links then show plain addresses in gray, and a
        // press on one just closes the dialog.
        CSheet* sheet = e.pattern ? e.pattern->sheet() : nullptr;
        ConstraintErrorEntry entry{sheetName(sheet), e.message, {}};
        for (CellAddress address : e.cells)
            entry.targets.push_back(cellTarget(Cell{sheet, address}));
        m_entries.push_back(std::move(entry));
    }
    for (const CQstMultitabItemProblem& e : result.multitabProblems) {
        m_entries.push_back(
            {sheetName(e.cell.sheet),
             loadString("strMultitabgroupSourceConstraintErrorItemNotAllowed").arg(e.itemName),
             {cellTarget(e.cell)}});
    }
}

} // namespace KS
