/*
 * Declares the pages as thin BasePage classes: a translated title, the signals the window listens
 * to and, for some, a pointer to what they are about. Navigation leaves a page as a signal
 * carrying its target, so pages need not know each other. AnswerPage does more, as it hosts a body
 * widget made by a shared factory.
 */
#pragma once

#include <functional>

#include "ui/kit/base_page.h"

#include "model/action/ks_action.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/publication/ks_publication.h"

#include <QByteArray>

// The pages the main window hosts besides the login page. Each has the signals
// the window connects; their contents come with the pages' own work.
namespace KSUI {

// Replies and restitution are asked for by ids and a key here, where other pages send a
// publication pointer, so the receiver has to find the object itself.
class HomePage : public BasePage
{
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr) : BasePage(tr("Home"), parent) {}
signals:
    void shouldGoToPublications(KS::CKsProject* project);
    void shouldGoToTemplates(KS::CKsProject* project);
    void shouldGoToProjects();
    void shouldGoToReplies(qint64 projectId, qint64 modelId, const QString& publicationKey);
    void shouldGoToRestitution(qint64 projectId, qint64 modelId, const QString& restitutionKey);
};

// The questionnaire page. The body that shows an opened questionnaire comes from
// the answering layer, which installs its factory at start-up.
class AnswerPage : public BasePage
{
    Q_OBJECT
public:
    using BodyFactory = std::function<QWidget*(AnswerPage* page, const QString& path)>;
    // Static, so one factory serves all answer pages. Installing another replaces it for later
    // openings and leaves bodies already shown alone. With an empty factory, openDocument still
    // records the path but makes no body.
    static void setBodyFactory(BodyFactory factory);

    explicit AnswerPage(QWidget* parent = nullptr) : BasePage(tr("Answer"), parent) {}
    // Empty before the first opening and after closeQst.
    QString openedQstPath() const { return m_path; }
    // Null while nothing is open, and also when no factory is installed or it returned null. The
    // widget is replaced by the next opening that runs the factory, so callers should not hold on
    // to it.
    QWidget* body() const { return m_body; }
    // False when the user refuses to close the open questionnaire.
    virtual bool closeQst();
    // Returns false only when closeFirst is set and closeQst refuses, in which case the old path
    // and body stay. Otherwise it returns true, even if no body was made. The lockFile argument is
    // not used.
    bool openDocument(const QString& path, bool closeFirst, bool lockFile);
signals:
    void shouldClose();
    void shouldGoToPrevious();
    void shouldResetAnswer();
    void answerSent();

private:
    QString m_path;
    // The page deletes the body itself when it closes or replaces it. This is a plain pointer that
    // does not notice a deletion elsewhere, so nothing else may delete the body while it is set.
    QWidget* m_body = nullptr;
};

// Keeps no selection of its own: each signal brings the project or publication it concerns, and
// the model id where one is needed.
class ProjectListPage : public BasePage
{
    Q_OBJECT
public:
    explicit ProjectListPage(QWidget* parent = nullptr) : BasePage(tr("Projects"), parent) {}
signals:
    void shouldGoToTemplates(KS::CKsProject* project);
    void shouldGoToMessages(KS::CKsProject* project, qint64 modelId);
    void shouldGoToActions(KS::CKsProject* project, qint64 modelId);
    void shouldGoToReplies(KS::CKsPublication* publication);
    void shouldGoToRestitution(KS::CKsPublication* publication);
};

class TemplatesPage : public BasePage
{
    Q_OBJECT
public:
    explicit TemplatesPage(QWidget* parent = nullptr) : BasePage(tr("Templates"), parent) {}
    // Replaces the remembered project and does nothing else: no signal is sent and no repaint is
    // asked for.
    void setCurrentProject(KS::CKsProject* project) { m_project = project; }
    KS::CKsProject* currentProject() const { return m_project; }
signals:
    void shouldGoToActionPreview(KS::CKsAction* action, qint64 statusId);
    void shouldGoToReplies(KS::CKsPublication* publication);
    void shouldGoToRestitution(KS::CKsPublication* publication);
    void shouldGoToLastPublication(KS::CKsModel* model);

private:
    // Not owned; whoever set it must clear or replace it before the project is destroyed, as
    // currentProject hands it out unchecked.
    KS::CKsProject* m_project = nullptr;
};

