/*
 * Keeps a list of entries in memory and writes them as a zip through QuaZip, or reads a zip back
 * into a map. The adding calls return the builder, so they chain, and no device is touched until
 * write() or bytes(). Writing to a path and to bytes both end in write(QIODevice*), where raw
 * entries and normally compressed ones part ways. rawDeflate() and crc32Of() supply honest data
 * for a raw entry, which a test may pair with a false size or checksum.
 */
#include "support/package_builder.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <zlib.h>

namespace KSTest {

// A replaced entry moves to the end: adding a, b and then a again gives b, a.
PackageBuilder& PackageBuilder::add(const QString& name, const QByteArray& bytes, Method method)
{
    remove(name);
    return append(name, bytes, method);
}

// Duplicates are kept, so a package can hold one name twice; entry() then finds the first.
PackageBuilder& PackageBuilder::append(const QString& name, const QByteArray& bytes, Method method)
{
    Entry e;
    e.name = name;
    e.bytes = bytes;
    e.method = method;
    m_entries.push_back(e);
    return *this;
}

PackageBuilder& PackageBuilder::addRawDeflated(const QString& name, const QByteArray& deflated,
                                               quint32 claimedSize, quint32 crc)
{
    remove(name);
    Entry e;
    e.name = name;
    e.bytes = deflated;
    e.raw = true;
    e.claimedSize = claimedSize;
    e.crc = crc;
    m_entries.push_back(e);
    return *this;
}

// Takes out the first match only, so a name appended twice is still there once. The loop must stop
// after erase(), which invalidates the iterator.
PackageBuilder& PackageBuilder::remove(const QString& name)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->name == name) {
            m_entries.erase(it);
            break;
        }
    }
    return *this;
}

QStringList PackageBuilder::names() const
{
    QStringList result;
    for (const Entry& e : m_entries)
        result.append(e.name);
    return result;
}

bool PackageBuilder::contains(const QString& name) const
{
    for (const Entry& e : m_entries) {
        if (e.name == name)
            return true;
    }
    return false;
}

// A raw entry gives its compressed bytes. An empty result may also mean an empty entry; contains()
// tells the two apart.
QByteArray PackageBuilder::entry(const QString& name) const
{
    for (const Entry& e : m_entries) {
        if (e.name == name)
            return e.bytes;
    }
    return QByteArray();
}

bool PackageBuilder::write(QIODevice* device) const
{
    // Names and descriptors are set up before open(), so that they hold for each entry. A false
    // result may leave part of a zip on the device.
    QuaZip zip(device);
    if (m_nameEncoding == Utf8Names)
        zip.setUtf8Enabled(true);
    else
        zip.setFileNameCodec("IBM 850");
    zip.setDataDescriptorWritingEnabled(m_dataDescriptors);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const Entry& e : m_entries) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(e.name);
        // A fixed date keeps packages built twice byte for byte alike.
        info.dateTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
        bool ok;
        if (e.raw) {
            // Raw mode, the last argument, stores the bytes without compressing them and cannot
            // know their real size, so size and checksum are handed over.
            info.uncompressedSize = e.claimedSize;
            ok = file.open(QIODevice::WriteOnly, info, nullptr, e.crc, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                           true);
            ok = ok && file.write(e.bytes) == e.bytes.size();
            if (ok)
                file.close();
        } else {
            const int method = e.method == Stored ? 0 : Z_DEFLATED;
            const int level = e.method == Stored ? 0 : Z_DEFAULT_COMPRESSION;
            ok = file.open(QIODevice::WriteOnly, info, nullptr, 0, method, level);
            ok = ok && file.write(e.bytes) == e.bytes.size();
            if (ok)
                file.close();
        }
        // close() returns nothing, so its failure shows only in the zip error, read after it.
        if (!ok || file.getZipError() != ZIP_OK)
            return false;
    }
    // Closing writes the central directory, without which the zip cannot be read; hence the check
    // comes last.
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

bool PackageBuilder::write(const QString& path) const
{
    // An existing file is emptied at once, even if the writing then fails.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return write(&file);
}

QByteArray PackageBuilder::bytes() const
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!write(&buffer))
        return QByteArray();
    buffer.close();
    return out;
}

QByteArray PackageBuilder::rawDeflate(const QByteArray& bytes)
{
    z_stream stream{};
    // Negative window bits leave out the zlib header and trailer, as zip entries need.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out;
    // The bound covers the worst case, so a single deflate() with Z_FINISH is enough and needs no
    // loop.
    out.resize(int(deflateBound(&stream, uLong(bytes.size()))));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

quint32 PackageBuilder::crc32Of(const QByteArray& bytes)
{
    return quint32(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

namespace {
QMap<QString, QByteArray> entriesOf(QuaZip& zip)
{
    QMap<QString, QByteArray> entries;
    if (!zip.open(QuaZip::mdUnzip))
        return entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        // An entry that does not open is left out, and of two with the same name the later one
        // stays.
        if (file.open(QIODevice::ReadOnly))
            entries.insert(zip.getCurrentFileName(), file.readAll());
    }
    return entries;
}
} // namespace

QMap<QString, QByteArray> zipEntries(const QString& path)
{
    QuaZip zip(path);
    return entriesOf(zip);
}

// Taken by value because QBuffer needs a modifiable array, which lives here until the reading is
// done.
QMap<QString, QByteArray> zipEntries(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    return entriesOf(zip);
}

} // namespace KSTest
