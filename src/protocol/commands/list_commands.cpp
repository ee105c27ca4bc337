/*
 * Fills in the parameters of the two list requests that carry a statement date, and turns finished
 * commands into a user list or a password policy. The two readers share one pattern: a small
 * loader struct lends readCommandReply the loadFromXml method it calls, and passes the XML on to
 * the object's own read(). codeForPrivilege picks between two codes from the session manager's
 * current user.
 */
#include "protocol/commands/list_commands.h"

#include "protocol/command/reply_reader.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "protocol/user/password_policy.h"

namespace KS {

namespace {
QString isoMidnight(const QDate& date)
{
    return QDateTime(date, QTime(0, 0)).toString(Qt::ISODate);
}

struct UserListLoader
{
    CKsUserList* list;
    void loadFromXml(const CSAXElement& root) { list->read(root); }
};

struct PolicyLoader
{
    CKsPasswordPolicy* policy;
    void loadFromXml(const CSAXElement& root) { policy->read(root); }
};
} // namespace

CKsCommandListReponse::CKsCommandListReponse(qint64 modelId, const QDate& statementDate, bool option)
    : m_modelId(modelId), m_statementDate(statementDate), m_option(option)
{
}

void CKsCommandListReponse::prepareParams()
{
    clearParams();
    addParam(m_modelId);
    // An invalid date still takes its place as an empty field, so the fields after it keep their
    // positions. A valid one goes as midnight, such as "2024-03-05T00:00:00".
    addParam(m_statementDate.isValid() ? isoMidnight(m_statementDate) : QString());
    addFlag(m_option);
    addParam(QStringLiteral("0"));
    addParam(QStringLiteral("0"));
}

CKsCommandListSentRestitutions::CKsCommandListSentRestitutions(qint64 modelId, const QDate& statementDate)
    : m_modelId(modelId), m_statementDate(statementDate, QTime(0, 0))
{
}

void CKsCommandListSentRestitutions::prepareParams()
{
    clearParams();
    addParam(m_modelId);
    addParam(m_statementDate.toString(Qt::ISODate));
}

CKsUserList userListFromCommand(const CKsCommand& command)
{
    CKsUserList list;
    // The loader only borrows the address of the local list, which therefore has to outlive the
    // read.
    UserListLoader loader{&list};
    readCommandReply(command, &loader, 1);
    return list;
}

CKsPasswordPolicy passwordPolicyFromCommand(const CKsCommand& command)
{
    CKsPasswordPolicy policy;
    PolicyLoader loader{&policy};
    readCommandReply(command, &loader, 1);
    return policy;
}

int codeForPrivilege(int replierCode, int developerCode)
{
    const CKsUser* user = CSessionManager::instance()->currentUser();
    if (user && user->privilege() < PrivilegeDeveloper)
        return replierCode;
    return developerCode;
}

} // namespace KS
