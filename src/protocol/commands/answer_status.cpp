/*
 * Maps status numbers to translated labels. The two scales differ: 1 is "Validated" in the first
 * function but "Waiting" in the second, so a value must go to the function for its own scale.
 */
#include "protocol/commands/answer_status.h"

#include <QObject>

namespace KS {

QString validationStatusText(qint8 status)
{
    switch (status) {
    case ValidationValidated:
        return QObject::tr("Validated");
    case ValidationInvalidated:
        return QObject::tr("Invalidated");
    case ValidationDraft:
        return QObject::tr("Draft");
    // Takes ValidationWaiting and values outside the enum alike.
    default:
        return QObject::tr("Waiting");
    }
}

QString answerStatusText(int status)
{
    switch (status) {
    case 0:
        return QObject::tr("Not answered");
    case 1:
        return QObject::tr("Waiting");
    case 2:
        return QObject::tr("Validated");
    case 3:
        return QObject::tr("Invalidated");
    case 4:
        return QObject::tr("Reply after validation");
    default:
        return QString();
    }
}

} // namespace KS
