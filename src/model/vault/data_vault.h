#pragma once

#include "model/database/table.h"
#include "model/database/view_table_data.h"
#include "model/group/groups.h"
#include "model/message/ks_message.h"
#include "model/notification/notification.h"
#include "model/object/ks_objects_map.h"
#include "model/project/ks_project.h"
#include "model/vault/pulled_list.h"
#include "protocol/user/ks_user.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;

namespace KS {

class CKsAction;
class CKsCommand;
class CKsSession;
class CKsTrigger;

// The client's cache of the server lists the manager pages share; one per login.
class DataVault : public QObject
{
    Q_OBJECT
public:
    // Sends nothing; lists fill on demand.
    DataVault(CKsSession* session, QNetworkAccessManager* manager);
    ~DataVault() override;

    // Checks with the server that the session is alive. When it is not, `unreadText`, when
    // given, gets what a list not read shows in its place (see pullFailed).
    bool hasSession(QString* unreadText = nullptr) const;
    // The logon the cache reads for: it sends nothing for another one.
    quint64 logon() const { return m_logon; }

    // ok, when given, is false when a pull was due and failed.
    CKsUserList& users(bool force, bool* ok = nullptr);
    CKsGroupList& groups(bool force, bool* ok = nullptr);
    TableList& dbTables(bool force);
    // Empty when it could not be read; ok, when given, tells which.
    CKsModelGroupMapping userRights(qint64 userId, bool* ok = nullptr);
    ViewTableData tableData(const QString& tableName, int lineCount);
    // Starts a background project pull on an empty map: a first call returns null.
    CKsProject* projectById(qint64 id);

    void pullProjects();
    void pullMessages();
    void pullNotifications();
    void pullProjectModels(CKsProject* project, bool pullModels);
    void pullModels(CKsProject* project, bool force);
    void pullActions(CKsModel* model, bool force);
    void pullModelActions(CKsModel* model, bool flag);
    void pullModelTriggers(CKsModel* model, bool flag);
    void pullPublications(CKsModel* model, bool force);
    void pullModelPublications(CKsModel* model, bool flag);
    void pullModelDetails(CKsModel* model, bool first, bool second);
    // Reads the model's details (its messages among them) once, before returning.
    void loadModelDetails(CKsModel* model);

    bool refreshAction(CKsAction* action);
    bool refreshTrigger(CKsTrigger* trigger);
    bool refreshDbModelAndMetadata(CKsAction* action);

    bool saveUsers(const CKsUserList& users);
    bool saveUserRights(qint64 userId, const CKsModelGroupMapping& mapping);
    // The cache takes the list only when the server accepted it.
    bool saveGroups(const CKsGroupList& groups);
    void addGroup(const QString& name, int privilege);
    // Throws std::out_of_range for an index outside the groups.
    void setGroup(int index, const CKsGroup& group);
    // Removed here only when the server accepted the deletion; a group not yet
    // saved (id 0) sends nothing and gives true.
    bool deleteGroup(const CKsGroup& group);
    void deleteNotification(CKsNotification* notification);

    // Commands sent and not yet ended; a page may show a spinner while above 0.
    int pendingCommands() const { return m_inFlight.size(); }
    // Whether a pull of this list for this project or model is on its way.
    bool pulling(PulledList list, const QObject* parent) const;

    CKsObjectsMap<CKsProject>& projects() { return m_projects; }
    CKsMessageMap& messages() { return m_messages; }
    CKsObjectsMap<CKsNotification>& notifications() { return m_notifications; }

signals:
    void projectListUpdated();
    void notificationListUpdated();
    // A pull ended with nothing read, so its update signal will not come: no
    // answer (the line failed or dropped, the call was refused before sending),
    // or an error reply. parent is the project or model it was for, null
    // for the cache's own lists; never a deleted one (nobody waits on those).
    // unreadText is what a list not read shows in its place: that the server
    // cannot be reached when it was not, else nothing, the box of the refusal
    // or of the session's end telling why.
    void pullFailed(KS::PulledList list, QObject* parent, const QString& unreadText);

public slots:
    void onHttpResponseReceived(bool netError);

private:
    struct InFlight
    {
        QPointer<QObject> parent; // the project or model whose map the reply fills
        bool hasParent = false;
    };

    bool loggedIn() const;
    // Takes ownership of the command; waiting pulls return after the reply was handled.
    void send(CKsCommand* command, QObject* parent, bool waiting);
    // False when the reply brought nothing that its listeners are told of.
    bool handle(CKsCommand* command);
    void release(CKsCommand* command);
    // Releases a call whose answer was not read and tells who waits on it.
    void releaseUnread(CKsCommand* command);

    CKsSession* m_session;
    quint64 m_logon = 0;
    CKsGroupList m_groups;
    CKsUserList m_users;
    TableList m_tables;
    CKsObjectsMap<CKsProject> m_projects;
    CKsMessageMap m_messages;
    CKsObjectsMap<CKsNotification> m_notifications;
    QNetworkAccessManager* m_manager;
    QHash<CKsCommand*, InFlight> m_inFlight;
};

// The vault of the current login; throws std::runtime_error("Logout during
// refresh.") when there is none.
DataVault& dataVault();
bool hasDataVault();
// The vault of the current login, or null when there is none.
DataVault* currentDataVault();
// Built by the application after a login (replacing any previous vault) and
// destroyed at logout.
DataVault* createDataVault(CKsSession* session, QNetworkAccessManager* manager);
void destroyDataVault();

} // namespace KS
