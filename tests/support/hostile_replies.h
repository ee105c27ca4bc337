#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace KSTest {

// A gzip stream of `head` followed by `fillBytes` of 'x': a few hundred bytes
// of it inflate to a megabyte, so a small reply stands for a huge one.
QByteArray gzipBomb(const QByteArray& head, qint64 fillBytes);

// The most a busy reader can leave unread in a loopback stream beside the
// client's own read-ahead: the kernel's largest receive and send buffers (this
// machine's autotuning limits), the stand-in's send queue and some slack.
qint64 unreadStreamBound(qint64 readAheadBytes);

// How far the memory the process holds grew, at its highest, since start().
// Under AddressSanitizer it counts the bytes allocated and not yet freed (the
// sanitizer keeps freed blocks resident for a while, which would blur the
// resident size); otherwise it reads the peak resident size, reset at start().
class MemoryPeak
{
public:
    // False when this system offers neither measure.
    bool start();
    qint64 growth() const;
    // True when the measure counts allocated bytes: a block that grows by a copy
    // then counts its old and its new room together, for a moment.
    static bool countsAllocations();

private:
    qint64 m_base = 0;
};

} // namespace KSTest
