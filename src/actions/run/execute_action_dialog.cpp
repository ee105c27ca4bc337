/*
 * Runs an action from preparation to final status, with a dialog in between where the action's
 * type has one. runAction prepares the action, createFor picks the dialog, the dialog stores the
 * input into the action on Ok, and executeAction starts the run, waits and hands the final status
 * to completeExecution. One LogonScope serves the whole path, so the commands share a session. The
 * action or the dialog may be deleted while runAction waits, so it holds both in QPointers and
 * tests them again before going on.
 */
#include "actions/run/execute_action_dialog.h"

#include "actions/partial/partialy_executed_dialog.h"
#include "actions/run/execute_kernel_dialogs.h"
#include "actions/run/execute_small_dialogs.h"
#include "actions/wait/wait_for_execution.h"
#include "app/dialogs/message_dialogs.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "core/ui/message_box.h"
#include "core/ui/override_cursor_guard.h"
#include "model/action/combined_actions.h"
#include "model/action/integration_actions.h"
#include "model/action/kernel_actions.h"
#include "model/commands/action_commands.h"
#include "model/commands/model_view_commands.h"
#include "protocol/session/session_manager.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace KSUI {

namespace {

KS::ErrorManager& errors()
{
    return *KS::AppContext::errorManager();
}

// What the user sees of a final status that failed; the client's own status
// (no answer, time-out) comes without a text and gets one here.
QString failureText(const KS::ActionResult& result)
{
    if (!result.message.isEmpty())
        return result.message;
    // Carries the status number, the one detail left when the result has no text.
    return ExecuteActionDialog::tr("The action ended without a final status from the server (status %1).")
        .arg(result.status);
}

// Reacts to the final status of an execution; runs on the GUI thread.
int completeExecution(KS::CKsAction* action, QWidget* parent,
                      const ExecuteActionDialog::PreviewCallback& preview, qint64 executionId,
                      const KS::ActionResult& r, const LogonScope& logon)
{
    const KS::CKsSession& session = logon.session();
    switch (r.status) {
    case KS::ActionSucceeded:
        return ExecuteActionDialog::Executed;
    case KS::ActionPreviewed: {
        auto* withKernel = qobject_cast<KS::CKsActionWithKernel*>(action);
        // Without a kernel action in preview mode there is no preview to fetch, and the run simply
        // counts as done.
        if (!withKernel || !withKernel->isPreview())
            return ExecuteActionDialog::Executed;
        // Its failure waits in the queue: the run reports it once, under its own title.
        KS::CKsCommandPreviewAction command(action, executionId);
        if (!command.exec(session, false, -1) || !command.isOk())
            return ExecuteActionDialog::Failed;
        // The response goes into the action before the callback gets that action, so the callback
        // can rely on it. An empty callback is skipped and the result is the same.
        action->readPreviewResponse(command.responseText());
        if (preview)
            preview(withKernel, executionId);
        return ExecuteActionDialog::Executed;
    }
    case KS::ActionEndedWithLog: {
        KS::CKsCommandViewActionLog command(executionId);
        if (!command.exec(session, false, -1) || !command.isOk())
            return ExecuteActionDialog::Failed;
        LogsViewDialog dialog(KS::logEntriesFromCommand(command), nullptr);
        dialog.exec();
        // The log has been shown by now, and this result keeps executeAction from adding an error
        // box. A log that cannot be fetched returns Failed above and is reported there.
        return ExecuteActionDialog::NothingToReport;
    }
    case KS::ActionWithWarnings:
        // The same status has two results: a combined action shows its own dialog and counts as
        // Failed, while another type gets a warning box and counts as Executed.
        if (action->type() == KS::Combined) {
            PartialyExecutedCombinedActionDialog dialog(r.message, action, nullptr);
            dialog.exec();
            return ExecuteActionDialog::Failed;
        }
        showWarningBox(parent, ExecuteActionDialog::tr(
                                   "Action has been partialy executed with the following warnings:\n") +
                                   r.message);
        return ExecuteActionDialog::Executed;
    default:
        // Only queues the text. The Failed that follows makes executeAction show the queue under
        // its own title, so no box is opened here.
        errors().addError(failureText(r), -1, KS::ErrorKindClient, false);
        return ExecuteActionDialog::Failed;
    }
}

} // namespace

