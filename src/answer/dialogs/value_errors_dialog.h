#pragma once

#include "sheet/value/cell_address.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <memory>
#include <vector>

class QTableView;
class QTableWidget;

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

class CClipboardValue;
class CQstClipboardValue;

// The pasted values that could not be written into their cells: the component,
// the value as pasted and why it was refused. The caller owns the values and
// keeps them alive while the dialog lives.
class CDlgXLImportErrors : public QDialog
{
    Q_OBJECT
public:
    CDlgXLImportErrors(const std::vector<std::unique_ptr<CClipboardValue>>& values, bool paste,
                       QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QTableWidget* table() const { return m_table; }

private:
    std::vector<const CQstClipboardValue*> m_refused;
    QTableWidget* m_table = nullptr;
};

} // namespace KS
