#pragma once

#include "protocol/session/ks_session.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace KS {

// Outcome of an export or import run off the GUI thread.
struct ExchangeResult
{
    bool ok = false;  // exec succeeded and the status was OK or ACK
    QByteArray file;  // export only: the export file
    QString fileName; // export only: the server's name, reduced to a base name
};

// Each runs its command on a thread of the global pool with the session given
// (the caller's, taken when its work began), and waits for it in a local event loop: the calling
// thread keeps serving its events and gets the result on itself.
ExchangeResult runExport(const CKsSession& session, bool defaultMessages, bool models, bool modelActions,
                         bool modelMessages, bool modelTriggers, const std::vector<qint64>& modelIds);
// Its errors wait in the queue for the caller to show.
ExchangeResult runImport(const CKsSession& session, const QByteArray& fileContent,
                         const std::vector<qint64>& modelIdsToUpdate);

} // namespace KS
