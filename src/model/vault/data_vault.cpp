/*
 * Caches the server's data for one logon and runs the commands that fill or change it. List and
 * model pulls go through send(), which records them in m_inFlight; the reply arrives in
 * onHttpResponseReceived(), handle() files it, and a pull that brought nothing ends in pullFailed.
 * The other reads, refreshes and saves run a command on the stack with exec() and use its result
 * directly. Server calls are refused once the session no longer carries the logon serial taken at
 * construction. One vault at a time sits in the slot at the end, which the free functions create,
 * hand out and destroy.
 */
#include "model/vault/data_vault.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/commands/action_commands.h"
#include "model/commands/get_list_command.h"
#include "model/commands/model_edit_commands.h"
#include "model/commands/model_view_commands.h"
#include "protocol/command/error_queue.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/commands/edit_commands.h"
#include "protocol/commands/file_commands.h"
#include "protocol/commands/list_commands.h"
#include "protocol/session/ks_session.h"
#include "protocol/session/session_manager.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace KS {

// A null session is allowed: the serial is then 0 and loggedIn() stays false.
DataVault::DataVault(CKsSession* session, QNetworkAccessManager* manager)
    : QObject(nullptr), m_session(session), m_logon(session ? session->logonSerial : 0), m_manager(manager)
{
    m_messages.setAppendMode(true);
}

DataVault::~DataVault()
{
    // Commands still in flight are deleted when they end; their replies go nowhere.
    for (auto it = m_inFlight.constBegin(); it != m_inFlight.constEnd(); ++it) {
        CKsCommand* command = it.key();
        // Cut off first, so that nothing the command emits from here on reaches a vault that is
        // being destroyed.
        disconnect(command, nullptr, this, nullptr);
        command->abandon();
        // The command is its own receiver here, so its deletion no longer depends on the vault.
        // The connection must come after the disconnect and abandon() above.
        connect(command, &CKsCommand::cmdResponseReceived, command, &QObject::deleteLater);
    }
    m_inFlight.clear();
    // Raised around exactly these three clears, so that code they run can tell the teardown from
    // an ordinary removal.
    cacheTearingDown = true;
    m_projects.clear();
    m_messages.clear();
    m_notifications.clear();
    cacheTearingDown = false;
}

// A purely local test, without asking the server. A vault built at serial 3 answers false as soon
// as the record holds serial 4, even if the token is filled.
bool DataVault::loggedIn() const
{
    // The session record the cache follows may already hold a later logon's session.
    return m_session && !m_session->token.isEmpty() && m_session->logonSerial == m_logon;
}

bool DataVault::hasSession(QString* unreadText) const
{
    // Cleared before the first return, so the caller never sees text from an earlier check. It is
    // filled only when the unreachable server is to be explained.
    if (unreadText)
        unreadText->clear();
    if (!loggedIn())
        return false;
    // The check's errors wait for its end (over TCP they would ask for a box as
    // they are queued), so that its failure comes in one box, after the check.
    ErrorHold hold;
    if (CKsCommand::checkSession()) {
        hold.pass();
        return true;
    }
    hold.passDeferred();
    // The page asking stops its refresh here: the user learns why, once for
    // every page that stops with it.
    if (explainUnreachableServer(m_session->instance.name)) {
        if (unreadText)
            *unreadText = unreachableServerText(m_session->instance.name);
        if (ErrorManager* errors = AppContext::errorManager())
            errors->notifyLater();
    }
    return false;
}

// Takes ownership of the command in every case. Without a logon the command is deleted unsent and
// pullFailed is not emitted. With waiting set, the call returns after the reply has been handled,
// and the parent may have been deleted by then.
void DataVault::send(CKsCommand* command, QObject* parent, bool waiting)
{
    std::unique_ptr<CKsCommand> owned(command);
    if (!loggedIn())
        return;
    InFlight entry;
    entry.parent = parent;
    // A null parent pointer alone is ambiguous: it may mean that none was given or that it was
    // deleted since. This flag tells the two apart when the reply comes.
    entry.hasParent = parent != nullptr;
    // Entry and connection must exist before the start, because the command can end inside
    // execWith() or execAsync(), and the handler ignores commands it does not find here.
    m_inFlight.insert(command, entry);
    // Direct, so that the reply is already filed when a waiting call returns.
    connect(command, &CKsCommand::cmdResponseReceived, this, &DataVault::onHttpResponseReceived,
            Qt::DirectConnection);
    // From here on release() disposes of the command. If the unique_ptr still held it, a command
    // released by the handler would be deleted twice.
    owned.release();
    // The command may have been released by the time this returns, so the test that follows looks
    // up the pointer in the map before anything uses the command.
    const bool started = waiting ? command->execWith(m_manager, *m_session, true, -1)
                                 : command->execAsync(m_manager, *m_session, true, -1);
    // A call that never announced its end (refused before sending) is released
    // here; so is a waiting call whose reply did not reach the handler.
    if ((waiting || !started) && m_inFlight.contains(command))
        releaseUnread(command);
}

