/*
 * Builds a small project in memory for tests. ProjectFixture creates the project, adds two models
 * through addModel() and then fills them with the two free helpers, which need an existing model.
 * Objects get their link to the parent first and are then stored in the parent's container under
 * their id. sequenceStep() is separate: its entries refer to an action by id, not by pointer.
 */
#pragma once

// A project of two models with actions of several types and messages, for the
// sequence, combined and trigger editors.
#include "model/action/ks_action.h"
#include "model/message/ks_message.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"

#include <memory>

namespace KSTest {

// Sets the model pointer and the model id together, so that code reading either one finds the same
// model.
inline KS::CKsAction* addProjectAction(KS::CKsModel* model, qint64 id, int type, const QString& name)
{
    KS::CKsAction* action = KS::CKsAction::create(type, id);
    action->setName(name);
    action->setModel(model);
    action->setModelId(model->id());
    model->actions().insert(id, action);
    return action;
}

// The subject is derived from the name: "Reminder" gets "Reminder subject".
inline KS::CKsMessage* addProjectMessage(KS::CKsModel* model, qint64 id, int type, const QString& name)
{
    auto* message = new KS::CKsMessage(id);
    message->setName(name);
    message->setType(type);
    message->setSubject(name + QStringLiteral(" subject"));
    message->setModel(model);
    model->messages().insert(id, message);
    return message;
}

// Actions 11 to 17 and messages 31 to 34 belong to model 201, actions 21 and 22 to model 202, so
// an id tells its model.
struct ProjectFixture
{
    std::unique_ptr<KS::CKsProject> project = std::make_unique<KS::CKsProject>(7);
    KS::CKsModel* sales = nullptr;
    KS::CKsModel* other = nullptr;

    ProjectFixture()
    {
        project->setName(QStringLiteral("Survey"));
        sales = addModel(201, QStringLiteral("Sales"));
        other = addModel(202, QStringLiteral("Stock"));
        addProjectAction(sales, 11, 0, QStringLiteral("Launch spring"));
        addProjectAction(sales, 12, 1, QStringLiteral("Integrate"));
        addProjectAction(sales, 13, 3, QStringLiteral("Remind"));
        addProjectAction(sales, 14, 4, QStringLiteral("Close spring"));
        addProjectAction(sales, 15, 5, QStringLiteral("Purge"));
        addProjectAction(sales, 16, 7, QStringLiteral("Launch results"));
        addProjectAction(sales, 17, 8, QStringLiteral("Everything"));
        addProjectAction(other, 21, 0, QStringLiteral("Launch stock"));
        addProjectAction(other, 22, 11, QStringLiteral("Reopen stock"));
        addProjectMessage(sales, 31, 0, QStringLiteral("Invitation"));
        // Two messages share type 5, so a choice by type alone finds two candidates.
        addProjectMessage(sales, 32, 5, QStringLiteral("Reminder"));
        addProjectMessage(sales, 33, 5, QStringLiteral("Second reminder"));
        addProjectMessage(sales, 34, 4, QStringLiteral("Closing"));
    }

    KS::CKsModel* addModel(qint64 id, const QString& name)
    {
        auto* model = new KS::CKsModel(id);
        model->setName(name);
        model->setProject(project.get());
        model->setProjectId(project->id());
        project->models().insert(id, model);
        return model;
    }
};

// Idx is given by the caller and not counted here: sequenceStep(11, 0, 1) gives AId 11, ActType 0,
// Idx 1 and Type 0.
inline KS::SequenceEntry sequenceStep(qint64 aid, int actType, int idx, int type = 0)
{
    KS::SequenceEntry e;
    e.AId = aid;
    e.ActType = static_cast<qint16>(actType);
    e.Idx = idx;
    e.Type = type;
    e.AutoSelect = -1;
    return e;
}

} // namespace KSTest
