#pragma once

#include "model/model/ks_model.h"
#include "model/vault/pulled_list.h"
#include <QFrame>
#include <QList>
#include <QPointer>

class QLineEdit;
class QPushButton;

namespace KS {
class CKsMessage;
class CKsModel;
} // namespace KS

namespace KSUI {

class EmptyAwareListWidget;
class WaitingSpinnerWidget;

// The messages pane of a model: a filter, one card per message sorted by name,
// and a button that creates a message on the server. The list follows the
// model: it rebuilds itself whenever the model reports its messages loaded.
class MessagesListWidget : public QFrame
{
    Q_OBJECT
public:
    explicit MessagesListWidget(QWidget* parent = nullptr);
    ~MessagesListWidget() override;

    // The model whose messages are shown; null shows "Please select a model".
    void setModel(KS::CKsModel* model);
    KS::CKsModel* model() const { return m_model; }
    // Removes every item and card; the message copies stay until the next rebuild.
    void clear();
    void clearFilter();

    EmptyAwareListWidget* list() const { return m_list; }
    QPushButton* createButton() const { return m_create; }
    QLineEdit* filter() const { return m_filter; }
    // The list's own spinner: while it turns, the list says nothing of being empty.
    WaitingSpinnerWidget* spinner() const;

public slots:
    void onMessagesLoaded();
    void onModelAboutToBeDeleted();
    void onFilter(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void createMessage();
    void disconnectModel();
    void onPullFailed(KS::PulledList list, QObject* parent, const QString& unreadText);
    // The messages were not read: the list says why and stops waiting.
    void sayUnread(const QString& unreadText);

    QPointer<KS::CKsModel> m_model;
    QList<KS::CKsMessage*> m_messages;
    EmptyAwareListWidget* m_list = nullptr;
    QPushButton* m_create = nullptr;
    QLineEdit* m_filter = nullptr;
    // A read of the model's details (its messages come with them) is awaited.
    bool m_waiting = false;
};

} // namespace KSUI
