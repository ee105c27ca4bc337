/*
 * Shows two lists of errors: cells whose value is an error, and pasted values that were not taken.
 * The first reads the caller's cells on demand through a model, with a proxy between model and
 * view that sorts and filters; the second fills its table once, in the constructor. Both keep
 * pointers into the caller's data, and the model emits no change signals, so the cell vector has
 * to stay unchanged while the dialog is open.
 */
#include "answer/dialogs/value_errors_dialog.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "qst/components/component_definition.h"
#include "qst/qst_clipboard.h"
#include "sheet/value/localized_names.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "ui/kit/filters/filter_selection_popup.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace KS {

CValueErrorsModel::CValueErrorsModel(QObject* parent) : QAbstractTableModel(parent) {}

CValueErrorsModel::CValueErrorsModel(const std::vector<Cell>* cells, QObject* parent)
    : QAbstractTableModel(parent), m_cells(cells)
{
}

CValueErrorsModel::~CValueErrorsModel() = default;

int CValueErrorsModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gives 0, and so does a missing list.
    return parent.isValid() || !m_cells ? 0 : int(m_cells->size());
}

int CValueErrorsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant CValueErrorsModel::data(const QModelIndex& index, int role) const
{
    // rowCount() is 0 without a list, so this check also guards the dereference of m_cells below.
    if (!index.isValid() || index.row() >= rowCount() || index.column() > 3)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    const Cell& cell = (*m_cells)[size_t(index.row())];
    // A pivot header decides first: such a cell is called a pivot table even if it also has a
    // formula, and its formula column stays empty.
    const bool pivot = cell.pivotHeader() != nullptr;
    switch (index.column()) {
    case 0:
        return cell.referenceText();
    case 1:
        return loadString(pivot ? "strPivotTable" : cell.hasFormula() ? "strFormula" : "strValue");
    case 2:
        return pivot ? QString() : cell.editText();
    default: {
        // The literal is looked up for the language of the cell's own workbook; a cell without a
        // sheet or workbook uses 0.
        const CWorkbook* book = cell.sheet ? cell.sheet->workbook() : nullptr;
        return localizedName(cell.value().errorCode(), book ? book->language() : 0);
    }
    }
}

QVariant CValueErrorsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section;
    // The order has to match the column cases in data() and the 4 of columnCount().
    static const char* const keys[] = {"strCell", "strSource", "strFormula", "strError"};
    return section >= 0 && section < 4 ? QVariant(loadString(keys[section])) : QVariant();
}

CDlgValueErrors::CDlgValueErrors(const std::vector<Cell>& cells, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setMinimumSize(scaleFrom96Dpi(600), scaleFrom96Dpi(400));
    m_model = new CValueErrorsModel(&cells, this);
    m_table = new QTableView;
    m_proxy = new KSUI::CGenericFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_table->setModel(m_proxy);
    auto* header = new KSUI::FilterableHeaderView(Qt::Horizontal, m_table);
    m_table->setHorizontalHeader(header);
    header->setFilterEnabled(0, false);
    // The header just reports what the user picks; the proxy does the filtering, so the model's
    // rows stay as they are.
    connect(header, &KSUI::FilterableHeaderView::filterUpdated, m_proxy,
            &KSUI::CGenericFilterProxyModel::updateFilter);
    m_table->verticalHeader()->hide();
    m_table->setSortingEnabled(true);
    // Turning sorting on already sorts by the section the header holds, so this call fixes the
    // starting order to the first column, ascending.
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->grabGesture(Qt::TapAndHoldGesture);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_table, 0, 0);
    setWindowTitle(loadString("strFrmFormulasAuditCaption"));
}

CDlgXLImportErrors::CDlgXLImportErrors(const std::vector<std::unique_ptr<CClipboardValue>>& values, bool,
                                       QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // A value still pending after the paste was written; the others were refused.
    for (const std::unique_ptr<CClipboardValue>& value : values) {
        // The cast gives null for a null entry and for other kinds of clipboard value; both are
        // passed over. Of three entries, one pending, one not and one of another kind, just the
        // second gets a row.
        const auto* pasted = dynamic_cast<const CQstClipboardValue*>(value.get());
        if (pasted && !pasted->testFlag(CClipboardValue::Pending))
            m_refused.push_back(pasted);
    }
    resize(scaleFrom96Dpi(800), scaleFrom96Dpi(600));
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(0, 3, this);
    m_table->verticalHeader()->hide();
    const char* const headers[] = {"strName", "strValue", "strError"};
    for (int column = 0; column < 3; ++column) {
        auto* item = new QTableWidgetItem(loadString(headers[column]));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        m_table->setHorizontalHeaderItem(column, item);
    }
    m_table->grabGesture(Qt::TapAndHoldGesture);
    layout->addWidget(new KSUI::ResizeTableWrapperWidget(m_table, this));
    auto* row = new QHBoxLayout;
    auto* close = new QPushButton(loadString("strClose"), this);
    connect(close, &QPushButton::clicked, this, [this] { done(0); });
    row->addWidget(close);
    row->addStretch();
    layout->addLayout(row);
    // setItem needs existing rows, so the count is set first.
    m_table->setRowCount(int(m_refused.size()));
    for (int r = 0; r < int(m_refused.size()); ++r) {
        const CQstClipboardValue* value = m_refused[size_t(r)];
        const CQstComponentDefinition* component = value->component();
        QString name;
        // The label is preferred and the name stands in when it is empty; without a component the
        // cell stays blank.
        if (component)
            name = component->label().isEmpty() ? component->name() : component->label();
        m_table->setItem(r, 0, new QTableWidgetItem(name));
        m_table->setItem(r, 1, new QTableWidgetItem(value->text()));
        m_table->setItem(r, 2, new QTableWidgetItem(value->message()));
    }
    setWindowTitle(loadString("strSomePasteFieldsFailed"));
}

} // namespace KS
