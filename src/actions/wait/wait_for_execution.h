#pragma once

#include "protocol/commands/action_status.h"

#include <QString>

#include <functional>

class QWidget;

namespace KSUI {

// Whether a status ends the wait; after one that does not, the execution is
// waited for again.
using ExecutionEnd = std::function<bool(const KS::ActionResult&)>;

// Follows one server execution while the wait dialog, titled `title`, shows.
// True with its final status in `result`; false when the user stopped
// waiting: nothing of that wait reaches the user afterwards, no status and
// no error of its requests.
bool waitForExecution(qint64 executionId, const QString& title, QWidget* parent, KS::ActionResult* result,
                      const ExecutionEnd& isEnd = ExecutionEnd());

} // namespace KSUI
