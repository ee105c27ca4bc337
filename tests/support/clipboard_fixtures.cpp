/*
 * Builds clipboard payloads in memory, byte by byte, except for one workbook that a Python process
 * writes. The small biff12 functions return fragments that are joined into record bodies;
 * biff12Package frames such bodies as records and hands the finished parts to zipPackage.
 * compoundFile wraps a stream in two passes: it first gives each sector a number by growing a FAT
 * vector, and only when the sector count is settled does it allocate the file and write the
 * header, FAT, directory and data at their offsets. No state outlives a call.
 */
#include "clipboard_fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <vector>

namespace KSTest {

namespace {

// Writes the low seven bits first and sets the top bit on each byte that has a successor: 156
// becomes 9C 01. The loop tests at its end so that zero still gives one byte, which the size of an
// empty record needs.
void appendVarint(QByteArray& out, quint32 value)
{
    do {
        uchar b = uchar(value & 0x7F);
        value >>= 7;
        if (value)
            b |= 0x80;
        out.append(char(b));
    } while (value);
}

// Overwrites four bytes in place and never grows the array, so offset + 4 must not exceed its
// size.
void setU32(QByteArray& bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

void setU16(QByteArray& bytes, int offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

constexpr quint32 kFree = 0xFFFFFFFFu;
constexpr quint32 kEnd = 0xFFFFFFFEu;
constexpr quint32 kFatSect = 0xFFFFFFFDu;
constexpr quint32 kDifSect = 0xFFFFFFFCu;

// One 128-byte directory entry.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 right, quint32 start,
                          quint32 size)
{
    QByteArray e(128, '\0');
    for (int i = 0; i < name.size(); ++i)
        setU16(e, 2 * i, name[i].unicode());
    // The length is in bytes and counts the terminating zero: "Root Entry" has 10 characters and
    // gives 22. The name field ends at offset 64, so a name may have at most 31 characters.
    setU16(e, 64, quint16(2 * (name.size() + 1)));
    e[66] = char(type);
    e[67] = 1; // black
    setU32(e, 68, kFree);
    setU32(e, 72, right);
    setU32(e, 76, child);
    setU32(e, 116, start);
    setU32(e, 120, size);
    return e;
}

} // namespace

QByteArray biff12Record(quint32 type, const QByteArray& body)
{
    QByteArray out;
    appendVarint(out, type);
    appendVarint(out, quint32(body.size()));
    return out + body;
}

QByteArray biff12U32(quint32 value)
{
    QByteArray out(4, '\0');
    setU32(out, 0, value);
    return out;
}

QByteArray biff12WideString(const QString& text)
{
    // The prefix counts UTF-16 units, not bytes: "rId1" is stored as 4 followed by eight bytes.
    QByteArray out = biff12U32(quint32(text.size()));
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

QByteArray biff12Cell(quint32 column, quint32 style, const QByteArray& rest)
{
    return biff12U32(column) + biff12U32(style) + rest;
}

QByteArray biff12Xf(bool quotePrefix)
{
    QByteArray xf(16, '\0');
    setU16(xf, 12, quotePrefix ? 0x8000 : 0);
    return xf;
}

QByteArray zipPackage(const QList<QPair<QString, QByteArray>>& parts)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& part : parts) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.first));
        file.write(part.second);
        file.close();
    }
    // Closing writes the zip's central directory into the buffer, so bytes is a complete archive
    // only after this call.
    zip.close();
    return bytes;
}

QByteArray biff12Package(const QStringList& sheets, quint32 row1, quint32 row2, quint32 col1, quint32 col2,
                         const QList<bool>& cellXfPrefixes, const QByteArray& sheetRecords, bool withStyles)
{
    QByteArray workbook = biff12Record(131); // BrtBeginBook, skipped by the reader
    int id = 1;
    for (const QString& name : sheets) {
        const QByteArray body = biff12U32(0) + biff12U32(quint32(id)) +
                                biff12WideString(QStringLiteral("rId%1").arg(id)) + biff12WideString(name);
        workbook += biff12Record(156, body);
        ++id;
    }
    workbook += biff12Record(549, biff12U32(row1) + biff12U32(row2) + biff12U32(col1) + biff12U32(col2));
    workbook += biff12Record(132);
    // This XF stands in its own block before the cell XFs and is not part of cellXfPrefixes. A
    // reader that counted it too would find each cell's style index off by one.
    QByteArray styles = biff12Record(626) + biff12Record(47, biff12Xf(false)) + biff12Record(627);
    styles += biff12Record(617);
    for (bool prefix : cellXfPrefixes)
        styles += biff12Record(47, biff12Xf(prefix));
    styles += biff12Record(618);
    QList<QPair<QString, QByteArray>> parts{{QStringLiteral("xl/workbook.bin"), workbook}};
    if (withStyles)
        parts.append({QStringLiteral("xl/styles.bin"), styles});
    // One worksheet part is written however many names sheets has; the further names exist only in
    // the workbook part.
    parts.append({QStringLiteral("xl/worksheets/sheet1.bin"), sheetRecords});
    return zipPackage(parts);
}

