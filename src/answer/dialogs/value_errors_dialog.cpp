#include "answer/dialogs/value_errors_dialog.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "sheet/value/localized_names.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "ui/kit/filter_selection_popup.h"
#include "ui/kit/filterable_header_view.h"
#include "ui/kit/generic_filter_proxy_model.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableView>

namespace KS {

CValueErrorsModel::CValueErrorsModel(QObject* parent) : QAbstractTableModel(parent) {}

CValueErrorsModel::CValueErrorsModel(const std::vector<Cell>* cells, QObject* parent)
    : QAbstractTableModel(parent), m_cells(cells)
{
}

CValueErrorsModel::~CValueErrorsModel() = default;

int CValueErrorsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_cells ? 0 : int(m_cells->size());
}

int CValueErrorsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant CValueErrorsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() > 3)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    const Cell& cell = (*m_cells)[size_t(index.row())];
    const bool pivot = cell.pivotHeader() != nullptr;
    switch (index.column()) {
    case 0:
        return cell.referenceText();
    case 1:
        return loadString(pivot ? "strPivotTable" : cell.hasFormula() ? "strFormula" : "strValue");
    case 2:
        return pivot ? QString() : cell.editText();
    default: {
        const CWorkbook* book = cell.sheet ? cell.sheet->workbook() : nullptr;
        return localizedName(cell.value().errorCode(), book ? book->formulaLanguage() : 0);
    }
    }
}

QVariant CValueErrorsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section;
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
    connect(header, &KSUI::FilterableHeaderView::filterUpdated, m_proxy,
            &KSUI::CGenericFilterProxyModel::updateFilter);
    m_table->verticalHeader()->hide();
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->grabGesture(Qt::TapAndHoldGesture);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_table, 0, 0);
    setWindowTitle(loadString("strFrmFormulasAuditCaption"));
}

} // namespace KS
