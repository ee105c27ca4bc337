// The replies page's commands on the checked entities and on its publication.
#include "pages/replies/replies_page.h"

#include "actions/pickers/select_action_dialog.h"
#include "actions/wait/wait_for_execution.h"
#include "admin/messages/message_dialog.h"
#include "admin/variables/variable_menus.h"
#include "app/dialogs/message_dialogs.h"
#include "core/error/error_manager.h"
#include "core/ui/message_box.h"
#include "model/action/followup_actions.h"
#include "model/action/integration_actions.h"
#include "model/action/kernel_actions.h"
#include "model/commands/action_commands.h"
#include "model/commands/model_view_commands.h"
#include "model/message/ks_message.h"
#include "model/model/ks_model.h"
#include "model/vault/data_vault.h"
#include "pages/page_common.h"
#include "pages/publications/publication_commands.h"
#include "pages/publications/publication_right_panel.h"
#include "pages/replies/replies_proxy_model.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/commands/edit_commands.h"
#include "protocol/commands/file_commands.h"

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace KSUI {

void RepliesPage::showActionLog(qint64 executionId)
{
    KS::CKsCommandViewActionLog log(executionId);
    if (log.exec(pageSession(), true, -1) && log.isOk()) {
        LogsViewDialog dialog(KS::logEntriesFromCommand(log), this);
        dialog.exec();
    }
}

void RepliesPage::onIntegrateReplies()
{
    if (!m_publication || !m_publication->model())
        return;
    m_panel->setIntegrateRepliesEnabled(false);
    QPointer<KS::CKsModel> model = m_publication->model();
    const QDate statementDate = m_publication->statementDate;
    if (model->actions().size() == 0)
        pageVault()->pullActions(model, false);
    // Guarded: a refresh while the choice is open may delete the actions.
    QPointer<KS::CKsAction> action;
    const QList<KS::CKsAction*> integrations =
        model ? model->actions().actionsOfType(1) : QList<KS::CKsAction*>();
    if (integrations.size() >= 2) {
        SelectLaunchActionDialog dialog(integrations, this);
        if (dialog.exec() == QDialog::Accepted)
            action = dialog.selectedAction();
    } else if (integrations.size() == 1) {
        action = integrations.first();
    }
    auto* integration = qobject_cast<KS::CKsActionIntCamp*>(action.data());
    if (!integration) {
        m_panel->setIntegrateRepliesEnabled(true);
        return;
    }
    const std::vector<KS::ReplyEntity> entities = m_proxy->checkedEntities();
    KS::CKsCommandPrepareAction prepare(integration);
    if (!prepare.exec(pageSession(), false, -1) || !prepare.isOk() || !action) {
        pageErrors().reportWarnings(tr("Integration preparation failed"), this);
        m_panel->setIntegrateRepliesEnabled(true);
        return;
    }
    integration->resetPrepared();
    integration->readPrepareResponse(prepare.responseText());
    integration->setStatementDate(statementDate);
    for (const KS::ReplyEntity& entity : entities) {
        for (const KS::ReplyRecord& record : entity.records) {
            if (record.answerId <= 0)
                integration->entityIds.push_back(record.questionnaireId);
        }
    }
    KS::CKsCommandExecuteAction execute(integration);
    if (!execute.exec(pageSession(), false, -1) || !execute.isOk()) {
        pageErrors().reportErrors(tr("Integration failed"), this);
    } else {
        KS::ActionResult result;
        if (waitForExecution(execute.executionId(), tr("Integration"), this, &result)) {
            if (result.status == 2) {
                pageErrors().showInformation(tr("Action execution"), tr("Action resulted in success"), this);
            } else if (result.status == 5) {
                showActionLog(execute.executionId());
            } else {
                pageErrors().addMessage(result.message, 1, false);
                pageErrors().reportErrors(tr("Integration failed"), this);
            }
        }
    }
    m_panel->setIntegrateRepliesEnabled(true);
}

void RepliesPage::onFollowUp()
{
    if (!m_publication || !m_publication->model())
        return;
    const int count = m_proxy->checkedCount();
    if (count < 1) {
        pageErrors().reportWarning(tr("No entity selected"), tr("You must select at least one entity."),
                                   this);
        return;
    }
    const KS::KsPublicationId id = m_publication->publicationId();
    const std::vector<KS::ReplyEntity> entities = m_proxy->checkedEntities();
    // The model's messages come with its details, which no other page may have read yet.
    if (KS::DataVault* vault = pageVault())
        vault->loadModelDetails(m_publication->model());
    if (!m_publication || !m_publication->model())
        return;
    MessageDialog dialog(this);
    std::unique_ptr<KS::CKsMessage> message(dialog.followUp(m_publication->model(), count));
    if (!message)
        return;
    const bool attachQst = dialog.attachQst();
    const QString failure = tr("Error while sending follow-up message");

    KS::CKsCommandGetFirstAction first(id.modelId, 3);
    const bool found = first.exec(pageSession(), false, -1) && first.isOk();
    std::shared_ptr<KS::CKsAction> action = found ? first.actionFromResponse() : nullptr;
    auto* followUp = action && action->id() > 0 ? dynamic_cast<KS::CKsActionRelance*>(action.get()) : nullptr;
    if (!followUp) {
        if (found)
            pageErrors().addMessage(tr("The model has no follow-up action."), 1, false);
        pageErrors().reportWarnings(failure, this);
        return;
    }
    followUp->setStatementDate(id.statementDate);
    KS::CKsCommandPrepareAction prepare(followUp);
    if (!prepare.exec(pageSession(), false, -1) || !prepare.isOk()) {
        pageErrors().reportWarnings(failure, this);
        return;
    }
    followUp->readPrepareResponse(prepare.responseText());
    followUp->setStatementDate(id.statementDate);
    followUp->setSelectedMessage(message.get());
    followUp->autoSelect = false;
    followUp->relanceConfig()->AttachQst = attachQst;
    for (KS::FollowUpValueSet& row : followUp->followUpRows) {
        for (const KS::ReplyEntity& entity : entities) {
            if (KS::matchesKeys(row, entity.axisValues, false)) {
                row.selected = true;
                break;
            }
        }
    }

    KS::CKsCommandExecuteAction execute(followUp);
    if (!execute.exec(pageSession(), false, -1) || !execute.isOk()) {
        pageErrors().reportErrors(failure, this);
    } else {
        KS::ActionResult result;
        if (waitForExecution(execute.executionId(), followUp->name(), this, &result)) {
            if (result.status == 2 || result.status == 4 || result.status == 5) {
                pageErrors().showInformation(tr("Action execution"), tr("Action resulted in success"), this);
            } else {
                pageErrors().addMessage(result.message, 1, false);
                pageErrors().reportErrors(failure, this);
            }
        }
    }
    // The message goes with this handler: the action must not keep it.
    followUp->setSelectedMessage(nullptr);
    followUp->resetPrepared();
    reloadNow();
}

void RepliesPage::onValidate()
{
    const int count = m_proxy->checkedCount();
    if (count < 1) {
        pageErrors().reportWarning(tr("No entity selected"), tr("You must select at least one entity."),
                                   this);
        return;
    }
    const std::vector<KS::ReplyEntity> answered = m_proxy->checkedEntitiesWithResponse();
    if (answered.empty()) {
        pageErrors().reportWarning(tr("No entity selected with responses"),
                                   tr("At least one entity with a response must be selected !"), this);
        return;
    }
    std::vector<const KS::ReplyEntity*> toValidate;
    std::vector<const KS::ReplyEntity*> toInvalidate;
    for (const KS::ReplyEntity& entity : answered) {
        if (entity.validationStatus != 1)
            toValidate.push_back(&entity);
        if (entity.validationStatus != 2)
            toInvalidate.push_back(&entity);
    }
    ValidationDialog dialog(count, int(toValidate.size()), int(toInvalidate.size()),
                            count - int(answered.size()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString comment = dialog.getComment();
    const bool validate = dialog.isValidate();
    std::vector<qint64> ids;
    for (const KS::ReplyEntity* entity : validate ? toValidate : toInvalidate)
        ids.push_back(KS::latestReply(*entity).answerId);
    KS::CKsCommandManyValidationStatus command(validate ? 1 : 2, &ids, &comment);
    if (!command.exec(pageSession(), false, -1) || !command.isOk()) {
        pageErrors().reportWarnings(tr("Error setting enitities validation status"), this);
        return;
    }
    refresh(true);
}

void RepliesPage::onClearValidations()
{
    if (!m_publication)
        return;
    if (!askYesNo(this, tr("Are you sure about clearing all validations ?")))
        return;
    if (!m_publication)
        return;
    KS::CKsCommandDeleteValidationsForCamp command(m_publication->modelId, m_publication->statementDate);
    if (!command.exec(pageSession(), false, -1) || !command.isOk()) {
        pageErrors().reportWarnings(tr("Error clearing validations"), this);
        return;
    }
    reloadNow();
}

namespace {
QMessageBox::ButtonRole ask(QWidget* parent, const QString& title, const QString& text, bool withCancel)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(RepliesPage::tr("Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(RepliesPage::tr("No"), QMessageBox::NoRole);
    QPushButton* cancel =
        withCancel ? box.addButton(RepliesPage::tr("Cancel"), QMessageBox::RejectRole) : nullptr;
    // Every question here leads to something that cannot be undone: Return must not confirm it.
    box.setDefaultButton(no);
    box.exec();
    if (box.clickedButton() == yes)
        return QMessageBox::YesRole;
    if (box.clickedButton() == no || !cancel)
        return QMessageBox::NoRole;
    return QMessageBox::RejectRole;
}
} // namespace

void RepliesPage::executeCampaignStatusChange(bool checked)
{
    if (!m_publication)
        return;
    const KS::KsPublicationId id = m_publication->publicationId();
    const bool restitution = m_publication->restitution;
    QPointer<KS::CKsModel> model = m_publication->model();
    using PublicationCommands::State;
    State state;
    if (checked) {
        if (ask(this, tr("Publication reopening"), tr("Are you sure about reopening the publication ?"),
                false) != QMessageBox::YesRole) {
            m_panel->setCampaignOpened(false);
            return;
        }
        state = PublicationCommands::reopen(id, restitution, this);
    } else {
        if (ask(this, tr("Publication closing"), tr("Are you sure about closing the publication ?"), false) !=
            QMessageBox::YesRole) {
            m_panel->setCampaignOpened(true);
            return;
        }
        state = PublicationCommands::close(model, id, restitution, this, true);
        if (state == State::Closed) {
            reloadNow();
            return;
        }
    }
    if (state == State::Unknown) {
        // What the server keeps is known only after a reload.
        reloadNow();
        return;
    }
    m_panel->setCampaignOpened(state == State::Opened);
}

void RepliesPage::executeDelete()
{
    if (!m_publication)
        return;
    const KS::KsPublicationId id = m_publication->publicationId();
    const bool restitution = m_publication->restitution;
    if (ask(this, tr("Delete publication"), tr("Are your sure about deleting this publication ?"), false) !=
        QMessageBox::YesRole)
        return;
    const QMessageBox::ButtonRole history =
        ask(this, tr("Delete history"), tr("Do you want to delete the publication's history ?"), true);
    if (history == QMessageBox::RejectRole)
        return;
    if (PublicationCommands::remove(id, history == QMessageBox::YesRole, restitution, this))
        emit shouldGoToPrevious();
}

void RepliesPage::showMenu(QMenu* menu, QPoint globalPos, std::function<void(QString)> slot)
{
    if (!menu)
        return;
    const WidgetUtils::InsertCallback insert = [slot](const QString& token) {
        if (slot)
            slot(token);
    };
    WidgetUtils::addSystemVariablesMenu(menu, insert, -1);
    WidgetUtils::addAnswerVariablesMenu(menu, 5, insert);
    if (m_publication && m_publication->model()) {
        WidgetUtils::addRootColumnsMenu(menu, m_publication->model(), insert);
        if (KS::CKsActionLaunchCampaign* launch = m_publication->launchAction())
            WidgetUtils::addKernelColumnsMenu(menu, m_publication->model(), launch->launchConfig(), insert);
    }
    menu->exec(globalPos);
    menu->deleteLater();
}

} // namespace KSUI
