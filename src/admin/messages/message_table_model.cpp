/*
 * Presents messages as a read-only table of three columns, one row for each message object the
 * model owns. The constructor fills the list with sorted copies, addMessage takes over further
 * objects, and removeMessage and the destructor delete them. A message changed in place through
 * its pointer is not noticed here, so whoever changes it must emit dataChanged.
 */
#include "admin/messages/message_table_model.h"

#include "model/message/ks_message.h"

#include <QIcon>

namespace KSUI {

MessageTableModel::MessageTableModel(const KS::CKsMessageMap& messages, QObject* parent)
    : QAbstractTableModel(parent), m_messages(messages.sortedCopies())
{
    qRegisterMetaType<KS::CKsMessage*>();
}

MessageTableModel::~MessageTableModel()
{
    qDeleteAll(m_messages);
}

int MessageTableModel::rowCount(const QModelIndex&) const
{
    return m_messages.size();
}

int MessageTableModel::columnCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no columns.
    return parent.isValid() ? 0 : 3;
}

QVariant MessageTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_messages.size() || index.column() >= 3)
        return QVariant();
    KS::CKsMessage* message = m_messages.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            // An unnamed message shows its type name here.
            return message->name().isEmpty() ? message->typeName() : message->name();
        case 1:
            return message->typeName();
        default:
            return message->subject();
        }
    case Qt::DecorationRole:
        if (index.column() == 0) {
            static const QIcon icon(QStringLiteral(":/svgicons/messages"));
            return icon;
        }
        return QVariant();
    case MessageRole:
        return QVariant::fromValue(message);
    default:
        return QVariant();
    }
}

QVariant MessageTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return tr("Name");
    case 1:
        return tr("Type");
    case 2:
        return tr("Subject");
    default:
        return QVariant();
    }
}

bool MessageTableModel::addMessage(KS::CKsMessage* message)
{
    if (!message)
        return false;
    for (const KS::CKsMessage* listed : qAsConst(m_messages)) {
        // The comparison is case-sensitive: "Alert" and "alert" can both be listed.
        if (listed->name() == message->name())
            return false;
    }
    const int row = m_messages.size();
    // The new row's number is the old size: with three messages it is row 3.
    beginInsertRows(QModelIndex(), row, row);
    m_messages.append(message);
    endInsertRows();
    return true;
}

void MessageTableModel::removeMessage(int row)
{
    if (row < 0 || row >= m_messages.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    KS::CKsMessage* message = m_messages.takeAt(row);
    // The message has already left the list, so a receiver that looks in the model no longer finds
    // it.
    if (!KS::cacheTearingDown)
        emit message->aboutToBeDeleted();
    delete message;
    endRemoveRows();
}

int MessageTableModel::messageCountOfType(int type) const
{
    int count = 0;
    for (const KS::CKsMessage* message : m_messages)
        count += message->type() == type ? 1 : 0;
    return count;
}

} // namespace KSUI
