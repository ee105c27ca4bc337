#pragma once

#include "qst/patterns/pattern_filter.h"
#include "sheet/value/cell_address.h"
#include "sheet/value/value.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;

namespace KSUI {
class SelectAllProxyModel;
}

namespace KS {

class CNumberFormat;
class CQstPatternBuilder;

// One value row of the filter list.
struct RowInfo
{
    QString text;
    int valueIndex = 0;
    bool checked = false;
};

// The value rows of the filter list, checkable through Qt::CheckStateRole.
class RowInfoModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int ValueIndexRole = Qt::UserRole + 1;

    explicit RowInfoModel(const std::vector<RowInfo>& rows, QObject* parent = nullptr);
    ~RowInfoModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const std::vector<RowInfo>& rows() const { return m_rows; }

private:
    std::vector<RowInfo> m_rows;
};

// Distinct display texts of one pattern column, in the order first met; texts
// differing only in case are one entry, kept as first met.
struct PatternColumnValues
{
    struct Entry
    {
        QString text;
        CValue value;
        const CNumberFormat* format = nullptr;
    };
    std::vector<Entry> entries;
    QHash<QString, int> byFoldedText;

    const Entry* find(const QString& text) const;
};

// The auto-filter of one pattern column: the column's distinct texts with check
// boxes, a search field and "(Select all)"; each change previews on the sheet,
// OK takes it into the pattern as one undoable step.
class CDlgPatternFilter : public QDialog
{
    Q_OBJECT
public:
    CDlgPatternFilter(CQstPatternBuilder* pattern, CellAddress cell, QWidget* parent = nullptr,
                      Qt::WindowFlags flags = Qt::WindowFlags());
    ~CDlgPatternFilter() override;

    // The texts of the column shown by lines that the other columns' conditions
    // and the row flags leave visible.
    QSet<QString> visibleValues() const;
    std::vector<RowInfo> buildRows() const;
    void confirm();

    RowInfoModel* rowModel() const { return m_rowModel; }
    KSUI::SelectAllProxyModel* selectAllModel() const { return m_selectAll; }
    QLineEdit* searchField() const { return m_search; }
    QListView* listView() const { return m_view; }
    QPushButton* okButton() const { return m_ok; }
    const CQstPatternFilter* workingFilter() const { return m_working.get(); }

    // Every display text of the pattern's column under cell, with its first value and format.
    static PatternColumnValues distinctValues(const CQstPatternBuilder* pattern, CellAddress cell);

signals:
    void clearAllFilters();

public slots:
    void onItemChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                       const QVector<int>& roles = QVector<int>());
    void onAllItemSelected();

private:
    void clearCondition();
    void clearAll();
    void cancelled();
    bool anyShownRowChecked() const;

    RowInfoModel* m_rowModel = nullptr;
    QSortFilterProxyModel* m_searchProxy = nullptr;
    KSUI::SelectAllProxyModel* m_selectAll = nullptr;
    QLineEdit* m_search = nullptr;
    CQstPatternBuilder* m_pattern = nullptr;
    std::unique_ptr<CQstPatternFilter> m_working;
    CQstPatternFilter::CellCondition* m_condition = nullptr;
    CellAddress m_templateCell = 0;
    QListView* m_view = nullptr;
    PatternColumnValues m_values;
    QPushButton* m_ok = nullptr;
};

} // namespace KS
