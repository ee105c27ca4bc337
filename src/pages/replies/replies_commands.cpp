/*
 * Runs the server commands behind the replies page's panel: integrating replies, sending
 * follow-ups, and setting or clearing validations. The entities come from the boxes checked in the
 * proxy, except when clearing, which covers the whole publication. Nothing is redrawn here:
 * integrate returns no value, and the other commands return a Then that tells the page whether to
 * read its list again. Dialogs and requests run local event loops in which a publication, model or
 * action may be deleted, so these are held in QPointers and tested again before use.
 */
#include "pages/replies/replies_commands.h"

#include "actions/pickers/select_action_dialog.h"
#include "actions/wait/wait_for_execution.h"
#include "admin/messages/message_dialog.h"
#include "app/dialogs/message_dialogs.h"
#include "core/error/error_manager.h"
#include "core/ui/message_box.h"
#include "model/action/integration_actions.h"
#include "model/commands/action_commands.h"
#include "model/commands/model_view_commands.h"
#include "model/message/ks_message.h"
#include "model/model/ks_model.h"
#include "model/vault/data_vault.h"
#include "pages/page_common.h"
#include "pages/publications/publication_commands.h"
#include "pages/publications/publication_right_panel.h"
#include "pages/replies/replies_page.h"
#include "pages/replies/replies_proxy_model.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/commands/answer_status.h"
#include "protocol/commands/edit_commands.h"

#include <memory>

