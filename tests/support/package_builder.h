#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

class QIODevice;

namespace KSTest {

// Builds zip packages entry by entry, exactly as given: any entry name (".."
// and absolute names included), any bytes, stored or deflated, or raw
// compressed data with the sizes and checksum the header should claim.
class PackageBuilder
{
public:
    enum Method
    {
        Deflated,
        Stored,
    };
    // How entry names are written: in code page IBM 850 (no flag) or in UTF-8
    // with the zip's UTF-8 flag.
    enum NameEncoding
    {
        Ibm850Names,
        Utf8Names,
    };

    PackageBuilder& setNameEncoding(NameEncoding encoding)
    {
        m_nameEncoding = encoding;
        return *this;
    }
    // Off: each entry's sizes and CRC are written in its local header with no data
    // descriptor after the data, as the application's own zips are, so streaming
    // readers open the package. On (the default): QuaZip's usual layout.
    PackageBuilder& setDataDescriptors(bool on)
    {
        m_dataDescriptors = on;
        return *this;
    }
    // Entry names in the order they were first added.
    QStringList names() const;

    // Adds or replaces an entry.
    PackageBuilder& add(const QString& name, const QByteArray& bytes, Method method = Deflated);
    // Adds an entry without looking for one of the same name (for packages of many entries).
    PackageBuilder& append(const QString& name, const QByteArray& bytes, Method method = Deflated);
    // Raw deflate data written as is; the header claims `claimedSize` and `crc`.
    PackageBuilder& addRawDeflated(const QString& name, const QByteArray& deflated, quint32 claimedSize,
                                   quint32 crc);
    PackageBuilder& remove(const QString& name);
    bool contains(const QString& name) const;
    QByteArray entry(const QString& name) const;

    // Writes the zip; false when it cannot be written.
    bool write(const QString& path) const;
    bool write(QIODevice* device) const;
    QByteArray bytes() const;

    // Raw deflate (no zlib header) of bytes, for addRawDeflated.
    static QByteArray rawDeflate(const QByteArray& bytes);
    static quint32 crc32Of(const QByteArray& bytes);

private:
    struct Entry
    {
        QString name;
        QByteArray bytes;
        Method method = Deflated;
        bool raw = false;
        quint32 claimedSize = 0;
        quint32 crc = 0;
    };
    std::vector<Entry> m_entries;
    NameEncoding m_nameEncoding = Ibm850Names;
    bool m_dataDescriptors = true;
};

// Every entry of a zip, by name, from a file or from bytes; empty when it is not a zip.
QMap<QString, QByteArray> zipEntries(const QString& path);
QMap<QString, QByteArray> zipEntries(QByteArray bytes);

} // namespace KSTest
