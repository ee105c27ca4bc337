#pragma once

#include "sheet/value/cell_address.h"
#include "sheet/value/value.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;
class QuaZip;

namespace KS {

class CSheet;
class CWorkbook;

enum Biff12Error : int
{
    Biff12Success = 0,
    Biff12NotZip = 1,
    Biff12MissingPart = 2,
    Biff12MultipleSheets = 3,
    Biff12SheetCount = 4,
    Biff12RangeOverflow = 5,
    Biff12CellOverflow = 6,
    // The copied range's first row or column lies after its last.
    Biff12Malformed = 7,
};

// Reads the small binary workbook Excel puts on the clipboard: one sheet's
// values, merges and the copied range. Formulas, formats and the rest are skipped.
class CBiff12Reader
{
public:
    // Inflated bytes of one part are capped: the package comes from another program.
    static constexpr qint64 kPartLimit = qint64(64) << 20;

    explicit CBiff12Reader(CWorkbook* workbook);
    ~CBiff12Reader();

    Biff12Error read(QIODevice* device);

    Biff12Error workbookRecordHandler(quint32 type, quint32 size, const uchar* body, const uchar* end);
    Biff12Error stylesRecordHandler(quint32 type, quint32 size, const uchar* body, const uchar* end);
    Biff12Error sheetRecordHandler(quint32 type, quint32 size, const uchar* body, const uchar* end);

    // Record framing; false when the bytes run out or the field is too long.
    static bool readRecordType(const uchar*& pos, const uchar* end, quint32& type);
    static bool readRecordSize(const uchar*& pos, const uchar* end, quint32& size);
    static double decodeRk(quint32 rk);
    static int errorFromBErr(quint8 code);

    bool quotePrefix(quint32 styleIndex) const;
    CellAddress rangeFirst() const { return m_first; }
    CellAddress rangeLast() const { return m_last; }

private:
    enum XfList
    {
        NoList,
        StyleXfs,
        CellXfs,
    };
    using Handler = Biff12Error (CBiff12Reader::*)(quint32, quint32, const uchar*, const uchar*);

    void reset();
    bool readZipEntry(const QString& name, QByteArray& bytes);
    Biff12Error readPart(const QString& name, Handler handler);

    std::unique_ptr<QuaZip> m_zip;
    std::vector<QByteArray> m_styleXfs;
    std::vector<QByteArray> m_cellXfs;
    XfList m_list = NoList;
    CWorkbook* m_workbook;
    CSheet* m_sheet = nullptr;
    CellAddress m_first = 0;
    CellAddress m_last = 0;
    int m_row = -1;
};

} // namespace KS
