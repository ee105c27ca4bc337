/*
 * Declares the widget that edits one integration action, together with a test for absolute server
 * paths. The constructor takes the action, and the widget keeps a configuration object of its own
 * beside the pointers to its controls. Two private builders each fill one tab page, and the
 * accessors give other code direct access to the controls, the column model and the preview label.
 * applyChanges and refreshClientDB override the base class, so they can be called through a
 * BaseEditActionWidget pointer.
 */
#pragma once

#include "actions/base/base_edit_action_widget.h"
#include "model/action/action_config.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace KS {
// Only pointers to this class appear below, so the declaration is enough; code that uses its
// members has to include its header.
class CKsActionIntCamp;
}

namespace KSUI {

class ColumnExportModel;
class CompartmentTreeWidget;
class CopyPasteComboBox;
class TableComboBoxItemModel;
class TableDataButton;

// A server may run on another system than the client: a drive path (C:\KS), a
// share (\\srv\share) and a Unix path (/srv/x) are all absolute.
bool isAbsoluteServerPath(const QString& path);

// The editor of the integration action: which answers are integrated, the
// statement date, the compartments' destination tables, the system columns
// and where the attached files go on the server.
class IntegrationCampaignEditWidget : public BaseEditActionWidget
{
    Q_OBJECT
public:
    IntegrationCampaignEditWidget(KS::CKsActionIntCamp* action, QWidget* parent = nullptr);

    bool applyChanges() override;

    // The accessors return the member pointers as they stand. A caller must not delete what it
    // gets, because the member would keep the old address.
    QTabWidget* tabs() const { return m_tabs; }
    CompartmentTreeWidget* compartmentTree() const { return m_tree; }
    ColumnExportModel* columnModel() const { return m_columns; }
    QTableView* columnView() const { return m_columnView; }
    QComboBox* validationStatusCombo() const { return m_validationStatus; }
    QComboBox* answersSelectionCombo() const { return m_answersSelection; }
    CopyPasteComboBox* dateTableCombo() const { return m_dateTable; }
    QComboBox* dateColumnCombo() const { return m_dateColumn; }
    QLineEdit* customAxesEdit() const { return m_customAxes; }
    QAction* customAxesAction() const { return m_customAxesAction; }
    QLineEdit* rootPathEdit() const { return m_rootPath; }
    QCheckBox* withoutAnswersBox() const { return m_withoutAnswers; }
    QCheckBox* differentialBox() const { return m_differential; }
    QCheckBox* actionNameDirBox() const { return m_actionNameDir; }
    QCheckBox* dateDirBox() const { return m_dateDir; }
    QCheckBox* purgeBox() const { return m_purge; }
    QLabel* folderPreview() const { return m_folderPreview; }

public slots:
    void refreshClientDB() override;
    void updateFolderName();

private:
    void buildAnswerTab(QWidget* tab);
    void buildAttachmentsTab(QWidget* tab);
    void fillDateColumns(const QString& table);
    void selectCustomAxes();

    // Held by value, so a change made here reaches no other configuration object until code copies
    // it there.
    KS::ActionIntCampConfig m_config;
    // The pointers start null, so one that is not yet set can be tested for.
    CompartmentTreeWidget* m_tree = nullptr;
    ColumnExportModel* m_columns = nullptr;
    QComboBox* m_validationStatus = nullptr;
    QComboBox* m_answersSelection = nullptr;
    CopyPasteComboBox* m_dateTable = nullptr;
    QComboBox* m_dateColumn = nullptr;
    QLineEdit* m_customAxes = nullptr;
    QLineEdit* m_rootPath = nullptr;
    QCheckBox* m_withoutAnswers = nullptr;
    QCheckBox* m_differential = nullptr;
    QCheckBox* m_actionNameDir = nullptr;
    QCheckBox* m_dateDir = nullptr;
    QCheckBox* m_purge = nullptr;
    TableDataButton* m_dateData = nullptr;
    QLabel* m_folderPreview = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTableView* m_columnView = nullptr;
    QAction* m_customAxesAction = nullptr;
    TableComboBoxItemModel* m_dateTables = nullptr;
};

} // namespace KSUI
