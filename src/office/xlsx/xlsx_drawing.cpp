// Pictures of a sheet's drawing part: read into the sheet, and written back
// with their media parts.
#include "office/xlsx/xlsx_package_readers.h"
#include "office/xlsx/xlsx_part_buffer.h"
#include "office/xlsx/xlsx_reader.h"
#include "office/xlsx/xlsx_writer.h"

#include "core/number/units.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_exceptions.h"
#include "sheet/chart/chart_part_reader.h"
#include "sheet/drawing/base_image.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/store/header_model.h"
#include "sheet/value/spreadsheetml_vocabulary.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

namespace KS {

namespace {

// Picture formats read from and written to packages; never svg.
const QStringList& pictureFormats()
{
    // The list includes emf, but decodePicture() turns it away and mediaExtension() maps it to
    // png. EMF bytes take their own path around both, through readPicture() and addImageMedia().
    static const QStringList formats = {QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                        QStringLiteral("gif"),  QStringLiteral("bmp"), QStringLiteral("tif"),
                                        QStringLiteral("tiff"), QStringLiteral("emf")};
    return formats;
}

// The two limits work together: 16384 x 4096 is exactly 64 Mi pixels and passes, while 16384 x
// 16384 passes the side check but fails the pixel check.
constexpr int kMaxImageSide = 16384;
constexpr qint64 kMaxImagePixels = qint64(64) << 20;

QString suffixOf(const QString& path)
{
    // The dot must come after the last slash, so "xl/media/image1.png" gives "png" but "a.b/image"
    // gives an empty suffix. With neither character both indexes are -1 and the result is empty
    // too.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? path.mid(dot + 1) : QString();
}

// A raster picture of an allowed format, its size checked before it is decoded.
QImage decodePicture(const QByteArray& bytes, const QString& suffix)
{
    const QString format = suffix.toLower();
    if (format == QLatin1String("emf") || !pictureFormats().contains(format))
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format.toLocal8Bit());
    reader.setDecideFormatFromContent(false);
    // QImageReader::size() asks for the dimensions without decoding the pixels. It is invalid when
    // the format handler cannot tell them, and such a picture is refused as well. Each refusal
    // returns a null image, which both callers test for.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxImageSide || size.height() > kMaxImageSide ||
        qint64(size.width()) * size.height() > kMaxImagePixels)
        return QImage();
    QImage image;
    reader.read(&image);
    return image;
}

// Passing null through lets calls be nested into a path: a missing element at any level makes the
// whole chain null, so callers check once at the end.
const CSAXElement* childByLocalName(const CSAXElement* element, const char* name)
{
    return element ? element->findChild(QLatin1String(name)) : nullptr;
}

// Sizes of one header's entries (1-based, unzoomed pixels, hidden ones 0) as
// running sums, so that each marker costs a lookup and not a walk.
class HeaderEdges
{
public:
    // m_sums[i] is the total size of entries 1 to i, with m_sums[0] = 0. Sizes 64, hidden, 20 give
    // 0, 64, 64, 84. The sums are taken once, so a later size change is not seen by edge() or
    // entryAt(), and the header must outlive this object because only a reference is kept.
    explicit HeaderEdges(const CHeaderModel& header) : m_header(header)
    {
        const int stored = std::max(header.storedCount(), 1);
        m_sums.resize(size_t(stored), 0);
        for (int i = 1; i < stored; ++i)
            m_sums[size_t(i)] = m_sums[size_t(i - 1)] + size(i);
        m_default = header.defaultEntry().isHidden() ? 0 : header.defaultEntry().size;
    }
    // Entries run from 1 to count() - 1. Markers count from 0, so the highest valid marker index
    // is lastIndex() - 1.
    int lastIndex() const { return m_header.count() - 1; }
    int size(int index) const
    {
        const HeaderEntry& e = m_header.entry(index);
        return e.isHidden() ? 0 : e.size;
    }
    // Sum of the sizes of entries 1 to index.
    qint64 edge(int index) const
    {
        // Past the stored entries the default size is assumed for each one. With sums 0, 64, 64,
        // 84 and a default of 64, edge(5) is 84 + 2 * 64 = 212.
        if (index <= 0)
            return 0;
        const int last = int(m_sums.size()) - 1;
        if (index <= last)
            return m_sums[size_t(index)];
        return m_sums[size_t(last)] + qint64(index - last) * m_default;
    }
    // The entry a pixel coordinate falls in (a boundary belongs to the entry
    // starting there), clamped to the grid.
    int entryAt(qint64 position) const
    {
        // With sums 0, 64, 64, 84 and a default of 64, position 64 finds the first sum above it at
        // index 3, so the hidden entry 2 is skipped. Position 150 lies past the stored part: 3 +
        // (150 - 84) / 64 + 1 = 5, and entry 5 indeed starts at 148.
        if (position < 0)
            return 1;
        const int last = int(m_sums.size()) - 1;
        if (last >= 1 && m_sums[size_t(last)] > position) {
            const auto it = std::upper_bound(m_sums.begin() + 1, m_sums.end(), position);
            return int(it - m_sums.begin());
        }
        // A zero default means that nothing past the stored entries takes up space. The grid's
        // last entry is returned, and the division below is kept from a zero divisor.
        if (m_default <= 0)
            return lastIndex();
        const qint64 index = last + (position - m_sums[size_t(last)]) / m_default + 1;
        return int(std::min<qint64>(index, lastIndex()));
    }

private:
    const CHeaderModel& m_header;
    std::vector<qint64> m_sums;
    int m_default = 0;
};

