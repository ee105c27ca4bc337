#pragma once

#include "merge/diff/invalid_value.h"
#include "merge/diff/pattern_diff.h"
#include "merge/view/pattern_diff_workbook.h"

#include <QDialog>

#include <vector>

class QAction;
class QLabel;
class QSplitter;

namespace KS {

class CQstPatternBuilder;
class CWorkbookView;
class FilterWidget;
class PatternDiffSheet;

// The side-by-side merge view: the incoming data and the working copy above,
// the merged result below, all three scrolled, zoomed and selected together.
// Decisions go into the caller's diff as they are taken; Cancel gives back the
// decisions the dialog opened with.
class DualSheet : public QDialog
{
    Q_OBJECT
public:
    DualSheet(CQstPatternBuilder* pattern, PatternDiff* diff, bool excelMode, QWidget* parent = nullptr);
    ~DualSheet() override;

    // The decisions differ from those the dialog opened with.
    bool hasChanges() const;

    PatternDiffSheet* localSheet() const;
    PatternDiffSheet* remoteSheet() const;
    PatternDiffSheet* mergeSheet() const;
    CWorkbookView* localView() const { return m_localView; }
    CWorkbookView* remoteView() const { return m_remoteView; }
    CWorkbookView* mergeView() const { return m_mergeView; }
    FilterWidget* chip(int index) const { return m_chips[index]; }
    QAction* undoAction() const { return m_undoAction; }
    QAction* redoAction() const { return m_redoAction; }
    QAction* resetAllAction() const { return m_resetAllAction; }
    QAction* acceptLocalAction() const { return m_acceptLocalAction; }
    QAction* acceptRemoteAction() const { return m_acceptRemoteAction; }
    QAction* showInvalidValuesAction() const { return m_showInvalidValuesAction; }
    const std::vector<InvalidValue>& invalidValues() const { return m_invalidValues; }

    enum Chip
    {
        ConflictChip,
        NewChip,
        AcceptedChip,
        RejectedChip,
        UndecidedChip,
        CommonChip,
        ClearChip,
        ChipCount
    };

public slots:
    void setDecision(const KS::Cell& cell, KS::DecisionState decision);
    void cancelAllDecision();
    void acceptAllLocal();
    void acceptAllRemote();
    void acceptAllNew();
    void filterConflicts();
    void filterNew();
    void filterAccepted();
    void filterRejected();
    void filterUndecided();
    void filterCommon();
    void filterCommonLine();
    void clearFilter();
    void setAllFilter(bool shown);
    void showInvalidValues();
    void undo();
    void redo();
    // The menu of a line of the upper grids; true when the request was handled.
    bool displayContextMenu(const KS::Cell& cell);
    void onUserSelectionChange(KS::CSheet* sheet, bool completed);
    void onZoomChanged();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pushHistory();
    void updateUndoRedoBtn();
    void updateLegend();
    void applyFilter();
    void applyFilter(int count, const std::vector<DiffState>& states,
                     const std::vector<DecisionState>& decisions);
    void resetLabelBoldness();
    void refreshGrids();
    // After a bulk change of decisions: the merged copy rewritten whole.
    void afterBulkChange();
    void coupleViews(CWorkbookView* a, CWorkbookView* b);
    std::vector<PatternDiffSheet*> sheets() const;

    std::vector<std::vector<int>> m_history;
    int m_historyIndex = -1;
    PatternDiffWorkbook m_localWorkbook;
    PatternDiffWorkbook m_remoteWorkbook;
    PatternDiffWorkbook m_mergeWorkbook;
    std::vector<InvalidValue> m_invalidValues;
    CWorkbookView* m_localView = nullptr;
    CWorkbookView* m_remoteView = nullptr;
    CWorkbookView* m_mergeView = nullptr;
    PatternDiff* m_diff;
    QSplitter* m_sideSplitter = nullptr;
    QSplitter* m_mainSplitter = nullptr;
    FilterWidget* m_chips[ChipCount] = {};
    QAction* m_acceptLocalAction = nullptr;
    QAction* m_acceptRemoteAction = nullptr;
    QAction* m_resetAllAction = nullptr;
    QAction* m_showInvalidValuesAction = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    bool m_coupling = false;
};

} // namespace KS
