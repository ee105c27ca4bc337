/*
 * Builds small compressed replies that inflate to huge ones, and supplies the figures for judging
 * what a client spends on them. The memory measure has two builds: under AddressSanitizer,
 * allocation hooks keep a live and a peak byte count for the whole process; elsewhere the kernel's
 * own peak is read from /proc. In both, start() must succeed before growth() means anything, and a
 * later start() on another object resets the peak for both.
 */
#include "hostile_replies.h"

#include <QFile>

#include <atomic>
#include <zlib.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KS_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(KS_TEST_ASAN)
#define KS_TEST_ASAN 1
#endif

#ifdef KS_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace KSTest {

QByteArray gzipBomb(const QByteArray& head, qint64 fillBytes)
{
    z_stream z = {};
    // 15 + 16: a gzip wrapper around the deflate stream.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    const QByteArray fill(1024 * 1024, 'x');
    QByteArray out;
    char buffer[64 * 1024];
    const auto pump = [&](const QByteArray& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        // A full buffer means deflate may hold more output, so it is called again. Room left over
        // means this input is used up or, with Z_FINISH, that the stream is complete.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof(buffer);
            deflate(&z, flush);
            out.append(buffer, int(sizeof(buffer) - z.avail_out));
        } while (z.avail_out == 0);
    };
    pump(head, Z_NO_FLUSH);
    for (qint64 left = fillBytes; left > 0; left -= fill.size())
        pump(left >= fill.size() ? fill : fill.left(int(left)), Z_NO_FLUSH);
    pump(QByteArray(), Z_FINISH);
    deflateEnd(&z);
    return out;
}

namespace {

// The largest of a tcp_rmem or tcp_wmem triple.
qint64 socketBufferMax(const QString& path, qint64 fallback)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fallback;
    bool ok = false;
    // simplified() turns tabs into single spaces, so a triple of 4096, 131072 and 6291456 yields
    // 6291456. A missing third field reads as empty, fails to convert and gives the fallback.
    const qint64 value = file.readAll().simplified().split(' ').value(2).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

qint64 unreadStreamBound(qint64 readAheadBytes)
{
    const qint64 kernel = socketBufferMax(QStringLiteral("/proc/sys/net/ipv4/tcp_rmem"), 6 * 1024 * 1024) +
                          socketBufferMax(QStringLiteral("/proc/sys/net/ipv4/tcp_wmem"), 4 * 1024 * 1024);
    // Qt's network thread holds its read-ahead and hands on as much again.
    return kernel + 2 * readAheadBytes + 2 * 1024 * 1024;
}

namespace {

#ifdef KS_TEST_ASAN
std::atomic<qint64> g_live{0};
std::atomic<qint64> g_peak{0};

void onMalloc(const volatile void*, size_t size)
{
    const qint64 now = g_live.fetch_add(qint64(size), std::memory_order_relaxed) + qint64(size);
    qint64 peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has stored one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void onFree(const volatile void* ptr)
{
    // Called before the block is released, while its size is still known.
    const qint64 size = qint64(__sanitizer_get_allocated_size(const_cast<const void*>(ptr)));
    // A block allocated before the hooks were installed is subtracted though never added, so
    // g_live can fall below zero; only differences from m_base count.
    g_live.fetch_sub(size, std::memory_order_relaxed);
}
#else
qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
#endif

} // namespace

bool MemoryPeak::start()
{
#ifdef KS_TEST_ASAN
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    if (!installed)
        return false;
    m_base = g_live.load();
    g_peak.store(m_base);
    return true;
#else
    // "5" resets the peak resident size to the current one.
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return false;
    // Closing flushes the buffered write, so the reset reaches the kernel before the new base is
    // read.
    reset.close();
    m_base = statusKiB("VmHWM:") * 1024;
    // A failed read gives -1 KiB, thus -1024, and is refused here.
    return m_base > 0;
#endif
}

qint64 MemoryPeak::growth() const
{
#ifdef KS_TEST_ASAN
    return g_peak.load() - m_base;
#else
    return statusKiB("VmHWM:") * 1024 - m_base;
#endif
}

bool MemoryPeak::countsAllocations()
{
#ifdef KS_TEST_ASAN
    return true;
#else
    return false;
#endif
}

} // namespace KSTest
