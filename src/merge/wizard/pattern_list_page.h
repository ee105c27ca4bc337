#pragma once

#include "merge/review/pattern_diff_entry.h"

#include <QWizardPage>

#include <map>
#include <vector>

class QLabel;
class QTableView;

namespace KSUI {
class CGenericFilterProxyModel;
class FilterableHeaderView;
} // namespace KSUI

namespace KS {

class PatternDiffTableModel;

// The patterns whose lines differ from the incoming rows, with a resolution
// method each; "Customize" reviews a pattern line by line in the merge view.
class PatternListPage : public QWizardPage
{
    Q_OBJECT
public:
    // The Excel import's preparation page keeps "Customize" a plain choice: the
    // merge view opens only on request, without parent, and the entry counts as
    // reviewed from the moment it opens.
    explicit PatternListPage(QWidget* parent = nullptr, bool excelPreparation = false);
    ~PatternListPage() override;

    bool isComplete() const override;
    // The merge view labels its sides for an Excel file.
    virtual bool isExcelMode() const { return true; }

    std::vector<PatternDiffEntry>& entries() { return m_entries; }
    PatternDiffTableModel* model() const { return m_model; }
    KSUI::CGenericFilterProxyModel* proxy() const { return m_proxy; }
    QTableView* view() const { return m_view; }
    // Says how many rows still wait for a decision, the reason Next stays off.
    QLabel* undecidedHint() const { return m_undecidedHint; }

    // The completion rule, shared with the Excel preparation page.
    static bool entriesComplete(const std::vector<PatternDiffEntry>& entries);
    // The rows of the Customize entries that have no decision yet.
    static int undecidedRowCount(const std::vector<PatternDiffEntry>& entries);
    // Each entry's method applied, its rows stored under its pattern (the first
    // entry of a pattern wins); Ignore entries are left out.
    static void storeResolutions(std::vector<PatternDiffEntry>& entries,
                                 std::map<CQstPatternBuilder*, std::vector<RowValues>>& resolved);

    // After the entries were rebuilt: the model reset, the Action column's filter off again.
    void resetEntries();

public slots:
    void openDiffView(const QModelIndex& index);

private slots:
    void onDoubleClicked(const QModelIndex& index);
    void onContextMenu(const QPoint& point);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);

private:
    void openExcelDiffView(int row);
    void updateUndecidedHint();

    std::vector<PatternDiffEntry> m_entries;
    PatternDiffTableModel* m_model;
    KSUI::CGenericFilterProxyModel* m_proxy;
    QTableView* m_view;
    KSUI::FilterableHeaderView* m_header;
    QLabel* m_undecidedHint;
    bool m_excelPreparation;
};

} // namespace KS
