#pragma once

#include "model/publication/ks_publication.h"

#include <QString>

class QWidget;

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

} // namespace PublicationCommands

} // namespace KSUI
