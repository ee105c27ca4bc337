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

bool parseResponseText(const QString& text, ResponseStatus* status, QString* responseText, int* errorCode)
{
    const int tab = text.indexOf(QLatin1Char('\t'));
    const QString head = tab <= 0 ? text : text.left(tab);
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
        QString payload = text.mid(tab + 1);
        if (payload.isNull())
            payload = QString(0, QChar()); // "OK<TAB>" carries an empty, not a null, payload
        if (*status == ResponseStatus::ERR) {
            const int second = payload.indexOf(QLatin1Char('\t'));
            QString codeText;
            if (second > 0) {
                codeText = payload.left(second);
                payload = payload.mid(second + 1);
            } else {
                codeText = payload;
            }
            *errorCode = codeText.toInt(); // 0 when not a number
        }
        *responseText = payload;
    } else {
        *responseText = QString();
    }
    return true;
}

} // namespace KS