// A cell corner as the part stores it: column and row count from 0, offsets are in EMU. The -1
// defaults mark a marker that was not read, which markerFits() then refuses.
struct AnchorMarker
{
    int column = -1;
    int row = -1;
    int columnOffset = 0;
    int rowOffset = 0;
};

// Column and row are taken together or not at all, so a missing or malformed one leaves both at
// -1. Offsets are less strict: a bad colOff counts as 0 and ends the reading, leaving rowOff at 0;
// a bad rowOff affects only itself.
AnchorMarker readAnchorMarker(const CSAXElement* marker)
{
    AnchorMarker result;
    if (!marker)
        return result;
    bool ok = false;
    const int column = marker->childText(QStringLiteral("col")).trimmed().toInt(&ok);
    if (!ok)
        return result;
    const int row = marker->childText(QStringLiteral("row")).trimmed().toInt(&ok);
    if (!ok)
        return result;
    result.column = column;
    result.row = row;
    result.columnOffset = marker->childText(QStringLiteral("colOff")).trimmed().toInt(&ok);
    if (!ok) {
        result.columnOffset = 0;
        return result;
    }
    result.rowOffset = marker->childText(QStringLiteral("rowOff")).trimmed().toInt(&ok);
    if (!ok)
        result.rowOffset = 0;
    return result;
}

// What an open element is to the reader. Elements inside an anchor need no states of their own,
// since the anchor is collected as a subtree and searched after its end tag.
enum DrawingState
{
    DrawingOther = 0,
    DrawingRoot = 1,
    DrawingTwoCell = 2,
    DrawingOneCell = 3,
};

// Turns each anchor under the root into a picture or a chart of the sheet. Anchors are collected
// whole, and endElement() passes each to readAnchor(), which works out the placement first and
// then looks for the content. An anchor that cannot be used is dropped by itself and the parse
// goes on.
class CSAXDrawingReader : public CPackageSAXParser<int>
{
public:
    // Column and row sizes are summed up here, so they must already be in the sheet: sizes set
    // after construction would not count in marker positions. The relationships are held by
    // reference and must outlive the reader.
    CSAXDrawingReader(CXLSXReader* reader, CSheet* sheet,
                      const QHash<QString, PictureRelationship>& relationships)
        : m_reader(reader), m_sheet(sheet), m_relationships(relationships), m_columns(sheet->columns()),
          m_rows(sheet->rows())
    {
    }

protected:
    void startElement(CSAXElement& element, bool& collect) override
    {
        // Only direct children of the root can be anchors. Any other element, including other
        // kinds of anchor, gets DrawingOther and is not collected.
        int state = DrawingOther;
        if (element.isRoot)
            state = DrawingRoot;
        else if (!states.empty() && states.back() == DrawingRoot &&
                 element.name == QLatin1String("twoCellAnchor"))
            state = DrawingTwoCell;
        else if (!states.empty() && states.back() == DrawingRoot &&
                 element.name == QLatin1String("oneCellAnchor"))
            state = DrawingOneCell;
        collect = state == DrawingTwoCell || state == DrawingOneCell;
        states.push_back(state);
    }
    void endElement(CSAXElement& element) override
    {
        // No check for an empty stack is made here: it relies on startElement() having pushed one
        // state for this element.
        const int state = states.back();
        states.pop_back();
        if (state == DrawingTwoCell || state == DrawingOneCell)
            readAnchor(element, state == DrawingTwoCell);
    }

private:
    const HeaderEdges& edges(int axis) const { return axis == 0 ? m_columns : m_rows; }

