#pragma once

#include <QByteArray>

#include <vector>

namespace KS {

// One raw deflate stream made of chunks deflated on several threads. Each chunk
// is primed with the 32 KiB before it, so matches reach across chunk
// boundaries and the ratio stays that of one stream; every chunk but the last
// ends on a sync flush, so the pieces concatenate into one valid stream.
struct ChunkedDeflate
{
    std::vector<QByteArray> pieces; // in order; their concatenation is the stream
    quint32 crc = 0;                // CRC-32 of the uncompressed bytes
    qint64 compressedSize = 0;
    bool ok = false;
};

constexpr int kDeflateChunkSize = 128 * 1024;

// `level` as zlib takes it; `maxThreads` 0 picks the machine's, bounded to a few.
ChunkedDeflate deflateInChunks(const QByteArray& data, int level, int chunkSize = kDeflateChunkSize,
                               int maxThreads = 0);

} // namespace KS
