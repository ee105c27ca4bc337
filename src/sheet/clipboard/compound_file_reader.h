#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class QIODevice;

namespace KS {

// Copies one stream of an OLE2 compound file (version 3, 512-byte sectors) into
// an output device. Only what an embedded workbook needs is read: the header, the
// first directory sector, the FAT sectors the chain passes through (one cached at
// a time), the DIFAT chain and the first mini FAT sector.
class CCompoundFileReader
{
public:
    static constexpr int kSectorSize = 512;
    static constexpr int kMiniSectorSize = 64;
    static constexpr quint32 kMiniStreamCutoff = 4096;

    explicit CCompoundFileReader(QIODevice* input, const QString& streamName = QStringLiteral("Package"));

    // On failure nothing is written and hasError() is true.
    void extractStream(QIODevice* output);
    bool hasError() const { return m_error; }

private:
    bool readAt(qint64 offset, char* data, int size);
    quint32 headerU32(int offset) const;
    bool findEntry();
    bool buildSectorChain(quint32 start);
    bool fatSector(quint32 index, quint32& sector);
    bool difatSector(quint32 position);
    bool readChainSectors();

    QString m_name;
    QIODevice* m_input;
    bool m_error = false;
    QByteArray m_header;
    QByteArray m_directory;
    quint32 m_streamSize = 0;
    quint32 m_startSector = 0;
    bool m_mini = false;
    quint32 m_sectorCount = 0;
    std::vector<quint32> m_chain;
    QByteArray m_buffer;
    QByteArray m_fat;
    quint32 m_fatNumber = 0xFFFFFFFFu;
    QByteArray m_difat;
    quint32 m_difatPosition = 0xFFFFFFFFu;
    QByteArray m_miniFat;
};

} // namespace KS