    // EMU from the sheet's corner; the offset is cut down to its entry's size.
    qint64 markerPosition(int axis, int index, int& offset) const
    {
        // The marker index counts from 0, so edge(index) is the space before the entry and index +
        // 1 is the entry itself. With sizes 64, 64, 20, marker 2 with an offset worth 30 pixels
        // has its offset cut to 20 and ends at 128 + 20 = 148 pixels. The offset is changed in the
        // caller's variable too.
        const HeaderEdges& header = edges(axis);
        index = std::min(std::max(index, 0), header.lastIndex() - 1);
        const int size = header.size(index + 1);
        if (size < emuToPixels(offset))
            offset = pixelsToEmu(size);
        return qint64(pixelsToEmu(double(header.edge(index))) + qint64(offset));
    }

    // Negative positions are refused; positions past the grid are clamped to it.
    bool markerFits(AnchorMarker& m) const
    {
        // Catches the -1 that readAnchorMarker() leaves for unreadable markers as well as negative
        // numbers in the part. For the upper end, with lastIndex() 100 a column of 250 becomes 99,
        // which readAnchor() turns into cell column 100.
        if (m.column < 0 || m.row < 0)
            return false;
        m.column = std::min(m.column, m_columns.lastIndex() - 1);
        m.row = std::min(m.row, m_rows.lastIndex() - 1);
        return true;
    }

    void readAnchor(const CSAXElement& element, bool twoCell)
    {
        // The number starts at 0 and advances even for anchors that are refused later. Z-order
        // therefore follows document order, possibly with gaps.
        const int number = ++m_anchorNumber;
        DrawingAnchor anchor;
        anchor.kind = DrawingAnchor::TwoCell;
        if (!twoCell) {
            anchor.kind = DrawingAnchor::OneCell;
        } else {
            // Only the two named values change the kind; a missing or unknown editAs leaves the
            // anchor as TwoCell.
            const QString editAs = element.attributeValue(QStringLiteral("editAs"));
            if (editAs == QLatin1String("absolute"))
                anchor.kind = DrawingAnchor::Absolute;
            else if (editAs == QLatin1String("oneCell"))
                anchor.kind = DrawingAnchor::OneCell;
        }
        AnchorMarker from = readAnchorMarker(element.findChild(QStringLiteral("from")));
        if (!markerFits(from)) {
            m_reader->log(1, QStringLiteral("Invalid position from"));
            return;
        }
        // Markers count from 0 and cell addresses from 1. anchorMarkers() undoes this step when
        // writing.
        anchor.from = makeCellAddress(from.column + 1, from.row + 1);
        if (anchor.kind != DrawingAnchor::Absolute) {
            anchor.fromColumnOffset = from.columnOffset;
            anchor.fromRowOffset = from.rowOffset;
        }
        if (twoCell) {
            AnchorMarker to = readAnchorMarker(element.findChild(QStringLiteral("to")));
            if (!markerFits(to)) {
                m_reader->log(1, QStringLiteral("Invalid position to"));
                return;
            }
            anchor.to = makeCellAddress(to.column + 1, to.row + 1);
            anchor.toColumnOffset = to.columnOffset;
            anchor.toRowOffset = to.rowOffset;
            // For a TwoCell anchor x and y themselves are not used, but the calls still matter:
            // they cut the from offsets stored in the anchor down to the size of their cells.
            const qint64 x = markerPosition(0, from.column, anchor.fromColumnOffset);
            const qint64 y = markerPosition(1, from.row, anchor.fromRowOffset);
            if (anchor.kind != DrawingAnchor::TwoCell) {
                // Copies are passed because markerPosition() changes its offset argument; the
                // anchor's own to offsets stay as read. The size is the distance between the two
                // corners in EMU, computed in 64 bits and then capped to fit the 32-bit fields.
                int toX = to.columnOffset, toY = to.rowOffset;
                const qint64 width = markerPosition(0, to.column, toX) - x;
                const qint64 height = markerPosition(1, to.row, toY) - y;
                anchor.width = qint32(std::min<qint64>(width, INT32_MAX));
                anchor.height = qint32(std::min<qint64>(height, INT32_MAX));
            }
            if (anchor.kind == DrawingAnchor::Absolute) {
                if (anchor.width < 1 || anchor.height < 1)
                    return;
                // An Absolute anchor keeps its distance from the sheet's corner in the from
                // offsets, no longer relative to a cell. anchorMarkers() reads them the same way.
                anchor.fromColumnOffset = qint32(std::min<qint64>(x, INT32_MAX));
                anchor.fromRowOffset = qint32(std::min<qint64>(y, INT32_MAX));
            }
        } else {
            // A oneCellAnchor has no second marker: its size comes straight from ext in EMU, and
            // without a positive width and height nothing is placed.
            const CSAXElement* ext = element.findChild(QStringLiteral("ext"));
            if (!ext)
                return;
            anchor.width = ext->attributeInt(QStringLiteral("cx"));
            anchor.height = ext->attributeInt(QStringLiteral("cy"));
            if (anchor.width < 1 || anchor.height < 1)
                return;
        }
        // readPicture() also returns false when a picture fails to load. readChart() then finds no
        // graphicFrame in an ordinary picture anchor and gives up quietly.
        if (!readPicture(element, number, anchor))
            readChart(element, anchor);
    }

