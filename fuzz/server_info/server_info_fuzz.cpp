// A questionnaire package opened from the command line or a second start: any
// bytes, read as a zip for its server information.
#include "app/ks_application.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    KS::KsApplication::readServerSentQstInfo(bytes);
    return 0;
}
