#pragma once

#include "actions/base/base_edit_action_widget.h"
#include "model/action/action_config.h"

class QComboBox;
class QTableView;
class QTreeView;

namespace KSUI {

class CopyPasteComboBox;
class EntryTreeModel;
class SequenceEntryModel;
class TableDataButton;
class ToolButtonsItemDelegate;

// The combined action: an optional statement date table and column, and the
// sequence of steps dragged in from the tree of the project's actions.
class CombinedEditWidget : public BaseEditActionWidget
{
    Q_OBJECT
public:
    CombinedEditWidget(KS::CKsAction* action, QWidget* parent = nullptr);

    bool applyChanges() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool checkEntries();

    CopyPasteComboBox* tableCombo() const { return m_tableCombo; }
    QComboBox* columnCombo() const { return m_columnCombo; }
    TableDataButton* dataButton() const { return m_dataButton; }
    QTreeView* entryTree() const { return m_tree; }
    QTableView* sequenceView() const { return m_table; }
    EntryTreeModel* entryTreeModel() const { return m_treeModel; }
    SequenceEntryModel* sequenceModel() const { return m_sequenceModel; }
    const QString& workingTable() const { return m_config.DateArrete.Table; }
    const QString& workingColumn() const { return m_config.DateArrete.Column; }

    // Edit and Remove of a row of the sequence.
    void editRow(int row);
    void removeRow(int row);

public slots:
    void refreshClientDB() override;

private:
    void onTableChanged(const QString& text);

    KS::ActionCombinedConfig m_config;
    QTreeView* m_tree;
    EntryTreeModel* m_treeModel;
    QTableView* m_table;
    SequenceEntryModel* m_sequenceModel;
    ToolButtonsItemDelegate* m_buttons;
    CopyPasteComboBox* m_tableCombo;
    QComboBox* m_columnCombo;
    TableDataButton* m_dataButton;
};

} // namespace KSUI
