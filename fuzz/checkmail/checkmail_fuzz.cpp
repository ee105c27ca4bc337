// A ".checkmail" file handed to the application: any bytes, read as a
// validation record.
#include "answer/transport/address_validation.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    KS::ValidationRecord record;
    QString error;
    KS::parseValidationRecord(bytes, record, error);
    return 0;
}