// Taking the command out of the map also marks it as done: send() and the handler both skip a
// command that is no longer listed.
void DataVault::release(CKsCommand* command)
{
    m_inFlight.remove(command);
    disconnect(command, nullptr, this, nullptr);
    // The transport may still be on the stack of this command.
    command->deleteLater();
}

void DataVault::onHttpResponseReceived(bool netError)
{
    auto* command = qobject_cast<CKsCommand*>(sender());
    if (!command || !m_inFlight.contains(command))
        return;
    // A copy, because release() removes the entry from the map.
    const InFlight entry = m_inFlight.value(command);
    // A reply whose project or model was deleted meanwhile is dropped.
    if (entry.hasParent && !entry.parent) {
        release(command);
        return;
    }
    // Reached only with a living parent or none at all, which matters because handle() writes into
    // lists the parent owns.
    if (netError || !handle(command)) {
        releaseUnread(command);
        return;
    }
    release(command);
}

namespace {
// Sorts command codes into the kinds of list that pulling() and pullFailed speak of. Several codes
// can mean one list: 1122 and 1126 both give Models. A code not named here counts as Other.
PulledList pulledList(int code)
{
    switch (code) {
    case 1115:
    case 1125:
        return PulledList::Projects;
    case 1108:
        return PulledList::Notifications;
    case 1050:
        return PulledList::Messages;
    case 1122:
    case 1126:
        return PulledList::Models;
    case 1124:
    case 1127:
        return PulledList::Publications;
    case 1123:
        return PulledList::Actions;
    case 1150:
        return PulledList::Triggers;
    case 1097:
        return PulledList::ModelDetails;
    default:
        return PulledList::Other;
    }
}
} // namespace

// Matches kind and parent together: actions in flight for one model do not count for another.
// Projects, messages and notifications are sent without a parent, so ask for them with null.
bool DataVault::pulling(PulledList list, const QObject* parent) const
{
    for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it) {
        if (it.value().parent.data() == parent && pulledList(it.key()->code()) == list)
            return true;
    }
    return false;
}

void DataVault::releaseUnread(CKsCommand* command)
{
    // Entry, kind and text are all taken before the release, which drops the entry and schedules
    // the command for deletion.
    const InFlight entry = m_inFlight.value(command);
    const PulledList list = pulledList(command->code());
    // Only a call that met no answer says the server cannot be reached: a refusal and the
    // end of the session have their boxes, and the server answered them.
    const QString unreadText =
        command->networkError() ? unreachableServerText(m_session->instance.name) : QString();
    release(command);
    // Told after the release: a listener may pull again at once.
    if (!entry.hasParent || entry.parent)
        emit pullFailed(list, entry.parent.data(), unreadText);
}

// False means that nothing was read, and the caller then reports the pull as failed. A command
// that is neither a model view nor a list counts as handled.
bool DataVault::handle(CKsCommand* command)
{
    const int code = command->code();
    if (code == 1097) {
        auto* view = qobject_cast<KsCommandViewModelNoRights*>(command);
        // A refused view updates nothing, and says so to nobody.
        if (!view || !view->isOk())
            return false;
        view->updateModel();
        return true;
    }
    auto* list = qobject_cast<CKsCommandGetListBase*>(command);
    if (!list)
        return true;
    // A refused pull read nothing: the cached list stays as it was, and is not said to be empty.
    if (!list->isOk())
        return false;
    // Fills the list given to the command when it was made. The cases below only link the new
    // objects to their parent or tell listeners; a code without a case, such as 1050, is done
    // after this step.
    list->readIntoTarget();
    CKsObject* parent = list->parentObject();
    switch (code) {
    case 1108:
        emit notificationListUpdated();
        break;
    case 1115:
    case 1125:
        emit projectListUpdated();
        break;
    case 1122:
    case 1126:
        if (auto* project = dynamic_cast<CKsProject*>(parent)) {
            // Adopted before the signal, so that listeners find the models already linked. The
            // flag is the one pullProjectModels() set on the command.
            project->adoptModels();
            emit project->modelListUpdated(command->callerFlag());
        }
        break;
    case 1123:
        if (auto* model = dynamic_cast<CKsModel*>(parent))
            model->adoptActions();
        break;
    case 1124:
    case 1127:
        if (auto* model = dynamic_cast<CKsModel*>(parent))
            model->rebuildPublicationLists();
        break;
    case 1150:
        if (auto* model = dynamic_cast<CKsModel*>(parent))
            model->adoptTriggers();
        break;
    default:
        break;
    }
    return true;
}

