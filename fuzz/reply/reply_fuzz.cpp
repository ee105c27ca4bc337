// The reply grammar of server commands: status word, error code and payload.
#include "protocol/command/response_status.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    KS::ResponseStatus status = KS::ResponseStatus::OK;
    QString payload = QStringLiteral("untouched");
    int code = -7;
    const bool ok = KS::parseResponseText(text, &status, &payload, &code);
    // A reply that does not read leaves INVALID and nothing else behind.
    if (!ok && (status != KS::ResponseStatus::INVALID || payload != QLatin1String("untouched") || code != -7))
        std::abort();
    if (ok && status == KS::ResponseStatus::INVALID)
        std::abort();
    return 0;
}
