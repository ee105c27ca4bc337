/*
 * Declares the commands that edit or delete single objects, users, publications and history rows.
 * Each class supplies its numeric code, and those that send more than an id override
 * prepareParams() to build the rest. The values are stored in the command itself, so it can be
 * prepared after the caller's own variables are gone. The commands that need nothing but an id are
 * generated by a macro.
 */
#pragma once

#include "protocol/command/ks_command.h"
#include "protocol/user/ks_user.h"

#include <QDate>
#include <QList>

namespace KS {

// Commands about one object sent as its id alone; read by status.
#define KS_ID_COMMAND(Name, Code)                                                                            \
    class Name : public CKsCommandWithId                                                                     \
    {                                                                                                        \
    public:                                                                                                  \
        explicit Name(qint64 id) { setId(id); }                                                              \
        int code() const override { return Code; }                                                           \
        QString className() const override { return QStringLiteral("KS::" #Name); }                          \
    };

// The generated classes have no Q_OBJECT, so their meta-object is that of the nearest base class
// that has one. The className() override supplies the real name instead, here
// "KS::CKsCommandCopyModelAndActions". A new line needs a code of its own and must stand before
// the #undef.
KS_ID_COMMAND(CKsCommandCopyModelAndActions, 1107)
KS_ID_COMMAND(CKsCommandUnlockUser, 1106)
KS_ID_COMMAND(CKsCommandDeleteProject, 1118)
KS_ID_COMMAND(CKsCommandDeleteModel, 1031)
KS_ID_COMMAND(CKsCommandDeleteMessage, 1095)
KS_ID_COMMAND(CKsCommandDeleteAction, 1038)
KS_ID_COMMAND(CKsCommandDeleteTrigger, 1144)
KS_ID_COMMAND(CKsCommandDeleteUser, 1063)
KS_ID_COMMAND(CKsCommandDeleteNotification, 1152)
KS_ID_COMMAND(CKsCommandDeleteAnswer, 1076)
KS_ID_COMMAND(CKsCommandDeleteValidationsForAnswer, 1055)
KS_ID_COMMAND(CKsCommandDeletePolling, 1078)

#undef KS_ID_COMMAND

class CKsCommandActivateTrigger : public CKsCommandWithId
{
    Q_OBJECT
public:
    CKsCommandActivateTrigger(qint64 triggerId, bool activate) : m_activate(activate) { setId(triggerId); }
    int code() const override { return 1147; }
    void prepareParams() override;

private:
    // True activates the trigger and false deactivates it; sent as a flag after the id.
    bool m_activate;
};

// A comment on an answer entry or on a validation entry.
class CKsCommandEditComment : public CKsCommandWithId
{
    Q_OBJECT
public:
    CKsCommandEditComment(qint64 id, const QString& comment) : m_comment(comment) { setId(id); }
    void prepareParams() override;

private:
    QString m_comment;
};

// Differs from CKsCommandEditValidationComment only in its code, which tells the server what kind
// of entry the id belongs to. Swapping the two classes would compile and send the id as the wrong
// kind.
class CKsCommandEditAnswerComment : public CKsCommandEditComment
{
    Q_OBJECT
public:
    using CKsCommandEditComment::CKsCommandEditComment;
    int code() const override { return 1136; }
};

class CKsCommandEditValidationComment : public CKsCommandEditComment
{
    Q_OBJECT
public:
    using CKsCommandEditComment::CKsCommandEditComment;
    int code() const override { return 1072; }
};

class CKsCommandInsertUser : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandInsertUser(const CKsUser& user) : m_user(user) {}
    int code() const override { return 1062; }
    void prepareParams() override;

protected:
    // True only when the user record holds a password, so the answer depends on the data and not
    // on the command's type.
    bool carriesPassword() const override { return !m_user.password().isEmpty(); }

private:
    // A copy, so later changes to the caller's user do not reach the request.
    CKsUser m_user;
};

class CKsCommandEditUser : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandEditUser(const CKsUser& user) : m_user(user) {}
    int code() const override { return 1064; }
    void prepareParams() override;

protected:
    // An edit that leaves the password empty answers false here, although it has the same code as
    // one that sets a password.
    bool carriesPassword() const override { return !m_user.password().isEmpty(); }

private:
    CKsUser m_user;
};

// A publication is named by its model and statement date.
class CKsCommandDeletePublication : public CKsCommand
{
    Q_OBJECT
public:
    // The two flags are neighbours of the same type, so swapping them at a call compiles without a
    // warning. prepareParams() sends them in this same order.
    CKsCommandDeletePublication(qint64 modelId, const QDate& statementDate, bool deleteHistory,
                                bool restitution);
    int code() const override { return 1069; }
    void prepareParams() override;

private:
    qint64 m_modelId;
    QDate m_statementDate;
    bool m_deleteHistory;
    bool m_restitution;
};

// Names the campaign by model and statement date, as CKsCommandDeletePublication does, but sends
// no flags.
class CKsCommandDeleteValidationsForCamp : public CKsCommand
{
    Q_OBJECT
public:
    CKsCommandDeleteValidationsForCamp(qint64 modelId, const QDate& statementDate)
        : m_modelId(modelId), m_statementDate(statementDate)
    {
    }
    int code() const override { return 1054; }
    void prepareParams() override;

private:
    qint64 m_modelId;
    QDate m_statementDate;
};

// Deletes rows of the execution history.
class CKsCommandDeleteHisto : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandDeleteHisto(const QList<qint64>& executionIds) : m_ids(executionIds) {}
    int code() const override { return 1075; }
    void prepareParams() override;

private:
    // Execution ids, held by value, unlike CKsCommandManyValidationStatus, which keeps a pointer
    // to the caller's vector.
    QList<qint64> m_ids;
};

} // namespace KS