// Returns the cached list in any case; ok tells whether it can be relied on. With a filled cache
// and no force nothing is sent, and ok is true while logged in. After a failed read the old list
// stays and ok is false.
CKsUserList& DataVault::users(bool force, bool* ok)
{
    bool read = loggedIn();
    if (read && (force || m_users.users.isEmpty())) {
        CKsCommandUserList command;
        read = command.exec(*m_session, true, -1) && command.isOk();
        if (read)
            m_users = userListFromCommand(command);
    }
    if (ok)
        *ok = read;
    return m_users;
}

// Works as users() does. Groups added with addGroup() live in the same list: they keep it from
// counting as empty, and a forced read that succeeds replaces them.
CKsGroupList& DataVault::groups(bool force, bool* ok)
{
    bool read = loggedIn();
    if (read && (force || m_groups.groups.empty())) {
        CKsCommandGroupList command;
        read = command.exec(*m_session, true, -1) && command.isOk();
        if (read)
            m_groups = CKsGroupList(command);
    }
    if (ok)
        *ok = read;
    return m_groups;
}

TableList& DataVault::dbTables(bool force)
{
    if (loggedIn() && (force || m_tables.tables.empty())) {
        CKsCommandGetDbTableList command;
        if (command.exec(*m_session, true, -1) && command.isOk()) {
            // Parsed into a local list first, so an answer that cannot be read leaves the cached
            // tables whole.
            TableList read;
            if (command.tablesFromResponse(&read))
                m_tables = read;
        }
    }
    return m_tables;
}

// Not cached: each call asks the server. As ok starts out false, the early returns need not set
// it, and an empty mapping with ok true is a real answer. A user id of 0 or less is not asked
// about.
CKsModelGroupMapping DataVault::userRights(qint64 userId, bool* ok)
{
    if (ok)
        *ok = false;
    if (!loggedIn() || userId <= 0)
        return CKsModelGroupMapping();
    CKsCommandViewUserRights command(userId);
    if (!command.exec(*m_session, true, -1) || !command.isOk())
        return CKsModelGroupMapping();
    if (ok)
        *ok = true;
    return CKsModelGroupMapping(command);
}

// Asks the server on each call and keeps nothing. The command goes to the conversion whatever
// exec() returned.
ViewTableData DataVault::tableData(const QString& tableName, int lineCount)
{
    if (!loggedIn())
        return ViewTableData();
    KSCommandViewTableData command(tableName, lineCount);
    command.exec(*m_session, true, -1);
    return tableDataFromCommand(command);
}

// The pull does not wait, so with an empty cache this normally still returns null; ask again after
// projectListUpdated. An unknown id gives null too.
CKsProject* DataVault::projectById(qint64 id)
{
    if (m_projects.isEmpty())
        pullProjects();
    return m_projects.value(id);
}

void DataVault::pullProjects()
{
    send(new CKsCommandGetProjects(nullptr, &m_projects, true), nullptr, false);
}

void DataVault::pullMessages()
{
    // Unlike projects and notifications, messages are asked for only while none are cached.
    if (m_messages.isEmpty())
        send(new CKsCommandGetMessages(nullptr, &m_messages, true), nullptr, false);
}

void DataVault::pullNotifications()
{
    send(new CKsCommandGetNotifications(nullptr, &m_notifications, true), nullptr, false);
}

void DataVault::pullProjectModels(CKsProject* project, bool pullModels)
{
    if (!project)
        return;
    auto* command = new CKsCommandGetModels(project, &project->models(), false);
    // Not used by the pull itself: the flag travels with the command and comes out in
    // modelListUpdated.
    command->setCallerFlag(pullModels);
    send(command, project, false);
}

