#pragma once

#include <QString>

namespace KS {

// Validation statuses of a reply, record field and entity attribute alike.
enum KsValidationStatus : qint8
{
    ValidationWaiting = 0,
    ValidationValidated = 1,
    ValidationInvalidated = 2,
    ValidationDraft = 3
};

// Texts of the replies pages, translated in the context QObject.
QString validationStatusText(qint8 status);
QString answerStatusText(int status);

} // namespace KS