ExecuteActionDialog::ExecuteActionDialog(KS::CKsAction* action, QWidget* parent)
    : QDialog(parent), m_action(action)
{
    setMinimumSize(KS::scaleFrom96Dpi(600), KS::scaleFrom96Dpi(400));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(tr("Execute Action : %1").arg(action ? action->name() : QString()));
    // A refresh that deletes the action closes the dialog before anything is
    // stored into it; the caller then reports that it was not run.
    if (action)
        connect(action, &KS::CKsAction::aboutToBeDeleted, this, &QDialog::reject);
}

// Calls createContentWidget, which derived dialogs replace. It therefore has to be called once the
// derived part is under construction; from the base constructor the call would reach just the
// empty version below.
void ExecuteActionDialog::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    QWidget* content = createContentWidget(this);
    // A hidden default button: Return in an input widget finds no visible
    // default and does not accept the dialog.
    auto* sink = new QPushButton(QString(), m_buttons);
    // The action role keeps this button from emitting accepted or rejected. Being the default
    // already, it also stops the button box from making Ok the default when shown.
    m_buttons->addButton(sink, QDialogButtonBox::ActionRole);
    sink->setAutoDefault(true);
    sink->setDefault(true);
    sink->hide();
    layout->addWidget(content);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ExecuteActionDialog::onAccepted);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QWidget* ExecuteActionDialog::createContentWidget(QWidget* parent)
{
    return new QWidget(parent);
}

bool ExecuteActionDialog::validateInput()
{
    return true;
}

QStringList ExecuteActionDialog::configurationProblems() const
{
    // Texts returned here stop the run before the dialog opens; those from configurationWarnings
    // are shown and the run goes on.
    return {};
}

QStringList ExecuteActionDialog::configurationWarnings() const
{
    return {};
}

void ExecuteActionDialog::onAccepted()
{
    if (validateInput()) {
        // Stored before accept(), because runAction goes on to execute the action as soon as
        // exec() returns. Refused input stores nothing and leaves the dialog open.
        storeToAction();
        accept();
        return;
    }
    errors().reportWarnings(tr("Invalid Configuration"), nullptr);
}

// Null has two meanings, told apart by refused. With refused false the type has no dialog and runs
// directly; with refused true the type has one, but the object is not of the matching class. An
// action of type IntCamp that fails the cast breaks out of the switch and is refused, so runAction
// does not run it.
ExecuteActionDialog* ExecuteActionDialog::createFor(KS::CKsAction* action, QWidget* parent, bool* refused)
{
    *refused = false;
    switch (action->type()) {
    case KS::IntCamp:
        if (auto* integration = qobject_cast<KS::CKsActionIntCamp*>(action))
            return new ExecuteIntegrationDialog(integration, parent);
        break;
    case KS::Combined:
        if (auto* combined = qobject_cast<KS::CKsActionCombined*>(action))
            return new ExecuteCombinedDialog(combined, parent);
        break;
    case KS::OpenCloseQst:
        if (auto* openClose = qobject_cast<KS::CKsActionOpenCloseQst*>(action))
            return new ExecuteOpenCloseQst(openClose, parent);
        break;
    case KS::LaunchCampaign:
        if (auto* launch = qobject_cast<KS::CKsActionLaunchCampaign*>(action))
            return new ExecuteActionWithKernelDialog(launch, parent);
        break;
    case KS::RestitutionQst:
        if (auto* restitution = qobject_cast<KS::CKsActionRestitutionQst*>(action))
            return new ExecuteActionWithKernelDialog(restitution, parent);
        break;
    case KS::LaunchRestitution:
        if (auto* launch = qobject_cast<KS::CKsActionLaunchRestitution*>(action))
            return new ExecuteActionWithKernelDialog(launch, parent);
        break;
    case KS::XLFrlSimple:
        if (auto* excel = qobject_cast<KS::CKsActionXLFrlSimple*>(action))
            return new ExecuteXLFrlSimpleDialog(excel, parent);
        break;
    default:
        return nullptr;
    }
    *refused = true;
    return nullptr;
}