// Waits for the list and then for each model's details in turn: three models mean four calls.
// Without force, a project that already has models is left alone, details included. If the list
// call fails, the models already cached are still walked.
void DataVault::pullModels(CKsProject* project, bool force)
{
    if (!project || !loggedIn() || (!force && !project->models().isEmpty()))
        return;
    // The project can be deleted while send() waits, so it must not be touched again before this
    // is checked.
    QPointer<CKsProject> guard(project);
    send(new CKsCommandGetModels(project, &project->models(), false), project, true);
    if (!guard)
        return;
    // Models can go while a view waits: walk guarded copies of the list.
    QList<QPointer<CKsModel>> models;
    for (CKsModel* model : project->models().values())
        models << model;
    for (const QPointer<CKsModel>& model : qAsConst(models)) {
        if (!model)
            continue;
        emit model->aboutToBeUpdated();
        send(new KsCommandViewModelNoRights(model, true, false), model, true);
    }
}

// Waits for the reply. An empty list looks the same as one never read, so a model without actions
// is asked about at each call.
void DataVault::pullActions(CKsModel* model, bool force)
{
    if (model && (force || model->actions().isEmpty()))
        send(new CKsCommandGetActions(model, &model->actions(), false), model, true);
}

// Always asks, even if actions are cached, and returns without waiting; the list is filled later,
// when handle() gets the reply.
void DataVault::pullModelActions(CKsModel* model, bool flag)
{
    if (!model)
        return;
    auto* command = new CKsCommandGetActions(model, &model->actions(), false);
    command->setCallerFlag(flag);
    send(command, model, false);
}

void DataVault::pullModelTriggers(CKsModel* model, bool flag)
{
    if (!model)
        return;
    auto* command = new CKsCommandGetTriggers(model, &model->triggers(), false);
    command->setCallerFlag(flag);
    send(command, model, false);
}

// Asks if either of the two lists is empty, so a model with campaigns but no restitutions is
// pulled each time. The reply fills publications(), and handle() then calls
// rebuildPublicationLists().
void DataVault::pullPublications(CKsModel* model, bool force)
{
    if (model && (force || model->campaigns().isEmpty() || model->restitutions().isEmpty()))
        send(new CKsCommandGetPublications(model, &model->publications(), true), model, true);
}

void DataVault::pullModelPublications(CKsModel* model, bool flag)
{
    if (!model)
        return;
    auto* command = new CKsCommandGetPublications(model, &model->publications(), true);
    command->setCallerFlag(flag);
    send(command, model, false);
}

void DataVault::pullModelDetails(CKsModel* model, bool first, bool second)
{
    // send() tests the logon as well, but by then aboutToBeUpdated would have been emitted for an
    // update that never comes.
    if (!model || !loggedIn())
        return;
    emit model->aboutToBeUpdated();
    send(new KsCommandViewModelNoRights(model, first, second), model, false);
}

// Waits for the details and does nothing once the model says they are loaded; pullModelDetails()
// asks regardless and does not wait.
void DataVault::loadModelDetails(CKsModel* model)
{
    if (!model || model->detailsLoaded() || !loggedIn())
        return;
    emit model->aboutToBeUpdated();
    send(new KsCommandViewModelNoRights(model, true, false), model, true);
}

bool DataVault::refreshAction(CKsAction* action)
{
    if (!action || !loggedIn())
        return false;
    // A list answer during the command may delete the cached action.
    const QPointer<CKsAction> guard(action);
    CKsCommandViewAction command(action->id());
    if (!command.exec(*m_session, true, -1) || !command.isOk() || !guard)
        return false;
    command.fillAction(action);
    // The table cache takes over the tables that came with this action, so a later dbTables()
    // without force returns these if there are any.
    if (action->config())
        m_tables.tables = action->config()->metadata.clientTables;
    return true;
}

bool DataVault::refreshTrigger(CKsTrigger* trigger)
{
    if (!trigger || !loggedIn())
        return false;
    const QPointer<CKsTrigger> guard(trigger);
    CKsCommandViewTrigger command(trigger->id());
    if (!command.exec(*m_session, true, -1) || !command.isOk() || !guard)
        return false;
    command.fillFromResponse(trigger);
    return true;
}

bool DataVault::refreshDbModelAndMetadata(CKsAction* action)
{
    if (!action || !action->config() || !loggedIn())
        return false;
    const QPointer<CKsAction> guard(action);
    CKsCommandGetDbModelAndMetadata command(action->modelId());
    // The configuration is tested again because it may have gone while the command ran, even if
    // the action itself is still there.
    if (!command.exec(*m_session, true, -1) || !command.isOk() || !guard || !action->config())
        return false;
    command.metadataFromResponse(&action->config()->metadata);
    m_tables.tables = action->config()->metadata.clientTables;
    return true;
}