QByteArray compoundFile(const QByteArray& stream, const CompoundOptions& options)
{
    const quint32 size = quint32(stream.size());
    // Must agree with the cutoff of 4096 written in the header. A 100-byte stream takes 2 mini
    // sectors of 64 bytes, which fit in 1 regular sector; 4095 bytes take 64, so one mini FAT
    // sector of 128 entries is enough.
    const bool mini = size < 4096;
    const quint32 miniSectors = (size + 63) / 64;
    const quint32 miniStreamSectors = mini ? (miniSectors * 64 + 511) / 512 : 0;
    const quint32 dataSectors = mini ? 0 : (size + 511) / 512;
    const int entries = options.entryIndex + 1;
    // Four 128-byte entries fill a sector: entryIndex 4 means 5 entries and so 2 sectors.
    const quint32 dirSectors = quint32((entries + 3) / 4);

    // Sector 0 is the first FAT sector, 1 the first directory sector, 2 the mini
    // FAT; the mini stream starts at sector 3, where embedded objects keep it.
    std::vector<quint32> fat;
    // The index of an entry in fat is the sector's number, so the order of the calls below lays
    // out the file.
    auto take = [&fat](quint32 value) {
        fat.push_back(value);
        return quint32(fat.size() - 1);
    };
    take(kFatSect);
    const quint32 dir1 = take(kEnd);
    // Taken even for a regular stream, then marked free, so that the numbers of the following
    // sectors don't depend on the stream's size.
    const quint32 miniFatSector = take(mini ? kEnd : kFree);
    // count consecutive sectors chained in the FAT; the first one, or END when none.
    auto takeChain = [&fat, &take](quint32 count) {
        quint32 first = kEnd;
        for (quint32 i = 0; i < count; ++i) {
            const quint32 s = take(kEnd);
            if (i == 0)
                first = s;
            else
                fat[s - 1] = s;
        }
        return first;
    };
    const quint32 miniStart = takeChain(miniStreamSectors);
    std::vector<quint32> dirChain{dir1};
    for (quint32 i = 1; i < dirSectors; ++i) {
        const quint32 s = take(kEnd);
        fat[dirChain.back()] = s;
        dirChain.push_back(s);
    }
    // With one directory sector and 200 padding sectors, a regular stream starts at sector 203,
    // which the second FAT sector maps (entries 128 to 255).
    for (int i = 0; i < options.paddingSectors; ++i)
        take(kFree);
    const quint32 dataStart = takeChain(dataSectors);
    // Further FAT sectors, then the DIFAT sectors, until the FAT maps them all.
    const quint32 content = quint32(fat.size());
    quint32 fatCount = 1, difatCount = 0;
    // FAT and DIFAT sectors need FAT entries themselves, so the counts are recomputed until they
    // stop changing. With content 129, one FAT sector is too few; two make the total 130, which
    // still needs two, and the loop ends. DIFAT sectors appear from the 110th FAT sector on.
    for (;;) {
        const quint32 total = content + (fatCount - 1) + difatCount;
        const quint32 needFat = (total + 127) / 128;
        const quint32 needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatCount && needDifat == difatCount)
            break;
        fatCount = needFat;
        difatCount = needDifat;
    }
    std::vector<quint32> fatSectors{0};
    for (quint32 i = 1; i < fatCount; ++i)
        fatSectors.push_back(take(kFatSect));
    std::vector<quint32> difatSectors;
    for (quint32 i = 0; i < difatCount; ++i)
        difatSectors.push_back(take(kDifSect));
    // Fills the last FAT sector up with free entries, since whole sectors of 128 are written
    // below.
    fat.resize(size_t(fatCount) * 128, kFree);

    const quint32 sectorTotal = content + (fatCount - 1) + difatCount;
    QByteArray file(int((sectorTotal + 1) * 512), '\0');
    QByteArray header(512, '\0');
    const char signature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
    header.replace(0, 8, QByteArray(signature, 8));
    setU16(header, 24, 0x003E);
    setU16(header, 26, 3);
    setU16(header, 28, 0xFFFE);
    // Sector sizes as powers of two: 9 gives the 512 bytes and 6 the 64 bytes used in the
    // arithmetic above.
    setU16(header, 30, 9);
    setU16(header, 32, 6);
    setU32(header, 44, fatCount);
    setU32(header, 48, dir1);
    setU32(header, 56, 4096);
    setU32(header, 60, mini ? miniFatSector : kEnd);
    setU32(header, 64, mini ? 1 : 0);
    setU32(header, 68, difatCount ? difatSectors.front() : kEnd);
    setU32(header, 72, difatCount);
    for (int i = 0; i < 109; ++i)
        setU32(header, 76 + 4 * i, size_t(i) < fatSectors.size() ? fatSectors[size_t(i)] : kFree);
    file.replace(0, 512, header);
    // The header occupies the first 512 bytes, so sector 0 starts at 512.
    auto sectorOffset = [](quint32 s) { return int((s + 1) * 512); };

    for (quint32 k = 0; k < fatCount; ++k) {
        for (int e = 0; e < 128; ++e)
            setU32(file, sectorOffset(fatSectors[k]) + 4 * e, fat[size_t(k) * 128 + size_t(e)]);
    }
    // The header lists the first 109 FAT sectors; each DIFAT sector lists 127 more and keeps its
    // last four bytes for the number of the next one.
    for (quint32 d = 0; d < difatCount; ++d) {
        const int at = sectorOffset(difatSectors[d]);
        for (int e = 0; e < 127; ++e) {
            const size_t k = 109 + size_t(d) * 127 + size_t(e);
            setU32(file, at + 4 * e, k < fatSectors.size() ? fatSectors[k] : kFree);
        }
        setU32(file, at + 508, d + 1 < difatCount ? difatSectors[d + 1] : kEnd);
    }

    // Directory: the root, fillers, then the stream; each entry the right sibling of the one before.
    QByteArray directory;
    const quint32 last = quint32(options.entryIndex);
    // The root entry owns the mini stream: its start and size locate the regular sectors that hold
    // the mini sectors. Its child is entry 1, where a lookup begins.
    directory += directoryEntry(QStringLiteral("Root Entry"), 5, 1, kFree, mini ? miniStart : kEnd,
                                mini ? miniSectors * 64 : 0);
    for (quint32 i = 1; i < last; ++i)
        directory += directoryEntry(QStringLiteral("F%1").arg(i), 2, kFree, i + 1, kEnd, 0);
    // For a mini stream the start is a mini sector number, counted from the beginning of the mini
    // stream, hence 0. The size is the exact one, without padding.
    directory += directoryEntry(options.streamName, 2, kFree, kFree, mini ? 0 : dataStart, size);
    while (directory.size() < int(dirSectors) * 512)
        directory += directoryEntry(QString(), 0, kFree, kFree, 0, 0);
    for (quint32 i = 0; i < dirSectors; ++i)
        file.replace(sectorOffset(dirChain[i]), 512, directory.mid(int(i) * 512, 512));

    if (mini) {
        // Chains the mini sectors in order: with two of them, entry 0 holds 1, entry 1 holds END
        // and the rest are free.
        for (int e = 0; e < 128; ++e) {
            const quint32 value = quint32(e) + 1 < miniSectors
                                      ? quint32(e) + 1
                                      : (quint32(e) + 1 == miniSectors ? kEnd : kFree);
            setU32(file, sectorOffset(miniFatSector) + 4 * e, value);
        }
        file.replace(sectorOffset(miniStart), stream.size(), stream);
    } else {
        file.replace(sectorOffset(dataStart), stream.size(), stream);
    }
    return file;
}

QByteArray openpyxlPackageWithOleSize(const QString& ref)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    QProcess python;
    // The workbook is saved to memory first, then copied entry by entry so that only
    // xl/workbook.xml changes. After -c, Python sees path as sys.argv[1] and ref as sys.argv[2].
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import io,openpyxl,sys,zipfile\n"
             "wb=openpyxl.Workbook(); a=wb.active; a.title='First'; a['A1']='other'\n"
             "b=wb.create_sheet('Copied'); b['B2']=3.5; b['C2']='text'; b['B3']=True\n"
             "wb.active=1; raw=io.BytesIO(); wb.save(raw)\n"
             "src=zipfile.ZipFile(raw); dst=zipfile.ZipFile(sys.argv[1],'w')\n"
             "for i in src.infolist():\n"
             "  d=src.read(i.filename)\n"
             "  if i.filename=='xl/workbook.xml':\n"
             "    d=d.replace(b'</workbook>',('<oleSize ref=\"%s\"/></workbook>'%sys.argv[2]).encode())\n"
             "  dst.writestr(i,d)\n"
             "dst.close()"),
         path, ref});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // The bytes must be read before returning, because dir deletes its folder when it goes out of
    // scope.
    return file.readAll();
}

} // namespace KSTest
