#pragma once

#include "sheet/value/cell_address.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <vector>

class QTableView;

namespace KSUI {
class CGenericFilterProxyModel;
}

namespace KS {

// Cell, source, formula and error literal of cells whose formulas give an invalid result.
class CValueErrorsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit CValueErrorsModel(QObject* parent = nullptr);
    CValueErrorsModel(const std::vector<Cell>* cells, QObject* parent = nullptr);
    ~CValueErrorsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const std::vector<Cell>* m_cells = nullptr;
};

// Lists the invalid formula results of an opened questionnaire. The caller keeps
// the list alive while the dialog lives.
class CDlgValueErrors : public QDialog
{
    Q_OBJECT
public:
    CDlgValueErrors(const std::vector<Cell>& cells, QWidget* parent = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());

    QTableView* table() const { return m_table; }
    KSUI::CGenericFilterProxyModel* proxy() const { return m_proxy; }

private:
    QTableView* m_table = nullptr;
    CValueErrorsModel* m_model = nullptr;
    KSUI::CGenericFilterProxyModel* m_proxy = nullptr;
};

} // namespace KS
