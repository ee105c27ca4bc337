#pragma once

#include "app/dialogs/logon_dialogs.h"
#include "model/message/ks_message.h"
#include "model/model/ks_model.h"

#include <QFrame>
#include <QPointer>

class QLabel;

namespace KS {
class CKsModel;
}

namespace KSUI {

class ElidedLabel;

// One message of a model as a card: type icon and name on the left; name,
// body, creation and last edit on the right. Edit and delete go to the server
// and end in refreshRequest.
class MessageWidget : public QFrame
{
    Q_OBJECT
public:
    MessageWidget(KS::CKsModel* model, const KS::CKsMessage& message, QWidget* parent = nullptr);

    const KS::CKsMessage& message() const { return m_message; }
    QLabel* typeLabel() const { return m_typeLabel; }
    QLabel* nameLabel() const { return m_nameLabel; }
    ElidedLabel* bodyLabel() const { return m_bodyLabel; }
    QLabel* creationLabel() const { return m_creationLabel; }
    QLabel* lastEditLabel() const { return m_lastEditLabel; }

signals:
    void refreshRequest();

public slots:
    void onEdit();
    void onDelete();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString stampLine(const QString& pattern, qint64 userId, const QDateTime& stamp) const;

    // The logon the card was read under: a deletion goes with it, and none once it has gone.
    const LogonScope m_logon;

    QPointer<KS::CKsModel> m_model;
    KS::CKsMessage m_message;
    QLabel* m_typeLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    ElidedLabel* m_bodyLabel = nullptr;
    QLabel* m_creationLabel = nullptr;
    QLabel* m_lastEditLabel = nullptr;
};

} // namespace KSUI
