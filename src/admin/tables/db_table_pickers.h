#pragma once

#include <QSet>
#include <QString>
#include <QWidget>

class QComboBox;
class QObject;

namespace KSUI {

class CopyPasteComboBox;
class RightAlignedLabel;
class TableComboBoxItemModel;
class TableComboBoxProxyModel;
class TableDataButton;

// Table combo models over the cached client-database list, owned by parent:
// tables and views, tables only, views only (each after the empty entry).
TableComboBoxItemModel* newTableComboModel(QObject* parent);
TableComboBoxProxyModel* newTableOnlyComboModel(QObject* parent);
TableComboBoxProxyModel* newViewOnlyComboModel(QObject* parent);

// A table picker with its data button and a column picker that follows the
// chosen table, optionally limited to a set of column names.
class DBTableColumnSelection : public QWidget
{
    Q_OBJECT
public:
    DBTableColumnSelection();
    DBTableColumnSelection(const QString& tableLabel, const QString& columnLabel);

    void setTable(const QString& name);
    void setColumn(const QString& name);
    QString table() const;
    QString column() const;
    // Empty: every column of the table.
    void setColumnFilter(const QSet<QString>& columns);
    void refreshTables();
    void setTableLabel(const QString& text);
    void setColumnLabel(const QString& text);

    CopyPasteComboBox* tableCombo() const { return m_tableCombo; }
    QComboBox* columnCombo() const { return m_columnCombo; }
    TableDataButton* dataButton() const { return m_dataButton; }

signals:
    void tableChanged(const QString& text);
    void columnChanged(const QString& text);

private:
    void fillColumns();

    CopyPasteComboBox* m_tableCombo;
    QComboBox* m_columnCombo;
    RightAlignedLabel* m_tableLabel;
    RightAlignedLabel* m_columnLabel;
    TableDataButton* m_dataButton;
    QSet<QString> m_columnFilter;
    TableComboBoxItemModel* m_tableModel;
};

} // namespace KSUI
