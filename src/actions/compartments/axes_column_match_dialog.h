#pragma once

#include "model/compartment/compartment.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPair>

#include <vector>

class QDialogButtonBox;
class QTableView;
class QVBoxLayout;

namespace KS {
class ActionConfigWithKernel;
}

namespace KSUI {

// Which columns of a table have an axis of the same name in a compartment, and
// what is left on either side.
class AxesColumnMatchModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The configuration is not owned and must outlive the model; null for
    // actions without an assignment-rule table.
    AxesColumnMatchModel(const KS::Table& table, const KS::Compartment& compartment,
                         const KS::ActionConfigWithKernel* config, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // (table column, compartment axis); an empty side has no counterpart.
    const std::vector<QPair<QString, QString>>& rows() const { return m_rows; }

private:
    KS::Table m_table;
    KS::Compartment m_compartment;
    std::vector<QPair<QString, QString>> m_rows;
    const KS::ActionConfigWithKernel* m_config;
};

// Shows the match of one compartment with one table; changes nothing.
class AxesColumnMatchDialog : public QDialog
{
    Q_OBJECT
public:
    AxesColumnMatchDialog(const KS::Table& table, const KS::Compartment& compartment,
                          const KS::ActionConfigWithKernel* config, QWidget* parent = nullptr);

    QTableView* tableView() const { return m_tableView; }
    AxesColumnMatchModel* model() const { return m_model; }

private:
    QVBoxLayout* m_verticalLayout;
    QTableView* m_tableView;
    QDialogButtonBox* m_buttonBox;
    AxesColumnMatchModel* m_model;
};

} // namespace KSUI
