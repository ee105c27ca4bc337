/*
 * Shows refused values as a read-only table of name, value and error that can be sorted and
 * filtered. Both dialog constructors end in the same build(): one takes finished rows, the other
 * first turns clipboard entries into rows through refusedClipboardValues(). The model keeps its
 * own copy of the rows, and the view reads them through a proxy that sorts and filters, so a row
 * number in the view need not be the row number in the model.
 */
#include "merge/view/invalid_values_dialog.h"

#include "core/number/units.h"
#include "qst/components/component_definition.h"
#include "qst/qst_clipboard.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QDialogButtonBox>
#include <QTableView>
#include <QVBoxLayout>

namespace KSUI {

InvalidImportValuesModel::InvalidImportValuesModel(QObject* parent) : QAbstractTableModel(parent) {}

InvalidImportValuesModel::InvalidImportValuesModel(const std::vector<KS::InvalidValue>& rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows)
{
}

int InvalidImportValuesModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the root has rows, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int InvalidImportValuesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant InvalidImportValuesModel::data(const QModelIndex& index, int role) const
{
    // Only display text is served; other roles, and a row past the end, get an empty QVariant.
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= int(m_rows.size()))
        return QVariant();
    const KS::InvalidValue& row = m_rows[size_t(index.row())];
    switch (index.column()) {
    case 0:
        return row.label;
    case 1:
        return row.text;
    case 2:
        return row.message;
    default:
        return QVariant();
    }
}

QVariant InvalidImportValuesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return tr("Name");
    case 1:
        return tr("Value");
    case 2:
        return tr("Error");
    default:
        return QVariant();
    }
}

void InvalidImportValuesModel::setValues(const std::vector<KS::InvalidValue>& rows)
{
    // The reset pair makes attached views and proxies drop their indexes and read the rows again;
    // replacing m_rows outside it would leave them with the old row count.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

InvalidImportValuesDialog::InvalidImportValuesDialog(const std::vector<KS::InvalidValue>& rows,
                                                     QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_model(new InvalidImportValuesModel(rows, this)),
      m_proxy(new CGenericFilterProxyModel(this)), m_view(new QTableView(this))
{
    build();
}

std::vector<KS::InvalidValue> refusedClipboardValues(const KS::ClipboardValueList& values)
{
    std::vector<KS::InvalidValue> rows;
    for (const std::unique_ptr<KS::CClipboardValue>& value : values) {
        // The cast yields null for entries of another kind and for null entries alike, so one test
        // skips both.
        const auto* pasted = dynamic_cast<const KS::CQstClipboardValue*>(value.get());
        if (!pasted || pasted->testFlag(KS::CClipboardValue::Pending))
            continue;
        // A value without a component has no label to show.
        QString label;
        // A component with an empty label is listed under its name.
        if (const KS::CQstComponentDefinition* component = pasted->component())
            label = component->label().isEmpty() ? component->name() : component->label();
        rows.push_back({label, pasted->text(), pasted->message()});
    }
    return rows;
}

InvalidImportValuesDialog::InvalidImportValuesDialog(const KS::ClipboardValueList& values, QWidget* parent,
                                                     Qt::WindowFlags flags)
    : QDialog(parent, flags), m_model(new InvalidImportValuesModel(refusedClipboardValues(values), this)),
      m_proxy(new CGenericFilterProxyModel(this)), m_view(new QTableView(this))
{
    // The model, proxy and view must exist by now, since build() wires them together; the dialog
    // is their parent and deletes them.
    build();
}

void InvalidImportValuesDialog::build()
{
    setMinimumSize(KS::scaleFrom96Dpi(800), KS::scaleFrom96Dpi(600));
    setWindowTitle(tr("Invalid import values"));
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    auto* header = new FilterableHeaderView(Qt::Horizontal, m_view);
    m_view->setHorizontalHeader(header);
    // The view gets the proxy, never the model itself; otherwise the header's filters would change
    // nothing on screen.
    m_view->setModel(m_proxy);
    m_view->setSortingEnabled(true);
    // Sets the opening order to ascending by name; setSortingEnabled() alone would take whatever
    // order the header's indicator holds.
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->grabGesture(Qt::TapAndHoldGesture);
    // After a reset the header's filter entries belong to rows that are gone, so they are cleared
    // with them.
    connect(m_proxy, &QAbstractItemModel::modelReset, header, &FilterableHeaderView::clearAllFilter);
    connect(header, &FilterableHeaderView::filterUpdated, m_proxy, &CGenericFilterProxyModel::updateFilter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addWidget(buttons);
}

} // namespace KSUI
