/*
 * Splits a reply's text into a status word, an error code and a payload. parseResponseTextInPlace
 * does the work on the caller's own string, matching the first field against the words of
 * responseStatusWords; parseResponseText runs it on a copy and hands out the payload only on
 * success.
 */
#include "protocol/command/response_status.h"

namespace KS {

const QMap<ResponseStatus, QString>& responseStatusWords()
{
    static const QMap<ResponseStatus, QString> words{{ResponseStatus::OK, QStringLiteral("OK")},
                                                     {ResponseStatus::ERR, QStringLiteral("ERR")},
                                                     {ResponseStatus::ACK, QStringLiteral("ACK")},
                                                     {ResponseStatus::NPR, QStringLiteral("NPR")},
                                                     {ResponseStatus::INVALID, QStringLiteral("INVALID")}};
    return words;
}

// "ERR<TAB>42<TAB>No access" gives ERR, 42 and "No access". The error code is written for ERR
// alone, so the caller must set it beforehand. An unknown word returns false with the text
// unchanged.
bool parseResponseTextInPlace(QString& text, ResponseStatus* status, int* errorCode)
{
    const int tab = text.indexOf(QLatin1Char('\t'));
    const QStringRef head = tab <= 0 ? QStringRef(&text) : text.leftRef(tab);
    static const ResponseStatus order[] = {ResponseStatus::OK, ResponseStatus::ERR, ResponseStatus::ACK,
                                           ResponseStatus::NPR};
    *status = ResponseStatus::INVALID;
    for (ResponseStatus s : order) {
        if (head.compare(responseStatusWords().value(s), Qt::CaseInsensitive) == 0) {
            *status = s;
            break;
        }
    }
    if (*status == ResponseStatus::INVALID)
        return false;

    if (tab > 0) {
        // Cut in place: a reply may be hundreds of megabytes.
        text.remove(0, tab + 1);
        if (text.isNull())
            text = QString(0, QChar()); // "OK<TAB>" carries an empty, not a null, payload
        if (*status == ResponseStatus::ERR) {
            const int second = text.indexOf(QLatin1Char('\t'));
            // Without a second TAB the number also stays as the payload: "ERR<TAB>42" gives code
            // 42 and text "42".
            if (second > 0) {
                *errorCode = text.leftRef(second).toInt(); // 0 when not a number
                text.remove(0, second + 1);
            } else {
                *errorCode = text.toInt();
            }
        }
    } else {
        // A bare status word leaves a null payload, distinct from the empty one above.
        text = QString();
    }
    return true;
}

bool parseResponseText(const QString& text, ResponseStatus* status, QString* responseText, int* errorCode)
{
    QString payload = text;
    if (!parseResponseTextInPlace(payload, status, errorCode))
        return false;
    *responseText = payload;
    return true;
}

} // namespace KS
