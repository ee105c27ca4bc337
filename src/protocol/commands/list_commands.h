/*
 * Declares the list requests, each told apart by the number its code() returns. Most of them only
 * hand a parent id or an id to their base class; the replies and sent restitutions requests keep
 * their own values and write them in prepareParams. The free functions at the end read a command
 * that has already been run, or choose which code to run.
 */
#pragma once

#include "protocol/command/ks_command.h"

#include <QDate>
#include <QDateTime>

namespace KS {

// Forward declarations are enough to declare the readers below, but a caller that uses their
// results needs the full headers of both types.
class CKsUserList;
class CKsPasswordPolicy;

class CKsCommandUserList : public CKsCommandList
{
    Q_OBJECT
public:
    // Leaves the parent id as the base class sets it; the other constructor replaces it.
    CKsCommandUserList() = default;
    explicit CKsCommandUserList(qint64 parentId) { setParentId(parentId); }
    int code() const override { return 1060; }
};

class CKsCommandGroupList : public CKsCommandList
{
    Q_OBJECT
public:
    CKsCommandGroupList() = default;
    explicit CKsCommandGroupList(qint64 parentId) { setParentId(parentId); }
    int code() const override { return 1066; }
};

class CKsCommandListPolling : public CKsCommandList
{
    Q_OBJECT
public:
    CKsCommandListPolling() = default;
    explicit CKsCommandListPolling(qint64 parentId) { setParentId(parentId); }
    int code() const override { return 1077; }
};

// The replies of a publication.
class CKsCommandListReponse : public CKsCommand
{
    Q_OBJECT
public:
    CKsCommandListReponse(qint64 modelId, const QDate& statementDate, bool option);
    int code() const override { return 1040; }
    void prepareParams() override;

private:
    qint64 m_modelId;
    // May be invalid, in which case an empty field is sent.
    QDate m_statementDate;
    bool m_option;
};

// The respondent's own answers.
class CKsCommandListMyAnswers : public CKsCommandListReponse
{
    Q_OBJECT
public:
    using CKsCommandListReponse::CKsCommandListReponse;
    // Constructor and parameters are inherited, so a change to the parent's prepareParams changes
    // this request too.
    int code() const override { return 1128; }
};

class CKsCommandListSentRestitutions : public CKsCommand
{
    Q_OBJECT
public:
    CKsCommandListSentRestitutions(qint64 modelId, const QDate& statementDate);
    int code() const override { return 1132; }
    void prepareParams() override;

private:
    qint64 m_modelId;
    // Midnight of the date given to the constructor; an invalid date makes this invalid as well,
    // and its text empty.
    QDateTime m_statementDate;
};

class CKsCommandActionsExecStatusesByModelList : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandActionsExecStatusesByModelList(qint64 modelId) { setId(modelId); }
    int code() const override { return 1137; }
};

class CKsCommandGetActionsDiffusionAxisList : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandGetActionsDiffusionAxisList(qint64 id) { setId(id); }
    int code() const override { return 1148; }
};

// Readers of the two protocol-level containers (one leading field, status tested).
CKsUserList userListFromCommand(const CKsCommand& command);
CKsPasswordPolicy passwordPolicyFromCommand(const CKsCommand& command);

// The first code of a privilege pair below Developer, the second otherwise and
// when nobody is logged in.
int codeForPrivilege(int replierCode, int developerCode);

} // namespace KS
