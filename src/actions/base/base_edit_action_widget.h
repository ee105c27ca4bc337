#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;

namespace KS {
class CKsAction;
class IActionConfig;
} // namespace KS

namespace KSUI {

// Base of every action editor: the fields all action types share (name,
// description, time-out, executable and visible flags) above the editor's own.
// The editor dialog drives any editor through applyChanges and refreshClientDB.
class BaseEditActionWidget : public QWidget
{
    Q_OBJECT
public:
    // The time-out is edited in minutes and stored in seconds as an int: this
    // many minutes is the most that fits.
    static constexpr int maxTimeoutMinutes = 35791394;

    BaseEditActionWidget(KS::CKsAction* action, QWidget* parent = nullptr);

    // Checks and writes everything into the action; false after queueing why.
    virtual bool applyChanges();
    // The common fields into the action, the time-out into the given configuration.
    virtual bool applyCommonFields(KS::IActionConfig& config);

    KS::CKsAction* action() const { return m_action; }
    QVBoxLayout* editorLayout() const { return m_layout; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* descriptionEdit() const { return m_description; }
    QSpinBox* timeoutEdit() const { return m_timeout; }
    QCheckBox* canExecuteBox() const { return m_canExecute; }
    QCheckBox* visibleBox() const { return m_visible; }

public slots:
    // Re-reads what comes from the client database after the table list was reloaded.
    virtual void refreshClientDB() {}

private:
    bool checkName() const;

    KS::CKsAction* m_action;
    QLineEdit* m_name;
    QLineEdit* m_description;
    QSpinBox* m_timeout;
    QCheckBox* m_canExecute;
    QCheckBox* m_visible;
    QVBoxLayout* m_layout;
};

} // namespace KSUI
