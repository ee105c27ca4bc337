#pragma once

#include "actions/base/base_edit_action_widget.h"

#include <QWidget>

class QComboBox;

namespace KSUI {

class CopyPasteComboBox;
class TableDataButton;

// The client table whose e-mail column names the users who lose their answer rights.
class RemoveModelRight : public QWidget
{
    Q_OBJECT
public:
    RemoveModelRight(KS::CKsAction* action, QWidget* parent = nullptr);

    void fillFromConfig();
    bool checkFields();
    bool applyToAction();
    void refreshTables();

    CopyPasteComboBox* tableCombo() const { return m_tableCombo; }
    QComboBox* emailCombo() const { return m_emailCombo; }
    TableDataButton* dataButton() const { return m_dataButton; }

public slots:
    void onTableChange(const QString& name);

private:
    KS::CKsAction* m_action;
    CopyPasteComboBox* m_tableCombo;
    TableDataButton* m_dataButton;
    QComboBox* m_emailCombo;
};

// The removal of answer rights: the common fields and the table panel.
class RemoveAnswerRightsEdit : public BaseEditActionWidget
{
    Q_OBJECT
public:
    RemoveAnswerRightsEdit(KS::CKsAction* action, QWidget* parent = nullptr);

    bool applyChanges() override;
    RemoveModelRight* panel() const { return m_panel; }

public slots:
    void refreshClientDB() override;

private:
    RemoveModelRight* m_panel;
};

} // namespace KSUI