// Sends one command per user and stops at the first refusal. If the third of five is refused, the
// first two are already stored on the server while the cache keeps the old list; users(true) reads
// the actual state.
bool DataVault::saveUsers(const CKsUserList& users)
{
    if (!loggedIn())
        return false;
    for (const CKsUser& user : users.users) {
        CKsCommandEditUser command(user);
        // The dialog shows the refusal under its own title.
        if (!command.exec(*m_session, false, -1) || !command.isOk())
            return false;
    }
    m_users = users;
    return true;
}

// Rights are not cached, so there is nothing to update after a success.
bool DataVault::saveUserRights(qint64 userId, const CKsModelGroupMapping& mapping)
{
    if (!loggedIn())
        return false;
    CKsCommandEditUserRights command(userId, &mapping);
    // The dialog shows the refusal under its own title.
    return command.exec(*m_session, false, -1) && command.isOk();
}

bool DataVault::saveGroups(const CKsGroupList& groups)
{
    if (!loggedIn())
        return false;
    // The cache keeps the server's state: it takes the list only once accepted.
    CKsCommandEditGroups command(groups);
    // The dialog shows the refusal under its own title.
    if (!command.exec(*m_session, false, -1) || !command.isOk())
        return false;
    // The caller may pass groups() itself, after editing it through addGroup() or setGroup();
    // there is nothing to copy then.
    if (&groups != &m_groups)
        m_groups = groups;
    return true;
}

// Changes the cache only; the server learns of the group through saveGroups(). Id 0 marks it as
// not yet known there, which deleteGroup() relies on.
void DataVault::addGroup(const QString& name, int privilege)
{
    CKsGroup group(0);
    group.setName(name);
    group.privilege = privilege;
    m_groups.groups.push_back(group);
}

// Works by position and on the cache only. With three groups, 0 to 2 are valid and anything else
// throws.
void DataVault::setGroup(int index, const CKsGroup& group)
{
    if (index < 0 || std::size_t(index) >= m_groups.groups.size())
        throw std::out_of_range("DataVault::setGroup: no such group");
    m_groups.groups[std::size_t(index)] = group;
}

bool DataVault::deleteGroup(const CKsGroup& group)
{
    // A group the server never saw has nothing to delete there.
    if (group.id() <= 0)
        return true;
    if (!loggedIn())
        return false;
    CKsCommandDeleteGroup command(group);
    if (!command.exec(*m_session, true, -1) || !command.isOk())
        return false;
    auto& list = m_groups.groups;
    // Searched by id after the command has run, not by a position taken before it. The group
    // passed in may itself be an element of this list, so it is not read after the erase.
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const CKsGroup& g) { return g.id() == group.id(); });
    if (found != list.end())
        list.erase(found);
    return true;
}

void DataVault::deleteNotification(CKsNotification* notification)
{
    if (!notification || !loggedIn() || !m_notifications.contains(notification->id()))
        return;
    // Copied because the object may be gone once the command has run; the removal below needs only
    // the id.
    const KsId id = notification->id();
    CKsCommandDeleteNotification command(id);
    if (!command.exec(*m_session, true, -1) || !command.isOk())
        return;
    m_notifications.remove(id);
}

namespace {
// A function-local static, created at the first call, so it does not depend on the order in which
// files initialise their statics.
std::unique_ptr<DataVault>& vaultSlot()
{
    static std::unique_ptr<DataVault> vault;
    return vault;
}
} // namespace

// Throws when there is no vault, which ends a refresh that a logout has overtaken. Code that may
// run without one asks hasDataVault() or takes the pointer from currentDataVault(), which is then
// null.
DataVault& dataVault()
{
    if (!vaultSlot())
        throw std::runtime_error("Logout during refresh.");
    return *vaultSlot();
}

bool hasDataVault()
{
    return vaultSlot() != nullptr;
}

DataVault* currentDataVault()
{
    return vaultSlot().get();
}

DataVault* createDataVault(CKsSession* session, QNetworkAccessManager* manager)
{
    // The older cache goes only once the new one is in place.
    auto fresh = std::make_unique<DataVault>(session, manager);
    // After the swap the older vault is in the local pointer and dies on return. Whatever its
    // destructor runs already finds the new one through dataVault().
    vaultSlot().swap(fresh);
    return vaultSlot().get();
}

void destroyDataVault()
{
    // reset() empties the slot before it deletes, so code run by the destructor sees
    // hasDataVault() as false.
    vaultSlot().reset();
}

} // namespace KS
