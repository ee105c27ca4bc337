#include "office/xlsx/parallel_deflate.h"

#include <QThread>

#include <cstring>
#include <zlib.h>

namespace KS {

namespace {

constexpr int kWindow = 32 * 1024;
// More threads than this gain little on one part and crowd a shared machine.
constexpr int kThreadCap = 8;

} // namespace

struct ChunkedDeflater::Chunk
{
    QByteArray input; // `window` bytes of dictionary, then the chunk
    int window = 0;
    bool last = false;
    QByteArray output;
    quint32 crc = 0;
};

namespace {

bool deflateChunk(ChunkedDeflater::Chunk& chunk, int level)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const auto* base = reinterpret_cast<const Bytef*>(chunk.input.constData());
    const int length = chunk.input.size() - chunk.window;
    bool ok = chunk.window == 0 || deflateSetDictionary(&stream, base, uInt(chunk.window)) == Z_OK;
    // A sync flush adds an empty stored block past what the bound counts.
    QByteArray& out = chunk.output;
    out.resize(int(deflateBound(&stream, uLong(length))) + 16);
    stream.next_in = const_cast<Bytef*>(base + chunk.window);
    stream.avail_in = uInt(length);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int flush = chunk.last ? Z_FINISH : Z_SYNC_FLUSH;
    // The bound makes a second round rare; each round doubles the space.
    for (int round = 0; ok; ++round) {
        const int status = deflate(&stream, flush);
        if (status == Z_STREAM_ERROR || round > 8) {
            ok = false;
            break;
        }
        if (chunk.last ? status == Z_STREAM_END : stream.avail_out != 0)
            break;
        const int used = out.size() - int(stream.avail_out);
        out.resize(out.size() * 2);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        stream.avail_out = uInt(out.size() - used);
    }
    ok = ok && stream.avail_in == 0;
    // Only the bytes made are kept: the bound is far above what text needs.
    out = ok ? QByteArray(out.constData(), out.size() - int(stream.avail_out)) : QByteArray();
    chunk.crc = quint32(crc32(crc32(0L, Z_NULL, 0), base + chunk.window, uInt(length)));
    chunk.input = QByteArray();
    deflateEnd(&stream);
    return ok;
}

} // namespace

ChunkedDeflater::ChunkedDeflater(int level, int chunkSize, int maxThreads)
    : m_level(level), m_chunkSize(qMax(chunkSize, kWindow))
{
    if (maxThreads <= 0)
        maxThreads = qBound(1, QThread::idealThreadCount(), kThreadCap);
    m_pool.setMaxThreadCount(maxThreads);
    m_pending.reserve(kWindow + m_chunkSize);
}

ChunkedDeflater::~ChunkedDeflater()
{
    m_pool.waitForDone();
}

void ChunkedDeflater::write(const char* data, qint64 n)
{
    while (n > 0) {
        const int room = m_window + m_chunkSize - m_pending.size();
        const int take = int(qMin<qint64>(room, n));
        m_pending.append(data, take);
        data += take;
        n -= take;
        m_total += take;
        // Sent only once more bytes follow: the last chunk must end the stream.
        if (n > 0 && m_pending.size() - m_window == m_chunkSize)
            submit(false);
    }
}

void ChunkedDeflater::submit(bool last)
{
    auto chunk = std::make_unique<Chunk>();
    chunk->window = m_window;
    chunk->last = last;
    chunk->input = m_pending;
    // The next chunk is primed with the end of this one.
    m_window = qMin(kWindow, m_pending.size());
    m_pending = QByteArray(m_pending.constData() + m_pending.size() - m_window, m_window);
    m_pending.reserve(kWindow + m_chunkSize);
    Chunk* raw = chunk.get();
    m_chunks.push_back(std::move(chunk));
    if (last && m_chunks.size() == 1) {
        // One chunk: no thread is worth starting.
        if (!deflateChunk(*raw, m_level))
            m_failed = true;
        return;
    }
    const int level = m_level;
    std::atomic<bool>* failed = &m_failed;
    m_pool.start([raw, level, failed] {
        if (!deflateChunk(*raw, level))
            *failed = true;
    });
}

ChunkedDeflate ChunkedDeflater::finish()
{
    ChunkedDeflate result;
    if (m_finished)
        return result;
    m_finished = true;
    submit(true);
    m_pool.waitForDone();
    if (m_failed)
        return result;
    quint32 crc = quint32(crc32(0L, Z_NULL, 0));
    qint64 at = 0;
    for (size_t i = 0; i < m_chunks.size(); ++i) {
        Chunk& chunk = *m_chunks[i];
        const qint64 length = qMin<qint64>(m_chunkSize, m_total - at);
        at += length;
        crc = quint32(crc32_combine(crc, chunk.crc, z_off_t(length)));
        result.compressedSize += chunk.output.size();
        result.pieces.push_back(std::move(chunk.output));
    }
    m_chunks.clear();
    result.crc = crc;
    result.size = m_total;
    result.ok = true;
    return result;
}

ChunkedDeflate deflateInChunks(const QByteArray& data, int level, int chunkSize, int maxThreads)
{
    ChunkedDeflater deflater(level, chunkSize, maxThreads);
    deflater.write(data);
    return deflater.finish();
}

} // namespace KS
