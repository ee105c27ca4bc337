// Bytes a web component or a mail server sends back: the old-mode one-line
// reply, the command reply grammar, a synchronization payload and SMTP reply lines.
#include "answer/mail/smtp_client.h"
#include "answer/transport/qst_http.h"
#include "protocol/command/command_response.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QString error;
    KS::CQstHTTP::parseOldReply(bytes, error);
    KS::CommandResponse response;
    KS::parseResponseText(response, QString::fromUtf8(bytes));
    (void)QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    for (const QByteArray& line : bytes.split('\n')) {
        QString text;
        int code = 0;
        SmtpClient::parseReplyLine(line + '\n', &text, &code);
    }
    (void)SmtpClient::dataBytes(QString::fromUtf8(bytes));
    return 0;
}
