/*
 * Declares the dialog for the integration settings of one compartment table. The constructor loads
 * the settings into widgets, done guards acceptance through validate, and storeToTable moves the
 * widget values into a table the caller supplies. Between opening and storing, the widgets alone
 * hold the edits; the copied table stays as it was loaded. The getters expose the widgets so that
 * other code can read or drive the form.
 */
#pragma once

#include "model/compartment/compartment.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace KSUI {

class TableDataButton;

// The integration settings of one destination table of a compartment: pivot or
// key-fields matching, auxiliary tables, Excel error format, purge. Works on a
// copy; the opener takes the settings with storeToTable after OK.
class TableIntegrationDialog : public QDialog
{
    Q_OBJECT
public:
    // The compartment is copied, so the caller's object may change or go away while the dialog is
    // open. An index outside its tables gives a form without stored settings.
    TableIntegrationDialog(const KS::Compartment& compartment, int tableIndex, QWidget* parent = nullptr);

    // Meant to be called after the dialog was accepted, since it writes whatever the widgets hold
    // without checking it.
    void storeToTable(KS::CompartmentTable& table) const;
    // The destination table's columns minus the given names, each once, sorted
    // without regard to case.
    QStringList selectableColumns(const QStringList& leftOut) const;

    // The pointers returned here and below stay owned by the dialog and are valid only as long as
    // it lives.
    QTabWidget* tabWidget() const { return m_tabWidget; }
    QGroupBox* pivotGroup() const { return m_pivotGroup; }
    QGroupBox* keyFieldGroup() const { return m_keyFieldGroup; }
    QRadioButton* lastAnswerAxesRadio() const { return m_lastAnswerAxesRadio; }
    QRadioButton* customAxesRadio() const { return m_customAxesRadio; }
    QLineEdit* customAxesEdit() const { return m_customAxesEdit; }
    QCheckBox* lastRecordChk() const { return m_lastRecordChk; }
    QLineEdit* keyAxesEdit() const { return m_keyAxesEdit; }
    QLineEdit* updatedAxesEdit() const { return m_updatedAxesEdit; }
    QCheckBox* addNewKeysChk() const { return m_addNewKeysChk; }
    QComboBox* intermediateTableCombo() const { return m_intermediateTableCombo; }
    QComboBox* intermediateViewCombo() const { return m_intermediateViewCombo; }
    QComboBox* pivotTableCombo() const { return m_pivotTableCombo; }
    QComboBox* tableKeyCombo() const { return m_tableKeyCombo; }
    TableDataButton* pivotTableBtn() const { return m_pivotTableBtn; }
    TableDataButton* tableKeyBtn() const { return m_tableKeyBtn; }
    QComboBox* excelErrorFormatCombo() const { return m_excelErrorFormatCombo; }
    QLineEdit* stringOverrideEdit() const { return m_stringOverrideEdit; }
    QCheckBox* purgeTableChk() const { return m_purgeTableChk; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }
    // The "..." actions of the three axes edits.
    QAction* keyAxesAction() const { return m_keyAxesAction; }
    QAction* customAxesAction() const { return m_customAxesAction; }
    QAction* updatedAxesAction() const { return m_updatedAxesAction; }

public slots:
    // Overridden to refuse acceptance while the input is invalid; the dialog then stays open.
    void done(int result) override;

private:
    void buildForm();
    void initCombos();
    void selectKeyAxes();
    void selectCustomAxes();
    void selectUpdatedAxes();
    // Fills message only when it returns false.
    bool validate(QString& message) const;

    KS::Compartment m_compartment;
    int m_tableIndex;
    // The settings as loaded. The checks and column lists use its TableName, and edits are never
    // written back to it.
    KS::CompartmentTable m_table;

    // The widgets are null until buildForm has run, which the constructor does before it uses
    // them. The three actions at the end are set later in the constructor, once their edits exist.
    QTabWidget* m_tabWidget = nullptr;
    QGroupBox* m_pivotGroup = nullptr;
    QRadioButton* m_lastAnswerAxesRadio = nullptr;
    QRadioButton* m_customAxesRadio = nullptr;
    QLineEdit* m_customAxesEdit = nullptr;
    QCheckBox* m_lastRecordChk = nullptr;
    QGroupBox* m_keyFieldGroup = nullptr;
    QLineEdit* m_keyAxesEdit = nullptr;
    QLineEdit* m_updatedAxesEdit = nullptr;
    QCheckBox* m_addNewKeysChk = nullptr;
    QComboBox* m_intermediateTableCombo = nullptr;
    TableDataButton* m_intermediateTableBtn = nullptr;
    QComboBox* m_intermediateViewCombo = nullptr;
    TableDataButton* m_intermediateViewBtn = nullptr;
    QComboBox* m_pivotTableCombo = nullptr;
    TableDataButton* m_pivotTableBtn = nullptr;
    QComboBox* m_tableKeyCombo = nullptr;
    TableDataButton* m_tableKeyBtn = nullptr;
    QComboBox* m_excelErrorFormatCombo = nullptr;
    QLineEdit* m_stringOverrideEdit = nullptr;
    QCheckBox* m_purgeTableChk = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
    QAction* m_keyAxesAction = nullptr;
    QAction* m_customAxesAction = nullptr;
    QAction* m_updatedAxesAction = nullptr;
};

} // namespace KSUI