namespace KSUI {

namespace {
// RepliesCommands is not a QObject and has no tr of its own, so the texts are looked up in the
// page's translation context.
QString tr(const char* text)
{
    return RepliesPage::tr(text);
}
} // namespace

RepliesCommands::RepliesCommands(RepliesProxyTableModel* proxy, PublicationRightPanel* panel, QWidget* page)
    : m_proxy(proxy), m_panel(panel), m_page(page)
{
}

// Shows the log of one execution in a modal dialog. If the request fails no dialog opens, and this
// method reports nothing.
void RepliesCommands::showActionLog(qint64 executionId)
{
    KS::CKsCommandViewActionLog log(executionId);
    if (log.exec(pageSession(), true, -1) && log.isOk()) {
        LogsViewDialog dialog(KS::logEntriesFromCommand(log), m_page);
        dialog.exec();
    }
}

// Works in two exchanges, prepare then execute, and waits for the execution to end. The button is
// disabled from the start to prevent a second run, so each later return has to enable it again.
void RepliesCommands::integrate(KS::CKsPublication* publication)
{
    if (!publication || !publication->model())
        return;
    m_panel->setIntegrateRepliesEnabled(false);
    QPointer<KS::CKsModel> model = publication->model();
    // Copied now because the publication may be gone after the pull, the dialog or the
    // preparation.
    const QDate statementDate = publication->statementDate;
    if (model->actions().size() == 0)
        pageVault()->pullActions(model, false);
    // Guarded: a refresh while the choice is open may delete the actions.
    QPointer<KS::CKsAction> action;
    const QList<KS::CKsAction*> integrations =
        model ? model->actions().actionsOfType(KS::IntCamp) : QList<KS::CKsAction*>();
    // Three integrations open the dialog, a single one runs without asking, and none leaves the
    // action null.
    if (integrations.size() >= 2) {
        SelectLaunchActionDialog dialog(integrations, m_page);
        if (dialog.exec() == QDialog::Accepted)
            action = dialog.selectedAction();
    } else if (integrations.size() == 1) {
        action = integrations.first();
    }
    // qobject_cast gives null for null, so a cancelled dialog, a model without integrations and an
    // action deleted meanwhile all end in the test below.
    auto* integration = qobject_cast<KS::CKsActionIntCamp*>(action.data());
    if (!integration) {
        m_panel->setIntegrateRepliesEnabled(true);
        return;
    }
    const std::vector<KS::ReplyEntity> entities = m_proxy->checkedEntities();
    KS::CKsCommandPrepareAction prepare(integration);
    // The guarded pointer is tested after the request: integration is a raw pointer to the same
    // object, and is dangling if action has become null.
    if (!prepare.exec(pageSession(), false, -1) || !prepare.isOk() || !action) {
        pageErrors().reportWarnings(tr("Integration preparation failed"), m_page);
        m_panel->setIntegrateRepliesEnabled(true);
        return;
    }
    integration->resetPrepared();
    integration->readPrepareResponse(prepare.responseText());
    integration->setStatementDate(statementDate);
    for (const KS::ReplyEntity& entity : entities) {
        for (const KS::ReplyRecord& record : entity.records) {
            // Records that already have an answer are left out. With answer ids 0, 42 and -1, the
            // questionnaire ids of the first and third records are sent.
            if (record.answerId <= 0)
                integration->entityIds.push_back(record.questionnaireId);
        }
    }
    KS::CKsCommandExecuteAction execute(integration);
    if (!execute.exec(pageSession(), false, -1) || !execute.isOk()) {
        pageErrors().reportErrors(tr("Integration failed"), m_page);
    } else {
        KS::ActionResult result;
        // When the wait returns false, result is not read and nothing more is reported here.
        if (waitForExecution(execute.executionId(), tr("Integration"), m_page, &result)) {
            if (result.status == KS::ActionSucceeded) {
                pageErrors().showInformation(tr("Action execution"), tr("Action resulted in success"),
                                             m_page);
            } else if (result.status == KS::ActionEndedWithLog) {
                showActionLog(execute.executionId());
            } else {
                pageErrors().addMessage(result.message, 1, false);
                pageErrors().reportErrors(tr("Integration failed"), m_page);
            }
        }
    }
    m_panel->setIntegrateRepliesEnabled(true);
}

// Returns Nothing as long as no run has been prepared. From then on it returns Reload, even if the
// run did not start or ended in failure.
RepliesCommands::Then RepliesCommands::followUp(KS::CKsPublication* publication)
{
    QPointer<KS::CKsPublication> shown(publication);
    if (!shown || !shown->model())
        return Then::Nothing;
    const int count = m_proxy->checkedCount();
    if (count < 1) {
        pageErrors().reportWarning(tr("No entity selected"), tr("You must select at least one entity."),
                                   m_page);
        return Then::Nothing;
    }
    // The id and the keys are copied before the details are loaded and the dialog opens; a refresh
    // during either could change the rows or delete the publication.
    const KS::KsPublicationId id = shown->publicationId();
    QList<QStringList> entityKeys;
    for (const KS::ReplyEntity& entity : m_proxy->checkedEntities())
        entityKeys.append(entity.axisValues);
    // The model's messages come with its details, which no other page may have read yet.
    if (KS::DataVault* vault = pageVault())
        vault->loadModelDetails(shown->model());
    if (!shown || !shown->model())
        return Then::Nothing;
    MessageDialog dialog(m_page);
    // The message returned by the dialog is owned here; null ends the command with nothing sent.
    std::unique_ptr<KS::CKsMessage> message(dialog.followUp(shown->model(), count));
    if (!message)
        return Then::Nothing;
    const QString failure = tr("Error while sending follow-up message");
    // Takes the copied id rather than the publication, which therefore needs no further test after
    // the dialog.
    const PublicationCommands::FollowUpRun run = PublicationCommands::followUp(
        id, message.get(), dialog.attachQst(), entityKeys, false, failure, m_page);
    using PublicationCommands::FollowUpEnd;
    if (run.end == FollowUpEnd::NotPrepared)
        return Then::Nothing;
    if (run.end == FollowUpEnd::NotStarted) {
        pageErrors().reportErrors(failure, m_page);
    } else if (run.end == FollowUpEnd::Finished) {
        const int status = run.result.status;
        // A run that ended with a log counts as a success here, whereas integrate opens the log.
        if (status == KS::ActionSucceeded || status == KS::ActionPreviewed ||
            status == KS::ActionEndedWithLog) {
            pageErrors().showInformation(tr("Action execution"), tr("Action resulted in success"), m_page);
        } else {
            pageErrors().addMessage(run.result.message, 1, false);
            pageErrors().reportErrors(failure, m_page);
        }
    }
    return Then::Reload;
}

RepliesCommands::Then RepliesCommands::validate()
{
    const int count = m_proxy->checkedCount();
    if (count < 1) {
        pageErrors().reportWarning(tr("No entity selected"), tr("You must select at least one entity."),
                                   m_page);
        return Then::Nothing;
    }
    const std::vector<KS::ReplyEntity> answered = m_proxy->checkedEntitiesWithResponse();
    if (answered.empty()) {
        pageErrors().reportWarning(tr("No entity selected with responses"),
                                   tr("At least one entity with a response must be selected !"), m_page);
        return Then::Nothing;
    }
    // These point into answered, which must stay alive and unchanged until the ids have been
    // collected.
    std::vector<const KS::ReplyEntity*> toValidate;
    std::vector<const KS::ReplyEntity*> toInvalidate;
    for (const KS::ReplyEntity& entity : answered) {
        // The two lists overlap: an entity neither validated nor invalidated goes into both. With
        // 5 checked and 4 answered, of which 1 is validated and 1 invalidated, each list holds 3
        // and the dialog's last count is 1.
        if (entity.validationStatus != KS::ValidationValidated)
            toValidate.push_back(&entity);
        if (entity.validationStatus != KS::ValidationInvalidated)
            toInvalidate.push_back(&entity);
    }
    ValidationDialog dialog(count, int(toValidate.size()), int(toInvalidate.size()),
                            count - int(answered.size()), m_page);
    if (dialog.exec() != QDialog::Accepted)
        return Then::Nothing;
    const QString comment = dialog.getComment();
    const bool validate = dialog.isValidate();
    std::vector<qint64> ids;
    for (const KS::ReplyEntity* entity : validate ? toValidate : toInvalidate)
        ids.push_back(KS::latestReply(*entity).answerId);
    // The command is given the addresses of ids and comment, so both must live until exec has
    // returned.
    KS::CKsCommandManyValidationStatus command(validate ? KS::ValidationValidated : KS::ValidationInvalidated,
                                               &ids, &comment);
    if (!command.exec(pageSession(), false, -1) || !command.isOk()) {
        pageErrors().reportWarnings(tr("Error setting enitities validation status"), m_page);
        return Then::Nothing;
    }
    // Refresh rather than Reload: the list is read again without announcing a refresh of the page.
    return Then::Refresh;
}

RepliesCommands::Then RepliesCommands::clearValidations(KS::CKsPublication* publication)
{
    QPointer<KS::CKsPublication> shown(publication);
    if (!shown)
        return Then::Nothing;
    if (!askBeforeDestroying(m_page, tr("Are you sure about clearing all validations ?")))
        return Then::Nothing;
    // The confirmation runs an event loop, in which the publication may have been deleted.
    if (!shown)
        return Then::Nothing;
    KS::CKsCommandDeleteValidationsForCamp command(shown->modelId, shown->statementDate);
    if (!command.exec(pageSession(), false, -1) || !command.isOk()) {
        pageErrors().reportWarnings(tr("Error clearing validations"), m_page);
        return Then::Nothing;
    }
    return Then::Reload;
}

} // namespace KSUI
