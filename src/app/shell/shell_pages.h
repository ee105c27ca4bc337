/*
 * Gives the main window base pages it can wire without knowing which real page stands behind them.
 * Data goes in through virtual setters, which here just store the pointer or id for the getters,
 * and requests for navigation come out as signals. Hooks with empty bodies let the window call
 * them on a bare placeholder without effect. Each class can be built from a parent alone, which
 * createPage needs when it falls back to the placeholder.
 */
#pragma once

#include "app/filtered/filtered_page.h"
#include "ui/kit/base_page.h"

#include "model/action/ks_action.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/publication/ks_publication.h"

#include <QByteArray>

// A forward declaration is enough, as the event is only passed by pointer here; the source file
// includes the full type to accept or ignore it.
class QCloseEvent;

// The pages the main window hosts that libraries above the shell own. Each
// placeholder has the signals and virtuals the window wires; the real page
// derives from it and is made through the page factory table (page_factory.h).
namespace KSUI {

// The questionnaire page as the main window sees it. The placeholder only
// remembers the path it was given.
class AnswerPageBase : public BasePage
{
    Q_OBJECT
public:
    explicit AnswerPageBase(QWidget* parent = nullptr) : BasePage(tr("Answer"), parent) {}
    // Empty until a path is opened and again after closeQst. The stored path is private, so a
    // derived page that tracks its own document overrides this as well.
    virtual QString openedQstPath() const { return m_path; }
    // False when the user refuses to close the open questionnaire.
    virtual bool closeQst();
    // With closeFirst the open questionnaire is closed through closeQst before the new path is
    // stored; without it the new path simply replaces the old one. The placeholder ignores
    // useLock.
    virtual void openPath(const QString& path, bool closeFirst, bool useLock);
    // The placeholder returns false and leaves the stored path untouched; a derived page that can
    // show a stream overrides this.
    virtual bool openStream(const QString& blobName, const QByteArray& stream, qint64 answerId,
                            bool hasRights, bool showValidation, bool showDraft, bool forcePreview,
                            bool campaignClosed);
    virtual bool openRestitutionStream(const QString& blobName, const QByteArray& stream, qint64 rstId,
                                       bool markAsRead);
    // Turns the answer of closeQst into the event's fate: true accepts the close, false ignores
    // it. As closeQst is virtual, overriding that one method is enough to change both.
    virtual void queryClose(QCloseEvent* event);
    // False for a questionnaire opened under a logon that is no longer the current one: the
    // current logon's end or logout has nothing to ask it.
    virtual bool belongsToCurrentLogon() const { return true; }
    // These three hooks do nothing here, so the window can call them whichever page it holds.
    virtual void updateCaption() {}
    virtual void setDraftAllowed(bool) {}
    virtual void applyValidationAddress() {}
    // Not virtual: it goes through the virtual openPath, so a derived page changes how a document
    // opens by overriding that method.
    bool openDocument(const QString& path, bool closeFirst, bool lockFile)
    {
        openPath(path, closeFirst, lockFile);
        return true;
    }
signals:
    void shouldClose();
    void shouldGoToPrevious();
    void shouldResetAnswer();
    void answerSent();

private:
    QString m_path;
};

// Carries signals only and keeps no state. Projects and publications travel as plain pointers, so
// with a queued connection the object must still exist when the slot runs.
class ProjectListPageBase : public BasePage
{
    Q_OBJECT
public:
    explicit ProjectListPageBase(QWidget* parent = nullptr) : BasePage(tr("Projects"), parent) {}
signals:
    void shouldGoToTemplates(KS::CKsProject* project);
    void shouldGoToMessages(KS::CKsProject* project, qint64 modelId);
    void shouldGoToActions(KS::CKsProject* project, qint64 modelId);
    void shouldGoToReplies(KS::CKsPublication* publication);
    void shouldGoToRestitution(KS::CKsPublication* publication);
};

class TemplatesPageBase : public BasePage
{
    Q_OBJECT
public:
    explicit TemplatesPageBase(QWidget* parent = nullptr) : BasePage(tr("Templates"), parent) {}
    // Stores the pointer without taking ownership, and null is stored like any other value. An
    // override that wants currentProject to stay right sets m_project or calls this version.
    virtual void setCurrentProject(KS::CKsProject* project) { m_project = project; }
    KS::CKsProject* currentProject() const { return m_project; }
    // The three pane calls record which pane was asked for last, as 1 for messages, 2 for actions
    // and 3 for triggers. showActionsPane followed by pane() gives 2.
    virtual void showMessagesPane() { m_pane = 1; }
    virtual void showActionsPane() { m_pane = 2; }
    virtual void showTriggersPane() { m_pane = 3; }
    // Records the id without checking that such a model exists, and ignores the busy flag.
    virtual void selectModel(qint64 modelId, bool /*evenIfBusy*/) { m_selectedModel = modelId; }
    int pane() const { return m_pane; }
    qint64 selectedModel() const { return m_selectedModel; }
signals:
    void shouldGoToActionPreview(KS::CKsAction* action, qint64 statusId);
    void shouldGoToReplies(KS::CKsPublication* publication);
    void shouldGoToRestitution(KS::CKsPublication* publication);
    void shouldGoToLastPublication(KS::CKsModel* model);

protected:
    // Protected, unlike the state of the other pages here, so a derived page can update these
    // fields directly and keep the non-virtual getters in step.
    KS::CKsProject* m_project = nullptr;
    // 0 until one of the pane calls has run.
    int m_pane = 0;
    qint64 m_selectedModel = 0;
};

class PublicationsPageBase : public BasePage
{
    Q_OBJECT
public:
    explicit PublicationsPageBase(QWidget* parent = nullptr) : BasePage(tr("Publications"), parent) {}
    // The stored pointer is private and has no getter, so a derived page that needs the project
    // overrides this and keeps its own.
    virtual void setCurrentProject(KS::CKsProject* project) { m_project = project; }
signals:
    void shouldGoToActions(KS::CKsProject* project, qint64 modelId);
    void shouldGoToReplies(KS::CKsPublication* publication);
    void shouldGoToRestitution(KS::CKsPublication* publication);
    void openRestitutionStreamRequested(const QString& blobName, const QByteArray& bytes, qint64 id,
                                        bool markRead);
    void shouldGoToLaunchActions(KS::CKsProject* project);
    void shouldGoToActionPreview(KS::CKsAction* action, qint64 statusId);

private:
    KS::CKsProject* m_project = nullptr;
};

class RepliesPageBase : public BasePage
{
    Q_OBJECT
public:
    explicit RepliesPageBase(QWidget* parent = nullptr) : BasePage(tr("Replies"), parent) {}
    // The getter below is not virtual and reads the private field, so an override must call this
    // version for publication() to follow.
    virtual void setPublication(KS::CKsPublication* publication) { m_publication = publication; }
    KS::CKsPublication* publication() const { return m_publication; }
    virtual void updateCaption() {}
    virtual void hideConversation() {}
signals:
    void pollingOk();
    void pollingError();
    // Hands the whole blob to the receiver with its display flags. There is no forcePreview flag
    // among them, though openStream takes one, so whoever connects the two supplies it.
    void openStreamRequested(const QString& blobName, const QByteArray& bytes, qint64 answerId,
                             bool hasRights, bool showValidation, bool showDraft, bool campaignClosed);
    void shouldGoToPrevious();
    void shouldGoToActions(KS::CKsProject* project, qint64 modelId);
    void shouldGoToPublications(KS::CKsProject* project);

private:
    KS::CKsPublication* m_publication = nullptr;
};

class HistoryPageBase : public BasePage
{
    Q_OBJECT
public:
    explicit HistoryPageBase(QWidget* parent = nullptr) : BasePage(tr("History"), parent) {}
    // Same arrangement as in the replies page: project() reads the private field, which changes
    // only through this version.
    virtual void setProject(KS::CKsProject* project) { m_project = project; }
    virtual void hideConversation() {}
    KS::CKsProject* project() const { return m_project; }
signals:
    void openStreamRequested(const QString& blobName, const QByteArray& bytes, qint64 answerId,
                             bool hasRights, bool showValidation, bool showDraft, bool campaignClosed);

private:
    KS::CKsProject* m_project = nullptr;
};

class PreviewPageBase : public BasePage
{
    Q_OBJECT
public:
    explicit PreviewPageBase(QWidget* parent = nullptr) : BasePage(tr("Preview"), parent) {}
    // The action and the status id are set by separate calls and neither resets the other, so a
    // caller changing the action also sets the id that belongs to it.
    virtual void setAction(KS::CKsAction* action) { m_action = action; }
    virtual void setStatusId(qint64 id) { m_statusId = id; }
    KS::CKsAction* action() const { return m_action; }
    qint64 statusId() const { return m_statusId; }
signals:
    void shouldGoToReplies(KS::CKsPublication* publication);
    void shouldGoToRestitution(KS::CKsPublication* publication);
    void openStreamRequested(const QString& blobName, const QByteArray& bytes, qint64 answerId,
                             bool hasRights, bool showValidation, bool showDraft, bool campaignClosed);
    void shouldGoToPrevious();

private:
    KS::CKsAction* m_action = nullptr;
    // 0 until setStatusId is called.
    qint64 m_statusId = 0;
};

class RestitutionPageBase : public BasePage
{
    Q_OBJECT
public:
    explicit RestitutionPageBase(QWidget* parent = nullptr) : BasePage(tr("Restitution"), parent) {}
    // An override calls this version too, or publication() keeps returning the earlier value.
    virtual void setPublication(KS::CKsPublication* publication) { m_publication = publication; }
    virtual void updateCaption() {}
    KS::CKsPublication* publication() const { return m_publication; }
signals:
    void openRestitutionStreamRequested(const QString& blobName, const QByteArray& bytes, qint64 id,
                                        bool markRead);
    void shouldGoToPrevious();
    void shouldGoToPublications(KS::CKsProject* project);
    void shouldGoToActions(KS::CKsProject* project, qint64 modelId);

private:
    KS::CKsPublication* m_publication = nullptr;
};

// The execution statuses page as the main window sees it; the placeholder
// builds no rows.
class ActionsExecStatusesPageBase : public FilteredPage
{
    Q_OBJECT
public:
    // Built on FilteredPage, unlike its neighbours, so it inherits that page's behaviour and must
    // supply fillForModel to be usable as a placeholder.
    explicit ActionsExecStatusesPageBase(QWidget* parent = nullptr)
        : FilteredPage(tr("ActionsExecStatuses"), parent)
    {
    }
signals:
    void shouldGoToActionPreview(KS::CKsAction* action, qint64 statusId);

protected:
    // Overridden with an empty body, so a request to fill leaves the page without rows whatever
    // the two flags are.
    void fillForModel(bool, bool) override {}
};

class PollingHistoryPageBase : public BasePage
{
    Q_OBJECT
public:
    explicit PollingHistoryPageBase(QWidget* parent = nullptr) : BasePage(tr("Polling History"), parent) {}
};

} // namespace KSUI