    bool readPicture(const CSAXElement& element, int number, const DrawingAnchor& anchor)
    {
        const CSAXElement* blip =
            childByLocalName(childByLocalName(element.findChild(QStringLiteral("pic")), "blipFill"), "blip");
        if (!blip)
            return false;
        // The blip names its file only by relationship id. An unknown id, or one that leads to a
        // chart, is not a picture.
        const auto relationship = m_relationships.constFind(blip->attributeValue(QStringLiteral("embed")));
        if (relationship == m_relationships.constEnd() || relationship->isChart)
            return false;
        // The unique_ptr owns the picture until it is released into the sheet's list at the end,
        // so every early return below destroys it.
        std::unique_ptr<CBaseImage> picture(m_sheet->createDrawing());
        if (!picture)
            return false;
        const QString& path = relationship->path;
        const QString suffix = suffixOf(path);
        QByteArray bytes;
        bool loaded = false;
        QImage image;
        if (!path.isEmpty() && m_reader->readEntry(path, bytes) == 0) {
            if (suffix.compare(QLatin1String("emf"), Qt::CaseInsensitive) == 0) {
                // Kept as its bytes even when it cannot be shown.
                picture->setImageData(bytes);
                loaded = true;
            } else {
                // Any other format must decode here, or the picture is dropped with a log entry.
                // An EMF leaves `image` null, which is why setImage() is guarded below.
                image = decodePicture(bytes, suffix);
                loaded = !image.isNull();
            }
        }
        if (!loaded) {
            m_reader->log(1, QStringLiteral("Cannot load image %1").arg(path));
            return false;
        }
        picture->setAnchor(anchor);
        picture->setVisible(true);
        picture->setZOrder(number);
        if (!image.isNull())
            picture->setImage(image, suffix);
        m_sheet->pictures().push_back(picture.release());
        return true;
    }

    // Charts are recognised by local names. Their pictures are gathered for the
    // chart while its part is read.
    bool readChart(const CSAXElement& element, const DrawingAnchor& anchor)
    {
        // The path is graphicFrame, graphic, graphicData, chart; a graphic frame holding something
        // else ends with null and is left out.
        const CSAXElement* chart = childByLocalName(
            childByLocalName(childByLocalName(element.findChild(QStringLiteral("graphicFrame")), "graphic"),
                             "graphicData"),
            "chart");
        if (!chart)
            return false;
        const auto relationship = m_relationships.constFind(chart->attributeValue(QStringLiteral("id")));
        if (relationship == m_relationships.constEnd() || !relationship->isChart)
            return false;
        const QString partName = relationship->path;
        QHash<QString, PictureRelationship> chartRelationships;
        // The chart part has relationships of its own, separate from the drawing's. Ids such as
        // rId1 can occur in both, so the two tables must not be mixed.
        if (m_reader->readPartRelationships(partName, chartRelationships) != 0)
            return false;
        QByteArray chartBytes;
        if (m_reader->readEntry(partName, chartBytes) != 0)
            return false;
        // The list belongs to the workbook and is shared by all charts. It is cleared before
        // filling and again after loading, on failure as well, so that one chart's pictures cannot
        // be found under the same relationship id by the next.
        std::vector<PackageImage>& images = m_reader->workbook->packageImages();
        images.clear();
        for (auto it = chartRelationships.constBegin(); it != chartRelationships.constEnd(); ++it) {
            if (it->path.isEmpty() || it->isChart)
                continue;
            QByteArray bytes;
            if (m_reader->readEntry(it->path, bytes) != 0)
                continue;
            // A picture that cannot be decoded is only logged; the chart is still read without it.
            const QImage image = decodePicture(bytes, suffixOf(it->path));
            if (image.isNull())
                m_reader->log(1, QStringLiteral("Unsupported file format %1").arg(it->path));
            else
                images.push_back(PackageImage{it.key(), it->path, image});
        }
        // A chart that fails to load is dropped alone; loading exceptions never leave the reader.
        auto loaded = std::make_unique<CChart>(m_sheet);
        const CSAXElement* frame = element.findChild(QStringLiteral("graphicFrame"));
        if (const CSAXElement* properties =
                childByLocalName(childByLocalName(frame, "nvGraphicFramePr"), "cNvPr"))
            loaded->chartName = properties->attributeValue(QStringLiteral("name"));
        try {
            // Codes in chart parts are written in en-US conventions.
            CNumberFormatTable english(m_reader->workbook, QStringLiteral("en-US"));
            QString reason;
            const bool read = readChartPart(*loaded, chartBytes, &english, reason);
            // The number format table lives only inside this block. The chart outlives it, so its
            // pointer must be dropped before the table is destroyed.
            loaded->formatTable = nullptr;
            images.clear();
            if (!read) {
                m_reader->log(1, QStringLiteral("Chart(%1) error: %2").arg(partName, reason));
                return false;
            }
        } catch (const EChartException& e) {
            // An unknown axis id too: one broken chart never fails the workbook.
            images.clear();
            m_reader->log(1,
                          QStringLiteral("Chart(%1) error: %2").arg(partName, QString::fromUtf8(e.what())));
            return false;
        }
        // Reading can succeed and still leave a chart that is not complete. It is then discarded
        // here, before the sheet has seen it.
        if (!loaded->isComplete()) {
            m_reader->log(1, QStringLiteral("Invalid chart(%1)").arg(partName));
            return false;
        }
        loaded->setAnchor(anchor);
        loaded->setVisible(true);
        // m_anchorNumber still holds the number of the current anchor, so charts and pictures
        // share one z-order sequence.
        loaded->setZOrder(m_anchorNumber);
        m_sheet->charts().push_back(loaded.release());
        return true;
    }

