#pragma once

#include "merge/diff/invalid_value.h"
#include "sheet/clipboard/clipboard_value.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <vector>

class QTableView;

namespace KSUI {

class CGenericFilterProxyModel;

// The refused questionnaire values of a paste or an import, as rows: those no
// longer pending; other entries are skipped.
std::vector<KS::InvalidValue> refusedClipboardValues(const KS::ClipboardValueList& values);

// The values an import or a merge refused: name, value and error per row.
class InvalidImportValuesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit InvalidImportValuesModel(QObject* parent = nullptr);
    InvalidImportValuesModel(const std::vector<KS::InvalidValue>& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void setValues(const std::vector<KS::InvalidValue>& rows);

private:
    std::vector<KS::InvalidValue> m_rows;
};

class InvalidImportValuesDialog : public QDialog
{
    Q_OBJECT
public:
    InvalidImportValuesDialog(const std::vector<KS::InvalidValue>& rows, QWidget* parent = nullptr,
                              Qt::WindowFlags flags = Qt::WindowFlags());
    // The refused questionnaire values of a paste or an import: those no
    // longer pending; other entries are skipped.
    InvalidImportValuesDialog(const KS::ClipboardValueList& values, QWidget* parent = nullptr,
                              Qt::WindowFlags flags = Qt::WindowFlags());
    QTableView* view() const { return m_view; }
    InvalidImportValuesModel* model() const { return m_model; }

private:
    void build();

    InvalidImportValuesModel* m_model;
    CGenericFilterProxyModel* m_proxy;
    QTableView* m_view;
};

} // namespace KSUI
