#pragma once

#include "model/message/ks_message.h"

#include <QAbstractTableModel>
#include <QList>

namespace KSUI {

// The messages an action editor lists: its own copies, owned by the model.
// Columns: name, type, subject. Role 257 gives the message itself.
class MessageTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int MessageRole = Qt::UserRole + 1;

    // Copies of the map's messages, by name without regard to case.
    explicit MessageTableModel(const KS::CKsMessageMap& messages, QObject* parent = nullptr);
    ~MessageTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Takes the message and lists it last; refused (false, not taken) for null
    // or when a listed message has exactly the same name.
    bool addMessage(KS::CKsMessage* message);
    void removeMessage(int row);
    int messageCountOfType(int type) const;
    const QList<KS::CKsMessage*>& messages() const { return m_messages; }

private:
    QList<KS::CKsMessage*> m_messages;
};

} // namespace KSUI
