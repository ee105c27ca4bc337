#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace KSTest {

// A reply for every command code of the lists, answers, accounts, edits,
// views, actions and export of a manager's session: small but well-formed
// data (two projects, a model with a campaign, a user, a group, a
// notification, a client table), so that the client can be run against the
// stand-in. Scripts load it with the directive "catalogue"; their own replies
// for a code take precedence.
const QList<QPair<int, QByteArray>>& replyCatalogue();

} // namespace KSTest
