#pragma once

#include "app/dialogs/logon_dialogs.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;

namespace KSUI {

class CheckTree;

// Exports the ticked models, with their actions, messages and triggers, and
// the default messages into one export file.
class ExportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ExportDialog(QWidget* parent = nullptr);

    QLineEdit* fileEdit() const { return m_file; }
    CheckTree* tree() const { return m_tree; }
    QCheckBox* defaultMessagesBox() const { return m_defaultMessages; }
    QCheckBox* templatesBox() const { return m_templates; }
    QCheckBox* actionsBox() const { return m_actions; }
    QCheckBox* messagesBox() const { return m_messages; }
    QCheckBox* triggersBox() const { return m_triggers; }
    QDialogButtonBox* buttonBox() const { return m_buttons; }

private slots:
    void selectFile();
    void doExport();

private:
    void templatesChanged();
    bool hasFile() const;
    bool writeFile(const QString& path, const QByteArray& content);

    // The export is of the server and account the dialog opened for.
    LogonScope m_logon;
    QLineEdit* m_file = nullptr;
    QPushButton* m_select = nullptr;
    QCheckBox* m_defaultMessages = nullptr;
    QCheckBox* m_templates = nullptr;
    QCheckBox* m_actions = nullptr;
    QCheckBox* m_messages = nullptr;
    QCheckBox* m_triggers = nullptr;
    CheckTree* m_tree = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace KSUI
