/*
 * Shows a borrowed vector of ChangedCell records as a four-column table and writes the check boxes
 * straight back into it. No copy is kept: each query reads the vector, so whoever refills it has
 * to call reset() afterwards for the views to notice. The check box in column 0 holds the choice
 * for a row, and the header's check state sums up those choices.
 */
#include "merge/review/changed_cell_model.h"

#include "qst/qst_sheet.h"
#include "sheet/value/a1_reference.h"

#include <QCoreApplication>

namespace KS {

QstChangedCellModel::QstChangedCellModel(std::vector<ChangedCell>* cells, QObject* parent)
    : QAbstractTableModel(parent), m_cells(cells)
{
}

int QstChangedCellModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0. data(), setData() and flags() bound
    // their row by this count, which also covers a null vector.
    return parent.isValid() || !m_cells ? 0 : int(m_cells->size());
}

int QstChangedCellModel::columnCount(const QModelIndex&) const
{
    return 4;
}

QVariant QstChangedCellModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const ChangedCell& cell = (*m_cells)[size_t(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            return cell.sheet ? cell.sheet->name() : QString();
        case 1:
            return cellAddressText(cell.address, false, false);
        case 2:
            return cell.currentText;
        case 3:
            return cell.newText;
        default:
            return QVariant();
        }
    }
    if (role == Qt::CheckStateRole && index.column() == 0)
        return cell.selected ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

bool QstChangedCellModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() != 0 || role != Qt::CheckStateRole ||
        !value.isValid())
        return false;
    ChangedCell& cell = (*m_cells)[size_t(index.row())];
    // The choice of an output-only cell stays as it is; the signals below go out either way.
    if (!cell.outputOnly)
        cell.selected = value.toInt() == Qt::Checked;
    emit dataChanged(index, index);
    // The header's check state depends on all rows, so toggling one row has to refresh it too.
    emit headerDataChanged(Qt::Horizontal, 0, 3);
    return true;
}

QVariant QstChangedCellModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole) {
        static const char* const titles[] = {QT_TRANSLATE_NOOP("KS::QstChangedCellModel", "Sheet"),
                                             QT_TRANSLATE_NOOP("KS::QstChangedCellModel", "Cell"),
                                             QT_TRANSLATE_NOOP("KS::QstChangedCellModel", "Old value"),
                                             QT_TRANSLATE_NOOP("KS::QstChangedCellModel", "New value")};
        if (section < 0 || section > 3)
            return QVariant();
        return QCoreApplication::translate("KS::QstChangedCellModel", titles[section]);
    }
    if (role == Qt::CheckStateRole && section == 0) {
        int selected = 0;
        for (const ChangedCell& cell : *m_cells)
            selected += cell.selected ? 1 : 0;
        // With 3 records, none selected gives unchecked, 3 give checked, 1 or 2 give partially
        // checked. This test comes first so that an empty list, where both counts are 0, reads as
        // unchecked.
        if (selected == 0)
            return Qt::Unchecked;
        return selected == int(m_cells->size()) ? Qt::Checked : Qt::PartiallyChecked;
    }
    return QVariant();
}

Qt::ItemFlags QstChangedCellModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    if (!index.isValid() || index.row() >= rowCount())
        return base;
    // Without flags the row is shown disabled and its box cannot be toggled.
    if ((*m_cells)[size_t(index.row())].outputOnly)
        return Qt::NoItemFlags;
    return index.column() == 0 ? base | Qt::ItemIsUserCheckable : base;
}

void QstChangedCellModel::reset()
{
    beginResetModel();
    endResetModel();
}

} // namespace KS
