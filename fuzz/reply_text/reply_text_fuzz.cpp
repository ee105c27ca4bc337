// libFuzzer harness for the text of a server reply: kept in blocks and decoded
// slice by slice, it must read exactly as QString::fromUtf8 of the whole bytes.
// The corpus is replayed by the ctest fuzz_reply_text.
#include "protocol/transport/reply_text.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    // The first byte places the input across the end of the first block (4 KiB);
    // the second sets the size of the pieces appended, as reads would hand them on.
    const int lead = data[0] % 64;
    const int piece = 1 + data[1];
    QByteArray bytes(4096 - lead, 'a');
    bytes.append(reinterpret_cast<const char*>(data) + 2, int(size) - 2);
    const int nul = bytes.indexOf('\0');
    KS::ReplyText text;
    for (int at = 0; at < bytes.size(); at += piece)
        text.append(bytes.constData() + at, qMin(piece, bytes.size() - at));
    const QString expected = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
    if (text.take() != expected)
        std::abort();
    return 0;
}
