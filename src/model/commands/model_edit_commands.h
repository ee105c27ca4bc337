/*
 * Declares the commands that send changes of projects, models, messages, actions, triggers, groups
 * and user rights. Each class pairs a fixed numeric code with a prepareParams that turns the held
 * object into request fields. Commands for an existing project, model, message, action or trigger
 * derive from CKsCommandWithId and take their id from the object at construction, whereas
 * insertions derive from CKsCommand. Most of them hold a plain pointer, read when prepareParams
 * runs, so the object has to live at least until then.
 */
#pragma once

#include "model/action/ks_action.h"
#include "model/group/groups.h"
#include "model/message/ks_message.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/trigger/ks_trigger.h"
#include "protocol/command/ks_command.h"

namespace KS {

// The document of the insert and edit action commands; clears the
// configuration's messagesChanged mark.
QString actionDocument(CKsAction& action, bool withAdditional);

class CKsCommandInsertProject : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandInsertProject(CKsProject* project) : m_project(project) {}
    int code() const override { return 1116; }
    void prepareParams() override;

private:
    // Not owned. A null pointer is accepted and leads to an empty document.
    CKsProject* m_project;
};

class CKsCommandEditProject : public CKsCommandWithId
{
    Q_OBJECT
public:
    // The id is copied from the project here, or set to 0 when there is none.
    CKsCommandEditProject(CKsProject* project, int value);
    int code() const override { return 1117; }
    void prepareParams() override;

private:
    CKsProject* m_project;
    // Sent as the second field, right after the project id.
    int m_value;
};

class CKsCommandInsertModel : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandInsertModel(CKsModel* model) : m_model(model) {}
    int code() const override { return 1025; }
    void prepareParams() override;

private:
    // Not owned, and read when the parameters are prepared, so edits made after construction are
    // still sent.
    CKsModel* m_model;
};

class CKsCommandEditModel : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandEditModel(CKsModel* model);
    int code() const override { return 1035; }
    void prepareParams() override;

private:
    CKsModel* m_model;
};

class CKsCommandInsertMessage : public CKsCommand
{
    Q_OBJECT
public:
    CKsCommandInsertMessage(qint64 modelId, CKsMessage* message) : m_modelId(modelId), m_message(message) {}
    int code() const override { return 1096; }
    void prepareParams() override;

private:
    // Sent as a field of its own ahead of the message document.
    qint64 m_modelId;
    CKsMessage* m_message;
};

class CKsCommandEditMessage : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandEditMessage(CKsMessage* message);
    int code() const override { return 1093; }
    void prepareParams() override;

private:
    CKsMessage* m_message;
};

class CKsCommandInsertAction : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandInsertAction(CKsAction* action) : m_action(action) {}
    int code() const override { return 1033; }
    void prepareParams() override;

private:
    // Not owned and deliberately not const, because preparing the parameters resets the
    // messagesChanged mark of its configuration.
    CKsAction* m_action;
};

class CKsCommandEditAction : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandEditAction(CKsAction* action);
    int code() const override { return 1036; }
    void prepareParams() override;

private:
    // Not owned. When null, the parameters consist of the id alone.
    CKsAction* m_action;
};

class CKsCommandInsertTrigger : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandInsertTrigger(CKsTrigger* trigger) : m_trigger(trigger) {}
    int code() const override { return 1145; }
    void prepareParams() override;

private:
    // Not owned. When null, no parameters are added at all.
    CKsTrigger* m_trigger;
};

class CKsCommandEditTrigger : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandEditTrigger(CKsTrigger* trigger);
    int code() const override { return 1146; }
    void prepareParams() override;

private:
    CKsTrigger* m_trigger;
};

class CKsCommandEditUserRights : public CKsCommand
{
    Q_OBJECT
public:
    // The mapping is not owned and must outlive the call.
    CKsCommandEditUserRights(qint64 userId, const CKsModelGroupMapping* mapping)
        : m_userId(userId), m_mapping(mapping)
    {
    }
    int code() const override { return 1065; }
    void prepareParams() override;

private:
    qint64 m_userId;
    // When null, the user id is still sent, followed by a document to which no mapping was
    // written.
    const CKsModelGroupMapping* m_mapping;
};

// Creates or updates every group of the list; shares its code with the deletion.
class CKsCommandEditGroups : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandEditGroups(const CKsGroupList& groups) : m_groups(groups) {}
    int code() const override { return 1067; }
    void prepareParams() override;

private:
    // Held by value, so the caller's list object may go away once the command is built.
    CKsGroupList m_groups;
};

class CKsCommandDeleteGroup : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandDeleteGroup(const CKsGroup& group) : m_groupId(group.id()) {}
    // The same code as the group update; only the content of the document tells the two apart.
    int code() const override { return 1067; }
    void prepareParams() override;

private:
    // Only the id is kept, so the group object is not needed after construction.
    qint64 m_groupId;
};

} // namespace KS