    CXLSXReader* m_reader;
    CSheet* m_sheet;
    const QHash<QString, PictureRelationship>& m_relationships;
    // Incremented before use, so the first anchor gets number 0.
    int m_anchorNumber = -1;
    HeaderEdges m_columns;
    HeaderEdges m_rows;
};

const QString kImageRelationship =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");

} // namespace

// Returns the code from reading the relationships if that fails, 1000 if the drawing part itself
// cannot be read, and otherwise the result of the parse. The relationships come first because
// anchors refer to them by id while the part is parsed.
int CXLSXReader::readDrawing(const QString& partName, CSheet* sheet)
{
    QHash<QString, PictureRelationship> pictures;
    const int code = readPartRelationships(partName, pictures);
    if (code != 0)
        return code;
    QByteArray bytes;
    if (readEntry(partName, bytes) != 0)
        return 1000;
    CSAXDrawingReader reader(this, sheet, pictures);
    return reader.parse(bytes);
}

// ---------------------------------------------------------------------------
// Writing

void CXLSXWriter::writeDrawing(CSheet* sheet, int number)
{
    // Every picture and chart is written as a twoCellAnchor, whatever its kind; the kind survives
    // in editAs. A drawing read from a oneCellAnchor thus comes back as a twoCellAnchor with
    // editAs "oneCell", its to marker worked out by anchorMarkers().
    XlsxPartBuffer part;
    CXmlWriter& xml = part.xml;
    xml.writeStartElement(QStringLiteral("xdr:wsDr"));
    writeNamespaceDeclaration(xml, QStringLiteral("xdr"));
    writeNamespaceDeclaration(xml, QStringLiteral("a"));
    // Collects the relationships of this drawing while the anchors are written. Ids are made from
    // the list's length, so entries may only be appended.
    std::vector<XLSXRelationship> records;
    int objectId = 1;
    for (CBaseDrawing* drawing : sheet->drawings()) {
        const auto* picture = dynamic_cast<const CBaseImage*>(drawing);
        auto* chart = dynamic_cast<CChart*>(drawing);
        // Other kinds of drawing are left out and use up no object id.
        if (!picture && !chart)
            continue;
        // Element names below are written without a prefix and depend on xml.prefix, which is
        // switched at each change of namespace. A switch left out would put the following elements
        // in the wrong namespace.
        xml.prefix = QStringLiteral("xdr");
        xml.writeStartElement(QStringLiteral("twoCellAnchor"));
        xml.writeAttribute(QStringLiteral("editAs"), DrawingAnchor::kindName(drawing->anchor().kind));
        const auto markers = anchorMarkers(*drawing);
        writeMarker(xml, markers.first, QStringLiteral("from"));
        writeMarker(xml, markers.second, QStringLiteral("to"));
        if (chart) {
            // writeChartFrame() also writes clientData and closes the twoCellAnchor opened above,
            // so the rest of the loop body must be skipped.
            writeChartFrame(xml, *chart, records, objectId);
            ++objectId;
            continue;
        }
        const QString id = addImageMedia(records, *picture);
        xml.writeStartElement(QStringLiteral("pic"));
        xml.writeStartElement(QStringLiteral("nvPicPr"));
        // Attributes that follow writeEmptyElement() belong to that empty element, and it takes no
        // writeEndElement().
        xml.writeEmptyElement(QStringLiteral("cNvPr"));
        xml.writeAttributeInt(QStringLiteral("id"), objectId);
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Image %1").arg(objectId));
        xml.writeStartElement(QStringLiteral("cNvPicPr"));
        xml.prefix = QStringLiteral("a");
        xml.writeEmptyElement(QStringLiteral("picLocks"));
        xml.writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
        xml.prefix = QStringLiteral("xdr");
        xml.writeEndElement(); // cNvPicPr
        xml.writeEndElement(); // nvPicPr
        xml.writeStartElement(QStringLiteral("blipFill"));
        xml.prefix = QStringLiteral("a");
        xml.writeEmptyElement(QStringLiteral("blip"));
        // The root declares only xdr and a, so r has to be declared on the element that uses it.
        writeNamespaceDeclaration(xml, QStringLiteral("r"));
        xml.writeAttribute(QStringLiteral("r:embed"), id);
        xml.writeStartElement(QStringLiteral("stretch"));
        xml.writeEmptyElement(QStringLiteral("fillRect"));
        xml.writeEndElement();
        xml.prefix = QStringLiteral("xdr");
        xml.writeEndElement(); // blipFill
        xml.writeStartElement(QStringLiteral("spPr"));
        xml.prefix = QStringLiteral("a");
        xml.writeStartElement(QStringLiteral("prstGeom"));
        xml.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
        xml.writeEmptyElement(QStringLiteral("avLst"));
        xml.writeEndElement();
        xml.prefix = QStringLiteral("xdr");
        xml.writeEndElement(); // spPr
        xml.writeEndElement(); // pic
        xml.writeEmptyElement(QStringLiteral("clientData"));
        xml.writeEndElement(); // twoCellAnchor
        ++objectId;
    }
    xml.prefix.clear();
    writePart(QStringLiteral("xl/drawings/drawing%1.xml").arg(number), part.finish());
    addOverride(QStringLiteral("/xl/drawings/drawing%1.xml").arg(number),
                QStringLiteral("application/vnd.openxmlformats-officedocument.drawing+xml"));
    // The relationships can only be written after the loop has gathered them; a drawing without
    // any gets no .rels part.
    if (!records.empty())
        writeRelationships(records, QStringLiteral("xl/drawings/_rels/drawing%1.xml.rels").arg(number));
}

