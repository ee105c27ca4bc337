/*
 * Copies one named stream out of a compound file by following its sector numbers. extractStream
 * reads the header and the first directory sector, findEntry takes the stream's start and size
 * from there, buildSectorChain turns them into a list of sector numbers, and readChainSectors
 * gathers those sectors in m_buffer. The output is written last, after these steps have succeeded.
 * A failure sets m_error, which the next extractStream clears.
 */
#include "sheet/clipboard/compound_file_reader.h"

#include <QIODevice>

namespace KS {

namespace {

// Puts a little-endian number together byte by byte, so neither host byte order nor alignment
// matters. The caller must ensure that four bytes exist at offset.
quint32 cfbU32(const QByteArray& bytes, int offset)
{
    const uchar* p = reinterpret_cast<const uchar*>(bytes.constData()) + offset;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// DIFSECT, FATSECT, ENDOFCHAIN and FREESECT: no further sector.
constexpr quint32 kLastRegularSector = 0xFFFFFFFBu;

} // namespace

CCompoundFileReader::CCompoundFileReader(QIODevice* input, const QString& streamName)
    : m_name(streamName), m_input(input)
{
}

bool CCompoundFileReader::readAt(qint64 offset, char* data, int size)
{
    // An offset at or past the end is an error, but a block that starts inside the input and runs
    // over its end succeeds with zeros for the rest. data must have room for size bytes.
    const qint64 total = m_input->size();
    if (offset < 0 || offset >= total || !m_input->seek(offset)) {
        m_error = true;
        return false;
    }
    const qint64 got = m_input->read(data, size);
    if (got < 0) {
        m_error = true;
        return false;
    }
    // A short last read is zero-filled.
    for (qint64 i = got; i < size; ++i)
        data[i] = 0;
    return true;
}

quint32 CCompoundFileReader::headerU32(int offset) const
{
    return cfbU32(m_header, offset);
}

bool CCompoundFileReader::findEntry()
{
    // The stored length counts bytes of UTF-16 with the closing null: Package has 7 characters, so
    // 2 * (7 + 1) = 16.
    const quint32 nameBytes = quint32(2 * (m_name.size() + 1));
    for (int i = 0; i < 4; ++i) {
        const char* entry = m_directory.constData() + 128 * i;
        const quint32 length = quint32(uchar(entry[64]) | uchar(entry[65]) << 8);
        if (length != nameBytes)
            continue;
        bool same = true;
        for (int c = 0; c < m_name.size() && same; ++c) {
            const ushort unit = ushort(uchar(entry[2 * c]) | uchar(entry[2 * c + 1]) << 8);
            same = unit == m_name[c].unicode();
        }
        if (!same)
            continue;
        m_startSector = cfbU32(m_directory, 128 * i + 116);
        m_streamSize = cfbU32(m_directory, 128 * i + 120);
        return true;
    }
    return false;
}

void CCompoundFileReader::extractStream(QIODevice* output)
{
    m_error = false;
    const qint64 total = m_input ? m_input->size() : 0;
    if (total <= 0) {
        m_error = true;
        return;
    }
    m_header.fill('\0', kSectorSize);
    if (!readAt(0, m_header.data(), kSectorSize))
        return;
    m_directory.fill('\0', kSectorSize);
    if (!readAt((qint64(headerU32(48)) + 1) * kSectorSize, m_directory.data(), kSectorSize))
        return;
    if (!findEntry()) {
        m_error = true;
        return;
    }
    static const char signature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
    if (m_header.left(8) != QByteArray(signature, 8)) {
        m_error = true;
        return;
    }
    // A stream cannot be larger than the file that holds it: refused before allocating.
    if (qint64(m_streamSize) > total) {
        m_error = true;
        return;
    }
    m_mini = m_streamSize < kMiniStreamCutoff;
    const quint32 unit = m_mini ? kMiniSectorSize : kSectorSize;
    // Rounds up: 5000 bytes take 10 sectors of 512, 100 bytes take 2 mini sectors of 64. An empty
    // stream gives 0 and ends with an empty chain and no error.
    m_sectorCount = (m_streamSize + unit - 1) / unit;
    m_buffer.fill('\0', int((m_sectorCount + 10) * unit));
    if (!buildSectorChain(m_startSector) || !readChainSectors())
        return;
    output->write(m_buffer.constData(), qint64(m_streamSize));
}

bool CCompoundFileReader::buildSectorChain(quint32 start)
{
    m_chain.clear();
    if (m_sectorCount == 0)
        return true;
    m_chain.reserve(m_sectorCount);
    m_chain.push_back(start);
    if (m_mini) {
        m_miniFat.fill('\0', kSectorSize);
        if (!readAt((qint64(headerU32(60)) + 1) * kSectorSize, m_miniFat.data(), kSectorSize))
            return false;
    }
    // The size, not an end mark, ends the walk, so a chain that loops still stops; one that ends
    // before enough sectors are found is an error.
    while (m_chain.size() < m_sectorCount) {
        const quint32 last = m_chain.back();
        quint32 next;
        if (m_mini) {
            if (last >= 128) {
                m_error = true;
                return false;
            }
            next = cfbU32(m_miniFat, int(4 * last));
        } else {
            quint32 sector = 0;
            // Each FAT sector describes 128 sectors: the entry for sector 300 is number 44 in FAT
            // sector 2.
            if (!fatSector(last / 128, sector))
                return false;
            next = cfbU32(m_fat, int(4 * (last % 128)));
        }
        if (next > kLastRegularSector) {
            m_error = true;
            return false;
        }
        m_chain.push_back(next);
    }
    return true;
}

bool CCompoundFileReader::fatSector(quint32 index, quint32& sector)
{
    if (index < 109) {
        sector = headerU32(76 + int(4 * index));
    } else {
        // The header lists the first 109 FAT sectors; after that a DIFAT sector lists 127 and
        // keeps its last entry for the link to the next. Index 240 gives k = 131, so entry 4 of
        // DIFAT sector 1.
        const quint32 k = index - 109;
        if (!difatSector(k / 127))
            return false;
        sector = cfbU32(m_difat, int(4 * (k % 127)));
    }
    if (sector == m_fatNumber)
        return true;
    if (sector > kLastRegularSector) {
        m_error = true;
        return false;
    }
    m_fat.fill('\0', kSectorSize);
    if (!readAt((qint64(sector) + 1) * kSectorSize, m_fat.data(), kSectorSize)) {
        m_fatNumber = 0xFFFFFFFFu;
        return false;
    }
    m_fatNumber = sector;
    return true;
}

bool CCompoundFileReader::difatSector(quint32 position)
{
    if (position == m_difatPosition)
        return true;
    // A chain longer than the input has sectors cannot be real.
    if (qint64(position) >= m_input->size() / kSectorSize) {
        m_error = true;
        return false;
    }
    // Walk from the header's first DIFAT sector; each step reads one sector of
    // the input, and a sector number beyond the input ends the walk.
    quint32 sector = headerU32(68);
    m_difat.fill('\0', kSectorSize);
    // Forgotten while the buffer is being overwritten, so that a walk that fails midway is not
    // taken for a cached sector later.
    m_difatPosition = 0xFFFFFFFFu;
    for (quint32 i = 0;; ++i) {
        if (sector > kLastRegularSector) {
            m_error = true;
            return false;
        }
        if (!readAt((qint64(sector) + 1) * kSectorSize, m_difat.data(), kSectorSize))
            return false;
        if (i == position)
            break;
        sector = cfbU32(m_difat, kSectorSize - 4);
    }
    m_difatPosition = position;
    return true;
}

bool CCompoundFileReader::readChainSectors()
{
    const int unit = m_mini ? kMiniSectorSize : kSectorSize;
    for (size_t i = 0; i < m_chain.size(); ++i) {
        // Regular sector 0 follows the 512-byte header, so sector 5 lies at 6 * 512 = 3072. Mini
        // sector 5 is read at 2048 + 5 * 64 = 2368.
        const qint64 offset =
            m_mini ? 2048 + qint64(kMiniSectorSize) * m_chain[i] : (qint64(m_chain[i]) + 1) * kSectorSize;
        if (!readAt(offset, m_buffer.data() + i * size_t(unit), unit))
            return false;
    }
    return true;
}

} // namespace KS
