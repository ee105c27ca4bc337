/*
 * Turns the tab-separated reply of an execution status request into an ActionResult and registers
 * that type with Qt.
 */
#include "protocol/commands/action_status.h"

namespace KS {

ActionResult CKsCommandGetExecActionStatus::actionResult() const
{
    ActionResult result;
    if (!isOk()) {
        result.status = -1;
        return result;
    }
    const QStringList f = responseText().split(QLatin1Char('\t'), Qt::KeepEmptyParts);
    bool ok = false;
    const int status = f.at(0).toInt(&ok);
    // A first field that is no number leaves status 7, which isFinalActionStatus() takes as final,
    // so polling stops.
    if (!ok)
        return result;
    result.status = status;
    if (f.size() > 1)
        result.errorCode = f.at(1).toInt();
    if (f.size() > 2)
        result.warning = f.at(2).toInt() != 0;
    if (f.size() > 3)
        result.message = f.at(3);
    return result;
}

void registerActionResultMetaType()
{
    qRegisterMetaType<ActionResult>("KS::ActionResult");
}

} // namespace KS