namespace {

// The media extension of a picture format; formats outside the list are stored as PNG.
QString mediaExtension(const QString& format)
{
    // "JPEG" becomes "jpg" and "tiff" stays, while bmp, emf, an empty format and unlisted ones
    // such as svg become png. An EMF arrives here only when it has no bytes of its own to store.
    QString extension = format.toLower();
    if (extension == QLatin1String("jpeg"))
        extension = QStringLiteral("jpg");
    if (extension == QLatin1String("bmp") || extension == QLatin1String("emf") ||
        !pictureFormats().contains(extension))
        extension = QStringLiteral("png");
    return extension;
}

// `extension` goes in as the wanted format and comes out as the one used, so the caller must name
// the media part after this call.
QByteArray encodePicture(const QImage& image, QString& extension)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, extension.toLatin1().constData(), 100);
    if (bytes.isEmpty() && extension != QLatin1String("png")) {
        // No encoder for that format here (gif): PNG keeps the picture.
        extension = QStringLiteral("png");
        // Back to the start, so that the PNG begins at the first byte of the buffer.
        buffer.seek(0);
        image.save(&buffer, "png", 100);
    }
    return bytes;
}

} // namespace

QString CXLSXWriter::addImageMedia(std::vector<XLSXRelationship>& records, const CBaseImage& picture)
{
    // EMF stays as its bytes, whether or not it could be shown.
    if (picture.imageFormat() == QLatin1String("emf") && !picture.imageData().isEmpty())
        return addMedia(records, picture.imageData(), QStringLiteral("emf"));
    return addPictureMedia(records, picture.image(), picture.imageFormat());
}

QString CXLSXWriter::addPictureMedia(std::vector<XLSXRelationship>& records, const QImage& image,
                                     const QString& format)
{
    QString extension = mediaExtension(format);
    // Encoding must come before addMedia(): it may change `extension` to png, and the part name
    // and relationship have to agree with the bytes.
    const QByteArray bytes = encodePicture(image, extension);
    return addMedia(records, bytes, extension);
}

