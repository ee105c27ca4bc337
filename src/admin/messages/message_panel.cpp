/*
 * Lists an action's messages in a table, lets the user add, edit and delete them there, and writes
 * the result back into the action's configuration. The table model holds working copies, so the
 * configuration's message map stays as it was until saveMessages runs. An accepted change sets
 * messagesChanged on the configuration, and saveMessages does nothing unless that flag is set. The
 * buttons and double clicks turn a row into a message pointer through the model's MessageRole, and
 * null there means no such row.
 */
#include "admin/messages/message_panel.h"

#include "admin/messages/message_dialog.h"
#include "admin/messages/message_table_model.h"
#include "admin/messages/messages_resources.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/action/action_config.h"
#include "model/action/ks_action.h"
#include "model/model/ks_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace KSUI {

namespace {

// Sections draw only their right and bottom borders, so neighbours share one grey line.
const char* const kHeaderStyle =
    "QHeaderView::section{border-top:0px solid #D8D8D8;border-left:0px solid #D8D8D8;border-right:1px solid "
    "#D8D8D8;border-bottom: 1px solid "
    "#D8D8D8;background-color:white;padding:4px;}QTableCornerButton::section{"
    "border-top:0px solid #D8D8D8;border-left:0px solid #D8D8D8;border-right:1px solid "
    "#D8D8D8;border-bottom: "
    "1px solid #D8D8D8;background-color:white;}";

struct PanelIcons
{
    QIcon add{QStringLiteral(":/svgicons/messages")};
    QIcon edit{QStringLiteral(":/svgicons/edit-message")};
    QIcon remove{QStringLiteral(":/svgicons/delete-message")};
};

const PanelIcons& panelIcons()
{
    static const PanelIcons icons;
    return icons;
}

// A configuration map that is not empty wins, then the action's model, then a shared empty map. An
// empty configuration map counts as not set, so the model's messages are listed in that case.
const KS::CKsMessageMap& listedMessages(const KS::CKsAction* action, const KS::IActionConfig* config)
{
    static const KS::CKsMessageMap none;
    if (config && !config->metadata.model.messages.isEmpty())
        return config->metadata.model.messages;
    if (action && action->model())
        return action->model()->messages();
    return none;
}

// A row outside the table, such as -1 from selectedRow, gives an invalid index, hence an empty
// variant and a null pointer.
KS::CKsMessage* messageAt(const MessageTableModel* model, int row)
{
    return model->index(row, 0).data(MessageTableModel::MessageRole).value<KS::CKsMessage*>();
}

} // namespace

MessagePanel::MessagePanel(const KS::CKsAction* action, KS::IActionConfig* config, QWidget* parent)
    : QWidget(parent), m_action(action), m_config(config)
{
    initMessageResources();
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    m_add = new QPushButton(panelIcons().add, tr("Add"), this);
    m_edit = new QPushButton(panelIcons().edit, tr("Edit"), this);
    m_delete = new QPushButton(panelIcons().remove, tr("Delete"), this);
    m_edit->setEnabled(false);
    m_delete->setEnabled(false);
    buttons->addWidget(m_add);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The model copies the messages, and as a child of the panel it is deleted with it.
    m_model = new MessageTableModel(listedMessages(action, config), this);
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->grabGesture(Qt::TapAndHoldGesture);
    m_view->setStyleSheet(QString::fromLatin1(kHeaderStyle));
    layout->addWidget(m_view);

    // setModel creates the selection model, so this connection has to come after it.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) { onSelectionChanged(selected); });
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { editRow(index.row()); });
    connect(m_edit, &QPushButton::clicked, this, &MessagePanel::onEdit);
    connect(m_delete, &QPushButton::clicked, this, &MessagePanel::onDelete);
    connect(m_add, &QPushButton::clicked, this, &MessagePanel::onAdd);
}

void MessagePanel::setChanged()
{
    // The cast gives null for a null configuration or one of another type; the change then stays
    // in the table.
    if (auto* base = dynamic_cast<KS::BaseActionConfig*>(m_config))
        base->messagesChanged = true;
}

int MessagePanel::selectedRow() const
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void MessagePanel::onSelectionChanged(const QItemSelection& selected)
{
    // With single selection, an empty set of newly selected cells means the row was deselected.
    if (selected.indexes().isEmpty()) {
        m_edit->setEnabled(false);
        m_delete->setEnabled(false);
        return;
    }
    m_edit->setEnabled(true);
    const KS::CKsMessage* message = messageAt(m_model, selected.indexes().first().row());
    // The last message of a type must stay: with two of a type Delete is enabled, with one it is
    // not. This state dates from the last selection change, so onDelete counts again.
    m_delete->setEnabled(message && m_model->messageCountOfType(message->type()) >= 2);
}

void MessagePanel::editRow(int row)
{
    KS::CKsMessage* message = messageAt(m_model, row);
    if (!message)
        return;
    MessageDialog dialog(nullptr);
    // The dialog works on the table's own object, so nothing has to be copied back afterwards.
    if (dialog.edit(message, m_action ? m_action->model() : nullptr, m_action)) {
        setChanged();
        // Name, type and subject may all have changed: for row 2 the range runs from cell (2,0) to
        // (2,2).
        const QModelIndex first = m_model->index(row, 0);
        emit m_model->dataChanged(first, m_model->index(row, m_model->columnCount() - 1));
    }
}

void MessagePanel::onEdit()
{
    editRow(selectedRow());
}

void MessagePanel::onDelete()
{
    const int row = selectedRow();
    const KS::CKsMessage* message = messageAt(m_model, row);
    if (!message)
        return;
    if (m_model->messageCountOfType(message->type()) > 1) {
        setChanged();
        // This deletes the object, so message must not be used after the call.
        m_model->removeMessage(row);
        return;
    }
    KS::AppContext::errorManager()->reportError(
        tr("Error deleting message"),
        tr("Unable to delete the only message of type \"%1\"").arg(message->typeName()), nullptr);
}

void MessagePanel::onAdd()
{
    // Owned here while the dialog runs, so cancelling frees it.
    auto message = std::make_unique<KS::CKsMessage>();
    MessageDialog dialog(nullptr);
    if (!dialog.insert(message.get(), m_action ? m_action->model() : nullptr, m_action))
        return;
    setChanged();
    // Ownership passes only when the model accepts the message; a refused one is deleted on
    // return.
    if (m_model->addMessage(message.get()))
        message.release();
}

// The changed flag is left set, so a later call builds the map from the table again.
void MessagePanel::saveMessages()
{
    auto* base = dynamic_cast<KS::BaseActionConfig*>(m_config);
    if (!base || !base->messagesChanged)
        return;
    KS::ActionModelData& data = m_config->metadata.model;
    // Messages the configuration only points at belong to someone else.
    if (data.ownsMessages)
        data.messages.clear();
    else
        data.messages.takeAll();
    // From here on the map holds only the copies made below, so the next save takes the clearing
    // branch.
    data.ownsMessages = true;
    KS::CKsMessageMap& map = data.messages;
    for (const KS::CKsMessage* listed : m_model->messages()) {
        auto* copy = new KS::CKsMessage;
        // The table model deletes its own messages when it goes, so the configuration needs
        // separate objects.
        copy->assign(*listed);
        map.insert(copy->id(), copy); // several new messages share id 0
    }
}

} // namespace KSUI