class PublicationsPage : public BasePage
{
    Q_OBJECT
public:
    explicit PublicationsPage(QWidget* parent = nullptr) : BasePage(tr("Publications"), parent) {}
    void setCurrentProject(KS::CKsProject* project) { m_project = project; }
signals:
    void shouldGoToActions(KS::CKsProject* project, qint64 modelId);
    void shouldGoToReplies(KS::CKsPublication* publication);
    void shouldGoToRestitution(KS::CKsPublication* publication);
    // Carries the restitution's bytes themselves, so the receiver can open it without a file path.
    void openRestitutionStreamRequested(const QString& blobName, const QByteArray& bytes, qint64 id,
                                        bool markRead);
    void shouldGoToLaunchActions(KS::CKsProject* project);
    void shouldGoToActionPreview(KS::CKsAction* action, qint64 statusId);

private:
    // Null until a project is set, and not deleted by the page.
    KS::CKsProject* m_project = nullptr;
};

class RepliesPage : public BasePage
{
    Q_OBJECT
public:
    explicit RepliesPage(QWidget* parent = nullptr) : BasePage(tr("Replies"), parent) {}
    void setPublication(KS::CKsPublication* publication) { m_publication = publication; }
signals:
    void pollingOk();
    // Brings a message with it, whereas pollingOk has nothing to report.
    void pollingError(const QString& message);
    void openStreamRequested(const QString& blobName, const QByteArray& bytes, qint64 answerId,
                             bool hasRights, bool showValidation, bool showDraft, bool campaignClosed);
    void shouldGoToPrevious();
    void shouldGoToActions(KS::CKsProject* project, qint64 modelId);
    void shouldGoToPublications(KS::CKsProject* project);

private:
    // Not owned, and null until setPublication is called.
    KS::CKsPublication* m_publication = nullptr;
};

// Has a single way out, opening a recorded answer as a stream, and stores no project.
class HistoryPage : public BasePage
{
    Q_OBJECT
public:
    explicit HistoryPage(QWidget* parent = nullptr) : BasePage(tr("History"), parent) {}
signals:
    void openStreamRequested(const QString& blobName, const QByteArray& bytes, qint64 answerId,
                             bool hasRights, bool showValidation, bool showDraft, bool campaignClosed);
};

class ProfilePage : public BasePage
{
    Q_OBJECT
public:
    explicit ProfilePage(QWidget* parent = nullptr) : BasePage(tr("Profile"), parent) {}
signals:
    // Takes no data, so the receiver reads the current values itself.
    void shouldUpdateBanner();
    void shouldGoToPrevious();
};

// Holds neither action nor status id; it has only its title and its signals.
class PreviewPage : public BasePage
{
    Q_OBJECT
public:
    explicit PreviewPage(QWidget* parent = nullptr) : BasePage(tr("Preview"), parent) {}
signals:
    void shouldGoToReplies(KS::CKsPublication* publication);
    void shouldGoToRestitution(KS::CKsPublication* publication);
    void openStreamRequested(const QString& blobName, const QByteArray& bytes, qint64 answerId,
                             bool hasRights, bool showValidation, bool showDraft, bool campaignClosed);
    void shouldGoToPrevious();
};

class RestitutionPage : public BasePage
{
    Q_OBJECT
public:
    explicit RestitutionPage(QWidget* parent = nullptr) : BasePage(tr("Restitution"), parent) {}
signals:
    // The parameters match the signal of the same name in PublicationsPage, so one slot can serve
    // both pages.
    void openRestitutionStreamRequested(const QString& blobName, const QByteArray& bytes, qint64 id,
                                        bool markRead);
    void shouldGoToPrevious();
    void shouldGoToPublications(KS::CKsProject* project);
    void shouldGoToActions(KS::CKsProject* project, qint64 modelId);
};

class ActionsExecStatusesPage : public BasePage
{
    Q_OBJECT
public:
    // The title is the source text for translation in this class's own context, so changing it
    // drops the existing translations.
    explicit ActionsExecStatusesPage(QWidget* parent = nullptr)
        : BasePage(tr("Actions Execution Statuses"), parent)
    {
    }
signals:
    void shouldGoToActionPreview(KS::CKsAction* action, qint64 statusId);
};

// Has a title and no signals of its own, so the window has nothing page-specific to connect.
class PollingHistoryPage : public BasePage
{
    Q_OBJECT
public:
    explicit PollingHistoryPage(QWidget* parent = nullptr) : BasePage(tr("Polling History"), parent) {}
};

// Like the polling history page, it adds only a title to BasePage; Q_OBJECT gives it its own
// translation context and class name.
class IconIndexPage : public BasePage
{
    Q_OBJECT
public:
    explicit IconIndexPage(QWidget* parent = nullptr) : BasePage(tr("Icon Index"), parent) {}
};

} // namespace KSUI