QString CXLSXWriter::addMedia(std::vector<XLSXRelationship>& records, const QByteArray& bytes,
                              const QString& extension)
{
    // Media parts are shared by content: bytes this writer has already stored get their number
    // back and are not written again, even for another sheet or chart. 0 means not found, so real
    // numbers must start above it.
    int mediaNumber = mediaNumbers.value(bytes, 0);
    if (mediaNumber == 0) {
        mediaNumber = nextImageNumber++;
        mediaNumbers.insert(bytes, mediaNumber);
        writePart(QStringLiteral("xl/media/image%1.%2").arg(mediaNumber).arg(extension), bytes);
    }
    // With two records present the new one is rId3. The target is relative to the folder of the
    // part that refers to it; "../media/" fits both xl/drawings and xl/charts, since each lies one
    // level below xl.
    const QString id = QStringLiteral("rId%1").arg(records.size() + 1);
    records.push_back(
        {id, kImageRelationship, QStringLiteral("../media/image%1.%2").arg(mediaNumber).arg(extension)});
    return id;
}

void CXLSXWriter::writeChartFrame(CXmlWriter& xml, CChart& chart, std::vector<XLSXRelationship>& records,
                                  int objectId)
{
    // Writes the chart's own part first, then the frame in the drawing that points to it. Chart
    // numbers run across the whole writer, while objectId starts again at 1 in each drawing.
    const int number = nextChartNumber++;
    const QString partName = QStringLiteral("xl/charts/chart%1.xml").arg(number);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // chart.save() receives this writer, and pictures added through addChartPicture() during
        // the save are recorded in chartRelationships. The list must be empty before, and can be
        // written only after the save.
        chartRelationships.clear();
        chart.save(&buffer, this, number);
    }
    writePart(partName, bytes);
    addOverride(QLatin1Char('/') + partName,
                QStringLiteral("application/vnd.openxmlformats-officedocument.drawingml.chart+xml"));
    if (!chartRelationships.empty())
        writeRelationships(chartRelationships,
                           QStringLiteral("xl/charts/_rels/chart%1.xml.rels").arg(number));
    chartRelationships.clear();
    const QString id = QStringLiteral("rId%1").arg(records.size() + 1);
    records.push_back(
        {id, QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart"),
         QStringLiteral("../charts/chart%1.xml").arg(number)});
    xml.writeStartElement(QStringLiteral("graphicFrame"));
    xml.writeAttribute(QStringLiteral("macro"), QString());
    xml.writeStartElement(QStringLiteral("nvGraphicFramePr"));
    xml.writeEmptyElement(QStringLiteral("cNvPr"));
    xml.writeAttributeInt(QStringLiteral("id"), objectId);
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Chart %1").arg(objectId));
    xml.writeEmptyElement(QStringLiteral("cNvGraphicFramePr"));
    xml.writeEndElement(); // nvGraphicFramePr
    xml.writeStartElement(QStringLiteral("xfrm"));
    xml.prefix = QStringLiteral("a");
    // The transform is written as zeros; the frame's place is given by the from and to markers
    // that writeDrawing() has already put in the anchor.
    xml.writeEmptyElement(QStringLiteral("off"));
    xml.writeAttributeInt(QStringLiteral("x"), 0);
    xml.writeAttributeInt(QStringLiteral("y"), 0);
    xml.writeEmptyElement(QStringLiteral("ext"));
    xml.writeAttributeInt(QStringLiteral("cx"), 0);
    xml.writeAttributeInt(QStringLiteral("cy"), 0);
    xml.prefix = QStringLiteral("xdr");
    xml.writeEndElement(); // xfrm
    xml.prefix = QStringLiteral("a");
    xml.writeStartElement(QStringLiteral("graphic"));
    xml.writeStartElement(QStringLiteral("graphicData"));
    xml.writeAttribute(QStringLiteral("uri"),
                       QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/chart"));
    // The chart element is only a reference by relationship id. Its c and r prefixes are declared
    // on the spot because the drawing's root does not declare them.
    xml.prefix = QStringLiteral("c");
    xml.writeEmptyElement(QStringLiteral("chart"));
    writeNamespaceDeclaration(xml, QStringLiteral("c"));
    writeNamespaceDeclaration(xml, QStringLiteral("r"));
    xml.writeAttribute(QStringLiteral("r:id"), id);
    xml.prefix = QStringLiteral("a");
    xml.writeEndElement(); // graphicData
    xml.writeEndElement(); // graphic
    xml.prefix = QStringLiteral("xdr");
    xml.writeEndElement(); // graphicFrame
    xml.writeEmptyElement(QStringLiteral("clientData"));
    // Closes the element that writeDrawing() opened; the two methods must stay in step on this.
    xml.writeEndElement(); // twoCellAnchor
}

const SheetNameMap* CXLSXWriter::chartSheetNameMap() const
{
    // Null when there is no export context, so callers have to allow for it.
    return exportContext ? &exportContext->sheetNames : nullptr;
}

