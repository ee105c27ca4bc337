#pragma once

#include <QWidget>

class QItemSelection;
class QPushButton;
class QTableView;

namespace KS {
class CKsAction;
class CKsMessage;
class IActionConfig;
} // namespace KS

namespace KSUI {

class MessageTableModel;

// The messages tab of the action editors that send mail: lists the messages
// the action will use and edits copies of them; saveMessages hands the list to
// the configuration, whose insert or edit command carries it to the server.
class MessagePanel : public QWidget
{
    Q_OBJECT
public:
    MessagePanel(const KS::CKsAction* action, KS::IActionConfig* config, QWidget* parent = nullptr);

    // Called by the editor once its checks passed: replaces the configuration's
    // messages with copies of the listed ones, when anything changed.
    void saveMessages();

    MessageTableModel* model() const { return m_model; }
    QTableView* view() const { return m_view; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    void onSelectionChanged(const QItemSelection& selected);
    void editRow(int row);
    void onEdit();
    void onDelete();
    void onAdd();
    int selectedRow() const;
    void setChanged();

    const KS::CKsAction* m_action;
    KS::IActionConfig* m_config;
    MessageTableModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
};

} // namespace KSUI
