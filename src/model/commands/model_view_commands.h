#pragma once

#include "model/action/action_exec_item.h"
#include "model/action/action_log.h"
#include "model/action/ks_action.h"
#include "model/database/view_table_data.h"
#include "model/model/ks_model.h"
#include "model/publication/ks_publication.h"
#include "model/trigger/ks_trigger.h"
#include "protocol/command/ks_command.h"
#include "protocol/commands/answer_commands.h"

namespace KS {

// The full definition of an action.
class CKsCommandViewAction : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandViewAction(qint64 actionId) { setId(actionId); }
    int code() const override { return 1037; }
    // Nothing happens unless the command succeeded.
    void fillAction(CKsAction* action) const;
};

// A model with its package; only the form without rights is built.
class CKsCommandViewModel : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandViewModel(CKsModel* model) : m_model(model) { setId(model ? model->id() : 0); }
    int code() const override { return 1030; }
    CKsModel* model() const { return m_model; }
    // Re-reads the model, marks its details loaded and announces it updated.
    void updateModel();

private:
    CKsModel* m_model;
};

class KsCommandViewModelNoRights : public CKsCommandViewModel
{
    Q_OBJECT
public:
    KsCommandViewModelNoRights(CKsModel* model, bool flag1, bool flag2)
        : CKsCommandViewModel(model), flag1(flag1), flag2(flag2)
    {
    }
    int code() const override { return 1097; }
    void prepareParams() override;

    bool flag1;
    bool flag2;
};

class CKsCommandViewTrigger : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandViewTrigger(qint64 triggerId) { setId(triggerId); }
    int code() const override { return 1143; }
    void fillFromResponse(CKsTrigger* trigger) const;
};

// The diffusion axes chosen per action, read from the diffusion axis list.
struct ActionDiffusionAxisList
{
    std::vector<ActionAxisSelection> items;
    void loadFromXml(const CSAXElement& root);
};

// Readers of the list replies whose containers live in this library.
LogEntryList logEntriesFromCommand(const CKsCommand& command);
CKsSentRestitutionList sentRestitutionsFromCommand(const CKsCommand& command);
CKsActionExecItemList execItemsFromCommand(const CKsCommand& command);
ActionDiffusionAxisList diffusionAxesFromCommand(const CKsCommand& command);
// Columns, lines and the total from the leading field; the total is copied
// into the command too.
ViewTableData tableDataFromCommand(KSCommandViewTableData& command);

} // namespace KS
