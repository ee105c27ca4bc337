// Bytes offered as an embedded package into the compound-file reader: the
// extraction ends, and writes either nothing or at most the input's size.
#include "sheet/clipboard/compound_file_reader.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    QByteArray output;
    QBuffer out(&output);
    out.open(QIODevice::WriteOnly);
    KS::CCompoundFileReader reader(&input);
    reader.extractStream(&out);
    if (output.size() > bytes.size() || (reader.hasError() && !output.isEmpty()))
        std::abort();
    return 0;
}
