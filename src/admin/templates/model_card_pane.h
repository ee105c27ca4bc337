#pragma once

#include "model/vault/pulled_list.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class QDateTime;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QPushButton;

namespace KS {
class CKsModel;
class CKsProject;
class DataVault;
} // namespace KS

namespace KSUI {

class CardListFill;
class EmptyAwareListWidget;

// The left and middle parts every card of a model pane shows: the type's icon
// and name in a grey column, the name, the description and the stamps of the
// last edit and the last run.
struct CardBody
{
    // The stamp row of a card: icon and text, hidden together when empty.
    struct Stamp
    {
        QWidget* row = nullptr;
        QLabel* icon = nullptr;
        QLabel* text = nullptr;
        void setText(const QString& text) const;
    };

    // Lays the body out in `layout`, the card's row; the caller adds its own
    // right column after it. `typeNames` are all the names the type column may
    // show: it is as wide as their widest word, `minWidth` at least.
    CardBody(QFrame* card, QHBoxLayout* layout, int minWidth, const QStringList& typeNames,
             const QIcon& typeIcon, const QString& name, const QString& description);

    QLabel* typeName = nullptr;
    Stamp edit;
    Stamp exec;
};

// A pane of the templates page listing one kind of a model's items as cards:
// a filter above the list, a create button below it, both kept while the
// model changes. The pane follows the chosen project and model, and forgets
// them as soon as either is deleted.
class ModelCardPane : public QFrame
{
    Q_OBJECT
public:
    void setProjectModel(KS::CKsProject* project, KS::CKsModel* model);
    void clearList();
    void clearFilter();

    EmptyAwareListWidget* list() const { return m_list; }
    QLineEdit* filterEdit() const { return m_filter; }
    QPushButton* createButton() const { return m_create; }

public slots:
    virtual void onFilter(const QString& text);
    void onProjectAboutToBeDeleted();
    void onModelAboutToBeDeleted();
    void onRefreshRequestedFromAction();

protected:
    // The pane's texts, translated by the pane itself.
    struct Texts
    {
        QString filter;
        QString empty;   // the model has no item
        QString noModel; // no model chosen
        QString create;
    };
    ModelCardPane(const Texts& texts, QWidget* parent);

    // Connects the model's signal that its list of items changed to rebuildCards().
    virtual void watchModel(KS::CKsModel* model) = 0;
    virtual bool hasItems(const KS::CKsModel& model) const = 0;
    virtual void pullItems(KS::DataVault& vault, KS::CKsModel* model, bool force) = 0;
    // The list pullItems() reads, for its failure.
    virtual KS::PulledList pulledList() const = 0;
    // One card per item of the model, through addCard().
    virtual void addCards(KS::CKsModel& model) = 0;
    // Rebuilds the cards from the model's list, keeping the filter.
    virtual void rebuildCards();

    // Shows the model's cached list unless `force`, otherwise reloads it; nothing
    // while the page refreshes unless `evenIfBusy`.
    void refreshCards(bool force, bool evenIfBusy);
    // A row whose card `make` builds when the row first comes into view, or at
    // once outside rebuildCards().
    QListWidgetItem* addCard(const QString& text, std::function<QWidget*()> make);
    QHBoxLayout* bottomRow() const { return m_bottom; }
    KS::CKsProject* project() const;
    KS::CKsModel* model() const;
    // The card of a row; null past the end.
    QWidget* cardWidget(int row) const;

    void showEvent(QShowEvent* event) override;

private:
    void disconnectSources();
    // On for a manager once a model is shown: without one there is nothing to create in.
    void updateCreateButton();
    void onPullFailed(KS::PulledList list, QObject* parent, const QString& unreadText);
    // The list was not read: it says why (or nothing, where a box told it) and stops waiting.
    void sayUnread(const QString& unreadText);

    QPointer<KS::CKsProject> m_project;
    QPointer<KS::CKsModel> m_model;
    QString m_createText;
    EmptyAwareListWidget* m_list = nullptr;
    QHBoxLayout* m_bottom = nullptr;
    QPushButton* m_create = nullptr;
    QLineEdit* m_filter = nullptr;
    // While rebuildCards() runs: addCard() queues the rows there.
    CardListFill* m_fill = nullptr;
};

// Shared by the action and trigger panes.
QString listFilterStyle();
// The list of cards the panes share: look, scrolling and messages.
void setUpCardList(EmptyAwareListWidget* list, const QString& style);
// Deletes the rows and, later, their cards: a card may still be running the
// handler that asked for the reload.
void clearCardList(EmptyAwareListWidget* list);
// "<b>label</b> login on date" with the login escaped; empty login reads "Answer".
QString stampText(const QString& pattern, const QString& login, const QDateTime& utc);
// The privilege of the user logged in; -1 when none.
int currentPrivilege();

} // namespace KSUI
