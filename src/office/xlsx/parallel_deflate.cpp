#include "office/xlsx/parallel_deflate.h"

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <zlib.h>

namespace KS {

namespace {

constexpr int kWindow = 32 * 1024;
// More threads than this gain little on one part and crowd a shared machine.
constexpr int kThreadCap = 8;

struct ChunkJob
{
    const QByteArray* data = nullptr;
    int level = Z_DEFAULT_COMPRESSION;
    int chunkSize = kDeflateChunkSize;
    int chunkCount = 0;
    std::vector<QByteArray>* pieces = nullptr;
    std::vector<quint32>* crcs = nullptr;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
};

bool deflateChunk(z_stream& stream, ChunkJob& job, int index)
{
    const char* const base = job.data->constData();
    const qint64 start = qint64(index) * job.chunkSize;
    const int length = int(qMin<qint64>(job.chunkSize, job.data->size() - start));
    const bool last = index == job.chunkCount - 1;
    if (deflateReset(&stream) != Z_OK)
        return false;
    if (start > 0) {
        const int window = int(qMin<qint64>(kWindow, start));
        if (deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(base + start - window),
                                 uInt(window)) != Z_OK)
            return false;
    }
    QByteArray& out = (*job.pieces)[size_t(index)];
    // A sync flush adds an empty stored block past what the bound counts.
    out.resize(int(deflateBound(&stream, uLong(length))) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(base + start));
    stream.avail_in = uInt(length);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    // The bound makes a second round rare; each round doubles the space.
    for (int round = 0;; ++round) {
        const int status = deflate(&stream, flush);
        if (status == Z_STREAM_ERROR || round > 8)
            return false;
        if (last ? status == Z_STREAM_END : stream.avail_out != 0)
            break;
        const int used = out.size() - int(stream.avail_out);
        out.resize(out.size() * 2);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        stream.avail_out = uInt(out.size() - used);
    }
    if (stream.avail_in != 0)
        return false;
    out.resize(out.size() - int(stream.avail_out));
    (*job.crcs)[size_t(index)] =
        quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(base + start), uInt(length)));
    return true;
}

void runChunks(ChunkJob& job)
{
    z_stream stream{};
    if (deflateInit2(&stream, job.level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        job.failed = true;
        return;
    }
    for (int index = job.next++; index < job.chunkCount && !job.failed; index = job.next++) {
        if (!deflateChunk(stream, job, index))
            job.failed = true;
    }
    deflateEnd(&stream);
}

} // namespace

ChunkedDeflate deflateInChunks(const QByteArray& data, int level, int chunkSize, int maxThreads)
{
    ChunkedDeflate result;
    chunkSize = qMax(chunkSize, kWindow);
    const int chunkCount = int(qMax<qint64>(1, (qint64(data.size()) + chunkSize - 1) / chunkSize));
    std::vector<quint32> crcs(size_t(chunkCount), 0);
    result.pieces.resize(size_t(chunkCount));

    ChunkJob job;
    job.data = &data;
    job.level = level;
    job.chunkSize = chunkSize;
    job.chunkCount = chunkCount;
    job.pieces = &result.pieces;
    job.crcs = &crcs;

    if (maxThreads <= 0)
        maxThreads = qBound(1, QThread::idealThreadCount(), kThreadCap);
    const int helpers = qMin(maxThreads, chunkCount) - 1;
    if (helpers > 0) {
        // The calling thread deflates too; the pool only adds the helpers.
        QThreadPool pool;
        pool.setMaxThreadCount(helpers);
        for (int i = 0; i < helpers; ++i)
            pool.start([&job] { runChunks(job); });
        runChunks(job);
        pool.waitForDone();
    } else {
        runChunks(job);
    }
    if (job.failed)
        return ChunkedDeflate();

    quint32 crc = quint32(crc32(0L, Z_NULL, 0));
    for (int i = 0; i < chunkCount; ++i) {
        const qint64 length = qMin<qint64>(chunkSize, data.size() - qint64(i) * chunkSize);
        crc = quint32(crc32_combine(crc, crcs[size_t(i)], z_off_t(length)));
        result.compressedSize += result.pieces[size_t(i)].size();
    }
    result.crc = crc;
    result.ok = true;
    return result;
}

} // namespace KS
