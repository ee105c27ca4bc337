#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtEndian>

namespace KSTest {

// What a streaming zip reader would stumble on, read from the bytes alone: for
// every entry of the central directory, its local header must either announce
// a data descriptor (general-purpose bit 3) with zero CRC and sizes, and the
// descriptor after the data must carry the directory's values; or announce none
// and carry the directory's CRC and sizes itself. Empty when every entry agrees.
inline QStringList zipHeaderFaults(const QByteArray& zip)
{
    const auto u16 = [&zip](qint64 at) -> quint32 {
        return at >= 0 && at + 2 <= zip.size() ? qFromLittleEndian<quint16>(zip.constData() + at)
                                               : 0xffffffffu;
    };
    const auto u32 = [&zip](qint64 at) -> quint32 {
        return at >= 0 && at + 4 <= zip.size() ? qFromLittleEndian<quint32>(zip.constData() + at)
                                               : 0xffffffffu;
    };
    QStringList faults;
    const int end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {QStringLiteral("no end of central directory")};
    const quint32 count = u16(end + 10);
    qint64 at = u32(end + 16);
    for (quint32 i = 0; i < count; ++i) {
        if (u32(at) != 0x02014b50u) {
            faults << QStringLiteral("central entry %1: no signature").arg(i);
            break;
        }
        const quint32 flags = u16(at + 8);
        const quint32 crc = u32(at + 16);
        const quint32 packed = u32(at + 20);
        const quint32 size = u32(at + 24);
        const quint32 nameLength = u16(at + 28);
        const QString name = QString::fromUtf8(zip.mid(int(at + 46), int(nameLength)));
        const qint64 local = u32(at + 42);
        at += 46 + nameLength + u16(at + 30) + u16(at + 32);

        if (u32(local) != 0x04034b50u) {
            faults << name + QStringLiteral(": no local header");
            continue;
        }
        const quint32 localFlags = u16(local + 6);
        const quint32 localCrc = u32(local + 14);
        const quint32 localPacked = u32(local + 18);
        const quint32 localSize = u32(local + 22);
        const qint64 data = local + 30 + u16(local + 26) + u16(local + 28);
        if ((localFlags & 8) != (flags & 8)) {
            faults << name + QStringLiteral(": bit 3 differs from the directory");
            continue;
        }
        if (localFlags & 8) {
            if (localCrc != 0 || localPacked != 0 || localSize != 0)
                faults << name + QStringLiteral(": data descriptor announced, yet sizes in the local header");
            qint64 descriptor = data + packed;
            if (u32(descriptor) == 0x08074b50u)
                descriptor += 4;
            if (u32(descriptor) != crc || u32(descriptor + 4) != packed || u32(descriptor + 8) != size)
                faults << name + QStringLiteral(": data descriptor differs from the directory");
        } else if (localCrc != crc || localPacked != packed || localSize != size) {
            faults << name + QStringLiteral(": local header differs from the directory");
        }
    }
    return faults;
}

// The entries whose local header announces a data descriptor (general-purpose
// bit 3), walking the local headers from the start of the file as a streaming
// reader does.
inline QStringList zipEntriesWithDataDescriptor(const QByteArray& zip)
{
    QStringList names;
    qint64 at = 0;
    while (at + 30 <= zip.size() && qFromLittleEndian<quint32>(zip.constData() + at) == 0x04034b50u) {
        const quint32 flags = qFromLittleEndian<quint16>(zip.constData() + at + 6);
        const quint32 packed = qFromLittleEndian<quint32>(zip.constData() + at + 18);
        const quint32 nameLength = qFromLittleEndian<quint16>(zip.constData() + at + 26);
        const quint32 extraLength = qFromLittleEndian<quint16>(zip.constData() + at + 28);
        const QString name = QString::fromUtf8(zip.mid(int(at + 30), int(nameLength)));
        if (flags & 8) {
            // Its size is not known from here: a streaming reader stops as well.
            names << name;
            break;
        }
        at += 30 + nameLength + extraLength + packed;
    }
    return names;
}

} // namespace KSTest
