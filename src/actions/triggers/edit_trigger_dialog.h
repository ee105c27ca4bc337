#pragma once

#include "app/dialogs/logon_dialogs.h"

#include <QDialog>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QListView;
class QStandardItemModel;
class QTableView;
class QTabWidget;
class QToolButton;
class QTreeView;

namespace KS {
class CKsModel;
class CKsTrigger;
struct TableColumnRef;
} // namespace KS

namespace KSUI {

class CopyPasteComboBox;
class EntryTreeModel;
class SequenceEntryModel;
class TableDataButton;

// Creates or edits a trigger of a model: the source action and its filters
// (Input), the actions to run with their statement date and user (Output). It
// edits the trigger object only; the caller sends it after an accepted exec.
class CDlgEditTrigger : public QDialog
{
    Q_OBJECT
public:
    // A new trigger of the type for the model; asks the server for the
    // diffusion axes of the project's actions.
    CDlgEditTrigger(int type, KS::CKsModel* model, QWidget* parent = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());
    // Edits the trigger in place; the caller hands a copy.
    CDlgEditTrigger(KS::CKsTrigger* trigger, QWidget* parent = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());
    ~CDlgEditTrigger() override;

    KS::CKsTrigger* trigger() const { return m_trigger; }
    // The new trigger leaves the dialog with the caller.
    KS::CKsTrigger* takeTrigger();

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* descriptionEdit() const { return m_description; }
    QTabWidget* tabs() const { return m_tabs; }
    QToolButton* refreshButton() const { return m_refresh; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }
    QComboBox* sourceActionCombo() const { return m_sourceAction; }
    QListView* axisView() const { return m_axisView; }
    QStandardItemModel* axisModel() const { return m_axisModel; }
    CopyPasteComboBox* filterTableCombo() const { return m_filterTable; }
    CopyPasteComboBox* inputDateTableCombo() const { return m_inputDateTable; }
    QComboBox* inputDateColumnCombo() const { return m_inputDateColumn; }
    CopyPasteComboBox* outputDateTableCombo() const { return m_outputDateTable; }
    QComboBox* outputDateColumnCombo() const { return m_outputDateColumn; }
    QComboBox* userCombo() const { return m_user; }
    QTreeView* entryTree() const { return m_tree; }
    QTableView* actionsView() const { return m_actions; }
    SequenceEntryModel* actionsModel() const { return m_actionsModel; }
    const QSet<QString>& availableAxes() const { return m_availableAxes; }

    // Edit and Remove of a row of the triggered actions.
    void editRow(int row);
    void removeRow(int row);

private:
    void buildUi();
    QWidget* buildInputTab();
    QWidget* buildOutputTab();
    void refreshDiffusionAxes();
    void refreshTableLists();
    bool validateAndStore();
    void onAccept();
    void onRefresh();
    void onSourceActionChosen(int index);
    // Points the statement date at the chosen table and its first column.
    void chooseDateTable(KS::TableColumnRef& ref, QComboBox* columns, const QString& text);
    // Warns about triggered actions the project does not have; true when there are any.
    bool reportUnknownActions();

    // Taken first: the axes are read under the logon the dialog opens under.
    const LogonScope m_logon;
    KS::CKsTrigger* m_trigger = nullptr;
    std::unique_ptr<KS::CKsTrigger> m_ownTrigger;
    QSet<QString> m_availableAxes;
    QToolButton* m_refresh = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_description = nullptr;
    QTabWidget* m_tabs = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
    QComboBox* m_sourceAction = nullptr;
    QListView* m_axisView = nullptr;
    QStandardItemModel* m_axisModel = nullptr;
    CopyPasteComboBox* m_filterTable = nullptr;
    TableDataButton* m_filterData = nullptr;
    CopyPasteComboBox* m_inputDateTable = nullptr;
    TableDataButton* m_inputDateData = nullptr;
    QComboBox* m_inputDateColumn = nullptr;
    CopyPasteComboBox* m_outputDateTable = nullptr;
    TableDataButton* m_outputDateData = nullptr;
    QComboBox* m_outputDateColumn = nullptr;
    QComboBox* m_user = nullptr;
    QTreeView* m_tree = nullptr;
    EntryTreeModel* m_treeModel = nullptr;
    QTableView* m_actions = nullptr;
    SequenceEntryModel* m_actionsModel = nullptr;
};

// Texts of the rows whose check state is Checked, in row order.
QStringList checkedItemTexts(const QStandardItemModel* model);

} // namespace KSUI