QString CXLSXWriter::addChartPicture(const QImage& image, const QString& format)
{
    // Works only while writeChartFrame() is saving a chart: records added at another time are
    // cleared before the next save. The returned id is the one to write into the chart part.
    return addPictureMedia(chartRelationships, image, format);
}

void CXLSXWriter::declareNamespace(CXmlWriter& writer, const QString& prefix)
{
    writeNamespaceDeclaration(writer, prefix);
}

std::pair<DrawingMarker, DrawingMarker> CXLSXWriter::anchorMarkers(const CBaseDrawing& drawing) const
{
    const DrawingAnchor& a = drawing.anchor();
    const CSheet& sheet = *drawing.sheet();
    DrawingMarker from, to;
    // A from of 0 means that no cell is set, and such an anchor is placed by its offsets like an
    // Absolute one.
    if (a.kind != DrawingAnchor::Absolute && a.from != 0) {
        from = {cellColumn(a.from) - 1, cellRow(a.from) - 1, a.fromColumnOffset, a.fromRowOffset};
        if (a.kind == DrawingAnchor::TwoCell && a.to != 0) {
            to = {cellColumn(a.to) - 1, cellRow(a.to) - 1, a.toColumnOffset, a.toRowOffset};
        } else {
            // A OneCell anchor, or a TwoCell one without a to cell, gets its far corner from its
            // size. With 64-pixel columns, from column 2, an offset of 10 pixels and a width of
            // 100, x is 128 + 110 = 238; that lies in marker column 3 with 46 pixels left over.
            const HeaderEdges columns(sheet.columns()), rows(sheet.rows());
            // The sum is made in double, because width and offset together can exceed a 32-bit
            // integer.
            const qint64 x = columns.edge(from.column) + emuToPixels(double(a.width) + a.fromColumnOffset);
            const qint64 y = rows.edge(from.row) + emuToPixels(double(a.height) + a.fromRowOffset);
            // pixelPointToMarker() takes int, so the 64-bit position is capped first instead of
            // wrapping round to a negative one.
            to = pixelPointToMarker(int(std::min<qint64>(x, INT32_MAX)), int(std::min<qint64>(y, INT32_MAX)),
                                    sheet);
        }
    } else {
        // Here the offsets are distances from the sheet's corner, so both corners go through the
        // pixel lookup and not through a cell address.
        from = pixelPointToMarker(emuToPixels(a.fromColumnOffset), emuToPixels(a.fromRowOffset), sheet);
        to = pixelPointToMarker(emuToPixels(double(a.fromColumnOffset) + a.width),
                                emuToPixels(double(a.fromRowOffset) + a.height), sheet);
    }
    return {from, to};
}

DrawingMarker CXLSXWriter::pixelPointToMarker(int x, int y, const CSheet& sheet) const
{
    // The running sums are built anew on each call, which walks all stored columns and rows.
    const HeaderEdges columns(sheet.columns()), rows(sheet.rows());
    DrawingMarker marker;
    // A point left of or above the sheet sits at its corner.
    x = std::max(x, 0);
    y = std::max(y, 0);
    const int column = columns.entryAt(x);
    const int row = rows.entryAt(y);
    // entryAt() counts from 1 and markers from 0. The same shift makes edge(column - 1) the left
    // side of the found column, so the offset is what remains inside it. For a point past the grid
    // the last entry is used and the offset may be larger than that entry.
    marker.column = column - 1;
    marker.row = row - 1;
    marker.columnOffset = pixelsToEmu(double(std::max<qint64>(x - columns.edge(column - 1), 0)));
    marker.rowOffset = pixelsToEmu(double(std::max<qint64>(y - rows.edge(row - 1), 0)));
    return marker;
}

void CXLSXWriter::writeMarker(CXmlWriter& xml, const DrawingMarker& marker, const QString& name)
{
    // The caller's prefix is put back at the end, so a marker can be written whichever namespace
    // is current.
    const QString previous = xml.prefix;
    xml.prefix = QStringLiteral("xdr");
    xml.writeStartElement(name);
    // The SpreadsheetML drawing schema fixes this order of col, colOff, row, rowOff.
    // readAnchorMarker() looks the same four up by name.
    xml.writeTextElementInt(QStringLiteral("col"), marker.column);
    xml.writeTextElementInt(QStringLiteral("colOff"), marker.columnOffset);
    xml.writeTextElementInt(QStringLiteral("row"), marker.row);
    xml.writeTextElementInt(QStringLiteral("rowOff"), marker.rowOffset);
    xml.writeEndElement();
    xml.prefix = previous;
}

} // namespace KS
