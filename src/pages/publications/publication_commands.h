#pragma once

#include "model/publication/ks_publication.h"
#include "protocol/commands/action_status.h"

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace KS {
class CKsMessage;
} // namespace KS

namespace KSUI {

// The state commands of one publication, shared by the pages that show its
// right panel. Each takes what it sends up front: the publication may leave the
// cache while the command or the wait runs. Each reports its own failure.
namespace PublicationCommands {

// What the server keeps after a state command.
enum class State
{
    Opened,
    Closed,
    Unknown // the user stopped waiting; the next reload tells
};

// Reopening (code 1071), run while the wait dialog shows.
State reopen(const KS::KsPublicationId& id, bool restitution, QWidget* parent);
// Closing: the model's first close action, prepared for the publication, then
// executed and awaited through the wait controller and its dialog. The closing
// message is the model's first one, or, with `chooseMessage` and several, the
// one the user picks; refusing the choice sends nothing and leaves it opened.
State close(KS::CKsModel* model, const KS::KsPublicationId& id, bool restitution, QWidget* parent,
            bool chooseMessage = false);
// Deleting (code 1069); true when the server deleted it.
bool remove(const KS::KsPublicationId& id, bool deleteHistory, bool restitution, QWidget* parent);

// How a follow-up ended.
enum class FollowUpEnd
{
    NotPrepared, // no follow-up action, or its preparation failed: reported
    NotStarted,  // the execution was refused: its errors wait in the queue
    Stopped,     // the user stopped waiting, or the guard went away
    Finished     // the run ended with the status in `result`
};
struct FollowUpRun
{
    FollowUpEnd end = FollowUpEnd::NotPrepared;
    KS::ActionResult result;
};
// Sends `message` to the entities whose keys match one of `entityKeys`, with
// the model's first follow-up action, and waits for the run in the wait
// dialog. Failures to find or prepare the action are reported under
// `failureTitle`. When `guard` is given and goes away during the exchanges,
// the follow-up stops before the message is used.
FollowUpRun followUp(const KS::KsPublicationId& id, KS::CKsMessage* message, bool attachQst,
                     const QList<QStringList>& entityKeys, bool tolerateEmail, const QString& failureTitle,
                     QWidget* parent, const QObject* guard = nullptr);

} // namespace PublicationCommands

} // namespace KSUI