int ExecuteActionDialog::runAction(KS::CKsAction* action, QWidget* parent, const PreviewCallback& preview)
{
    if (!action)
        return NothingToReport;
    // Optional, so that the wait cursor can be dropped early, before a box or dialog needs the
    // mouse. Without a dialog it stays until the run is over.
    std::optional<COverrideCursorGuard> waitCursor;
    waitCursor.emplace(Qt::WaitCursor);
    // A list answer during the preparation may delete the cached action.
    const QPointer<KS::CKsAction> guard(action);
    const LogonScope logon;
    KS::CKsCommandPrepareAction prepare(action);
    // The guard is tested last, after exec() has returned, since the answer handled there may have
    // deleted the action. Past this line the action is used directly.
    if (!prepare.exec(logon.session(), false, -1) || !prepare.isOk() || !guard) {
        waitCursor.reset();
        errors().reportWarnings(tr("Action preparation failed"), nullptr);
        return Failed;
    }
    action->readPrepareResponse(prepare.responseText());

    bool refused = false;
    // Guarded too: its parent may be a card that a list refresh deletes.
    const QPointer<ExecuteActionDialog> dialog = createFor(action, parent, &refused);
    if (refused)
        return NothingToReport;
    if (!dialog)
        return executeAction(action, parent, preview, logon);
    LogonDialogs::hold(dialog, logon);
    waitCursor.reset();
    // A kernel dialog without recipients could only refuse its Ok: the
    // problems are told at once, in one box, and nothing is run. What only
    // warns (no message to send) is told in that box too, or alone before the
    // dialog opens.
    const QStringList problems = dialog->configurationProblems();
    const QStringList warnings = dialog->configurationWarnings();
    for (const QString& text : problems + warnings)
        errors().addMessage(text, KS::ErrorKindClient, false);
    if (!problems.isEmpty()) {
        // The dialog was never shown, so it can be deleted at once rather than through
        // deleteLater.
        delete dialog;
        errors().reportWarnings(tr("Invalid Configuration"), nullptr);
        return Failed;
    }
    if (!warnings.isEmpty())
        errors().reportWarnings(tr("Invalid Configuration"), nullptr);
    // The warning box lets events through, so the dialog may have gone with its parent meanwhile.
    if (!dialog)
        return NothingToReport;
    // Tests the guard first: an action deleted during the warning box must not open its dialog.
    // The guard is read again below, as exec() gives the same chance for a deletion.
    const bool accepted = guard && dialog->exec() == QDialog::Accepted;
    if (!guard) {
        if (dialog)
            dialog->deleteLater();
        errors().reportWarning(tr("Action Execution Failed"),
                               tr("This action no longer exists on the server: it was not run."), nullptr);
        return Failed;
    }
    // Runs only after Ok, with the dialog still there and the logon unchanged. A cancel or a new
    // logon ends quietly, as neither is a failure of the action.
    const int result = accepted && dialog && logon.isCurrent() ? executeAction(action, parent, preview, logon)
                                                               : NothingToReport;
    if (dialog)
        dialog->deleteLater();
    return result;
}

int ExecuteActionDialog::executeAction(KS::CKsAction* action, QWidget* parent, const PreviewCallback& preview,
                                       const LogonScope& logon)
{
    if (!action)
        return NothingToReport;
    int result = Executed;
    KS::CKsCommandExecuteAction execute(action);
    if (!execute.exec(logon.session(), false, -1) || !execute.isOk()) {
        result = Failed;
    } else {
        // The server's id for this run; the wait, the preview and the log are all asked for by it.
        const qint64 executionId = execute.executionId();
        KS::ActionResult end;
        // The final status is read only when the wait returns true. Otherwise the run ends as
        // NothingToReport, without looking at it.
        result = waitForExecution(executionId, action->name(), nullptr, &end)
                     ? completeExecution(action, parent, preview, executionId, end, logon)
                     : NothingToReport;
    }
    // Shared exit for a refused start and a failed final status, so the queued errors appear in
    // one box.
    if (result == Failed)
        errors().reportErrors(tr("Action Execution Failed"), nullptr);
    action->resetPrepared();
    return result;
}

} // namespace KSUI
