#pragma once

#include <QMap>
#include <QString>

namespace KS {

// Status of the last reply of a command.
enum class ResponseStatus : quint8
{
    OK = 0,
    ERR = 1,
    ACK = 2,
    NPR = 3,
    INVALID = 4
};

// Status words by status; INVALID's word never matches a reply.
const QMap<ResponseStatus, QString>& responseStatusWords();

// Reads a reply text: the status word (any case), for ERR the code, and the
// payload. False, with status INVALID and the other two untouched, when the
// first field is not a known word.
bool parseResponseText(const QString& text, ResponseStatus* status, QString* responseText, int* errorCode);
// The same turning the text itself into the payload, without a copy; the text
// is left as it was when the status word is unknown.
bool parseResponseTextInPlace(QString& text, ResponseStatus* status, int* errorCode);

} // namespace KS
