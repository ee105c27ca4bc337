#pragma once

#include <QByteArray>
#include <QThreadPool>

#include <atomic>
#include <memory>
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
    qint64 size = 0;                // uncompressed
    qint64 compressedSize = 0;
    bool ok = false;
};

constexpr int kDeflateChunkSize = 128 * 1024;

// Takes the bytes of a part as they are made and deflates each full chunk on a
// pool thread while the caller goes on: a big part is compressed while it is
// still being written. A part of one chunk is deflated on the calling thread.
class ChunkedDeflater
{
public:
    // `level` as zlib takes it; `maxThreads` 0 picks the machine's, bounded to a few.
    explicit ChunkedDeflater(int level, int chunkSize = kDeflateChunkSize, int maxThreads = 0);
    ~ChunkedDeflater();
    ChunkedDeflater(const ChunkedDeflater&) = delete;
    ChunkedDeflater& operator=(const ChunkedDeflater&) = delete;

    void write(const char* data, qint64 n);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    // The last chunk, then every piece in order; not ok when zlib refused one.
    ChunkedDeflate finish();

    struct Chunk;

private:
    void submit(bool last);

    int m_level;
    int m_chunkSize;
    // The 32 KiB before the chunk being filled, then its bytes.
    QByteArray m_pending;
    int m_window = 0;
    qint64 m_total = 0;
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::atomic<bool> m_failed{false};
    QThreadPool m_pool;
    bool m_finished = false;
};

// The whole of `data` at once.
ChunkedDeflate deflateInChunks(const QByteArray& data, int level, int chunkSize = kDeflateChunkSize,
                               int maxThreads = 0);

} // namespace KS
