#pragma once

#include <QDialog>
#include <QString>
#include <QToolButton>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace KSUI {

class CGenericFilterProxyModel;
class FilterableHeaderView;
class ResizeTableWrapperWidget;
class TableDataModel;

// The first rows of a client table, pulled from the server, in a sortable and
// filterable grid; Validate pulls again with the chosen number of rows.
class TableDataDialog : public QDialog
{
    Q_OBJECT
public:
    TableDataDialog(const QString& tableName, int lineCount, QWidget* parent = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());

    QTableView* view() const { return m_view; }
    QSpinBox* lineCount() const { return m_lineCount; }
    QPushButton* validateButton() const { return m_validateBtn; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }
    TableDataModel* model() const { return m_model; }

public slots:
    void updateData();

private:
    void updateTitle();

    QTableView* m_view = nullptr;
    QLabel* m_lineCountLabel = nullptr;
    QSpinBox* m_lineCount = nullptr;
    QPushButton* m_validateBtn = nullptr;
    ResizeTableWrapperWidget* m_tableWrapper = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
    TableDataModel* m_model = nullptr;
    CGenericFilterProxyModel* m_proxy = nullptr;
    FilterableHeaderView* m_header = nullptr;
    QString m_tableName;
};

// The search button beside a table picker: opens the data of the picked table.
class TableDataButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TableDataButton(QWidget* parent = nullptr);

    const QString& tableName() const { return m_tableName; }

public slots:
    void setTableName(const QString& name);
    void triggerDialog();

private:
    QString m_tableName;
};

} // namespace KSUI
