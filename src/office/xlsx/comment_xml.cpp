/*
 * Moves cell comments between a sheet and the two package parts that hold them: a comments part
 * with the text runs, and a VML drawing with each note's box, colour and alignment. On reading,
 * two SAX parsers collect one comment or shape subtree at a time and turn it into an entry at its
 * end tag, giving two separate hashes keyed by cell address. On writing, one loop over the sorted
 * cells fills both parts, so texts and shapes come in the same order. Box sizes are hundredths of
 * a point in memory and points in the file.
 */
#include "office/xlsx/comment_xml.h"

#include "core/number/number_helpers.h"
#include "core/xml/xml_writer.h"
#include "sheet/io/color_reference.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/sheet.h"

#include <QBuffer>

#include <algorithm>

namespace KS {

namespace {

// Both readers set this as their maxCollectedElements, since each gathers whole subtrees in
// memory.
constexpr int kMaxCollected = 100000;

// A length "key:NNpt" of a VML style in points; false when the key is missing
// or first, or the length has no unit. Pixel lengths ("144px", as some writers
// give them) are taken at 96 per inch rather than losing the comment.
bool styleLength(const QString& style, const QLatin1String& key, double& value)
{
    // Set before any return, so a caller may ignore a false result: a missing margin simply places
    // the box at 0.
    value = 0;
    const int at = style.indexOf(key);
    if (at <= 0)
        return false;
    const int from = at + key.size();
    int end = style.indexOf(QLatin1Char(';'), from);
    if (end < 0)
        end = style.size();
    const QString length = style.mid(from, end - from).trimmed();
    if (length.endsWith(QLatin1String("pt"))) {
        value = parseDouble(length.left(length.size() - 2), QLatin1Char('.'));
        return true;
    }
    if (length.endsWith(QLatin1String("px"))) {
        // One pixel is 72 / 96 = 0.75 points, so "144px" gives 108.
        value = parseDouble(length.left(length.size() - 2), QLatin1Char('.')) * 0.75;
        return true;
    }
    const int pt = style.indexOf(QLatin1String("pt"), at);
    if (pt < from)
        return false;
    value = parseDouble(style.mid(from, pt - from), QLatin1Char('.'));
    return true;
}

// Truncates toward zero, so 108.509 points become 10850, and gives 0 for what an int cannot hold.
int truncHundredths(double points)
{
    const double v = points * 100.0;
    // The negated test also catches NaN, which fails both comparisons. Converting NaN or an
    // out-of-range double to int would be undefined behaviour.
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return 0;
    return int(v);
}

QString shortNumber(double value)
{
    return doubleToString(value);
}

} // namespace

// Keeps the three pointers as they are, so the result and both colour lists must outlive the
// parse.
CSAXCommentTextReader::CSAXCommentTextReader(CommentTexts* result, const QVector<QColor>* palette,
                                             const QVector<QColor>* theme)
    : m_result(result), m_palette(palette), m_theme(theme)
{
    // A DTD can declare entities that expand to far more text than the part itself holds.
    refuseDtd = true;
    maxCollectedElements = kMaxCollected;
}

// Pushes one state per start tag, 1 for a comment to collect and 0 otherwise, so that endElement
// pops the entry that belongs to its tag. The capturing test keeps a comment nested inside a
// collected one from starting a second collection.
void CSAXCommentTextReader::startElement(CSAXElement& element, bool& collect)
{
    const bool comment = !element.isRoot && !capturing && element.name == QLatin1String("comment");
    collect = comment;
    states.push_back(comment ? 1 : 0);
}

// Builds the formatting of a run without its text, which the caller fills in. Properties that are
// absent keep the CommentRun defaults, and children with other names are ignored.
CommentRun CSAXCommentTextReader::readProperties(const CSAXElement& rPr) const
{
    CommentRun run;
    for (const auto& child : rPr.children) {
        const QString& name = child->name;
        if (name == QLatin1String("b"))
            run.flags |= CommentRun::Bold;
        else if (name == QLatin1String("i"))
            run.flags |= CommentRun::Italic;
        else if (name == QLatin1String("u"))
            run.flags |= CommentRun::Underline;
        else if (name == QLatin1String("strike"))
            run.flags |= CommentRun::StrikeOut;
        else if (name == QLatin1String("sz"))
            run.fontSize = child->attributeDouble(QStringLiteral("val"), 0.0);
        else if (name == QLatin1String("rFont"))
            run.fontFamily = child->attributeValue(QStringLiteral("val"));
        else if (name == QLatin1String("color"))
            run.color = resolveColorElement(*child, *m_palette, *m_theme);
    }
    return run;
}

// Acts only on a popped state of 1, when the comment's subtree is complete. A comment whose ref
// does not parse, or that has no text element, is dropped without ending the parse.
void CSAXCommentTextReader::endElement(CSAXElement& element)
{
    if (states.empty())
        return;
    const int state = states.back();
    states.pop_back();
    if (state != 1)
        return;
    CellAddress address = 0;
    if (!parseCellAddress(element.attributeValue(QStringLiteral("ref")), address))
        return;
    const CSAXElement* textElement = element.findChild(QStringLiteral("text"));
    if (!textElement)
        return;
    std::vector<CommentRun> runs;
    runs.reserve(textElement->children.size());
    for (const auto& child : textElement->children) {
        CommentRun run;
        if (child->name == QLatin1String("r")) {
            // rPr replaces the whole run while t sets only its text, so the properties have to
            // come before the text or the text would be lost.
            for (const auto& part : child->children) {
                if (part->name == QLatin1String("rPr"))
                    run = readProperties(*part);
                else if (part->name == QLatin1String("t"))
                    run.text = part->text;
            }
        } else if (child->name == QLatin1String("t")) {
            // Text placed directly under the text element has no properties and keeps the default
            // formatting.
            run.text = child->text;
        }
        runs.push_back(std::move(run));
    }
    // A later comment for the same cell replaces the earlier one.
    m_result->insert(address, std::move(runs));
}

CSAXCommentShapeReader::CSAXCommentShapeReader(CommentShapes* result, const QVector<QColor>* palette)
    : m_result(result), m_palette(palette)
{
    refuseDtd = true;
    maxCollectedElements = kMaxCollected;
}

void CSAXCommentShapeReader::startElement(CSAXElement& element, bool& collect)
{
    // The exact name match passes over shapetype elements, which describe a kind of shape and
    // belong to no cell.
    const bool shape = !element.isRoot && !capturing && element.name == QLatin1String("shape");
    collect = shape;
    states.push_back(shape ? 1 : 0);
}

// Works out fill, cell, alignment and box in turn, and stores nothing until the end, so a shape
// without a usable cell or size leaves no entry.
void CSAXCommentShapeReader::endElement(CSAXElement& element)
{
    if (states.empty())
        return;
    const int state = states.back();
    states.pop_back();
    if (state != 1)
        return;

    // Stays in force when the attribute is missing or its palette index cannot be used.
    QColor fill(QStringLiteral("#ffffe1"));
    if (element.hasAttribute(QStringLiteral("fillcolor"))) {
        const QString value = element.attributeValue(QStringLiteral("fillcolor"));
        // A bracketed number after a colour name is a palette index that starts at 8: "red [10]"
        // takes palette entry 2. Numbers outside 8 to 63, or past the end of the palette, keep the
        // default, as "[80]" does after a name with 80 - 8 = 72.
        const int open = value.indexOf(QLatin1Char('['));
        if (open > 0) {
            const int close = value.indexOf(QLatin1Char(']'));
            bool ok = false;
            const int n = close > open ? parseInt(value.mid(open + 1, close - open - 1), &ok) : 0;
            if (ok && n - 8 >= 0 && n - 8 <= 55 && n - 8 < m_palette->size())
                fill = m_palette->at(n - 8);
        } else {
            fill = QColor(value);
            if (value.isEmpty())
                fill = QColor();
        }
    }
    if (const CSAXElement* fillElement = element.findChild(QStringLiteral("fill"))) {
        const QString opacity = fillElement->attributeValue(QStringLiteral("opacity"));
        if (!opacity.isEmpty() && fill.isValid()) {
            double fraction = 1.0;
            // A decimal such as "0.5" is the fraction itself, while a trailing f counts in
            // 65536ths, so "32768f" is 0.5 too.
            if (opacity.contains(QLatin1Char('.')))
                fraction = parseDouble(opacity, QLatin1Char('.'));
            else if (opacity.endsWith(QLatin1Char('f')))
                fraction = parseInt(opacity.left(opacity.size() - 1)) / 65536.0;
            const double alpha = fraction * 255.0;
            // Clamps to 0 to 255 and truncates: a fraction of 0.5 gives 127.5 and so 127. NaN
            // fails both tests and ends at 0.
            fill.setAlpha(alpha >= 255.0 ? 255 : alpha > 0 ? int(alpha) : 0);
        }
    }
    const CSAXElement* data = element.findChild(QStringLiteral("ClientData"));
    if (!data)
        return;
    bool rowOk = false;
    bool columnOk = false;
    const int row = parseInt(data->childText(QStringLiteral("Row")), &rowOk);
    const int column = parseInt(data->childText(QStringLiteral("Column")), &columnOk);
    // Both numbers count from 0, and the limits leave room for the 1 added below: column 4094
    // becomes 4095, the largest value the low 12 bits of an address hold.
    if (!rowOk || !columnOk || row < 0 || row > 1048574 || column < 0 || column > 4094)
        return;
    const QString h = data->childText(QStringLiteral("TextHAlign"));
    const QString v = data->childText(QStringLiteral("TextVAlign"));
    // Sets exactly one horizontal bit (0x01, 0x02 or 0x04) and one vertical bit (0x20, 0x40 or
    // 0x80). A missing or unknown value counts as left or top.
    int alignment = h == QLatin1String("Center") ? 0x04 : h == QLatin1String("Right") ? 0x02 : 0x01;
    alignment |= v == QLatin1String("Center") ? 0x80 : v == QLatin1String("Bottom") ? 0x40 : 0x20;

    const QString style = element.attributeValue(QStringLiteral("style"));
    double left = 0, top = 0, width = 0, height = 0;
    styleLength(style, QLatin1String("margin-left:"), left);
    styleLength(style, QLatin1String("margin-top:"), top);
    // Unlike the margins, both sizes are required.
    const bool hasWidth = styleLength(style, QLatin1String("width:"), width);
    const bool hasHeight = styleLength(style, QLatin1String("height:"), height);
    if (!hasWidth || !hasHeight)
        return;
    CommentShape shape;
    const int l = truncHundredths(left);
    const int t = truncHundredths(top);
    // QRect's right and bottom edges are inclusive, hence the - 1: a left of 10pt and a width of
    // 108pt give 1000 and 1000 + 10800 - 1 = 11799. The sums use 64 bits because adding two large
    // ints could overflow.
    shape.rect = QRect(QPoint(l, t), QPoint(int(qint64(l) + truncHundredths(width) - 1),
                                            int(qint64(t) + truncHundredths(height) - 1)));
    shape.fillColor = fill;
    shape.alignment = alignment;
    m_result->insert(makeCellAddress(column + 1, row + 1), shape);
}

// Entries are added while the parse runs, so a failure code can come with the comments completed
// before the fault.
int readCommentTexts(QuaZip* zip, const QString& partName, CommentTexts& result,
                     const QVector<QColor>& palette, const QVector<QColor>& theme)
{
    result.clear();
    CSAXCommentTextReader reader(&result, &palette, &theme);
    return reader.parseZipEntry(zip, partName);
}

// The parse code is dropped, so to the caller a missing drawing looks the same as one without
// notes: an empty result.
int readCommentShapes(QuaZip* zip, const QString& partName, CommentShapes& result,
                      const QVector<QColor>& palette)
{
    result.clear();
    CSAXCommentShapeReader reader(&result, &palette);
    reader.parseZipEntry(zip, partName);
    return 0;
}

// Puts rPr before t in each run, the order the text reader depends on.
void writeCommentText(CXmlWriter& writer, const CellComment& comment)
{
    writer.writeStartElement(QStringLiteral("text"));
    for (const CommentRun& run : comment.runs) {
        writer.writeStartElement(QStringLiteral("r"));
        writer.writeStartElement(QStringLiteral("rPr"));
        if (run.flags & CommentRun::Bold)
            writer.writeEmptyElement(QStringLiteral("b"));
        if (run.flags & CommentRun::Italic)
            writer.writeEmptyElement(QStringLiteral("i"));
        if (run.flags & CommentRun::StrikeOut)
            writer.writeEmptyElement(QStringLiteral("strike"));
        if (run.flags & CommentRun::Underline)
            writer.writeEmptyElement(QStringLiteral("u"));
        writer.writeValueElementDouble(QStringLiteral("sz"), QStringLiteral("val"), run.fontSize);
        // name() gives "#rrggbb"; without its first character and in capitals, red becomes
        // "FF0000". An invalid colour is written as black.
        writer.writeValueElement(QStringLiteral("color"), QStringLiteral("rgb"),
                                 run.color.isValid() ? run.color.name().mid(1).toUpper()
                                                     : QStringLiteral("000000"));
        writer.writeValueElement(QStringLiteral("rFont"), QStringLiteral("val"), run.fontFamily);
        writer.writeEndElement();
        writer.writeStartElement(QStringLiteral("t"));
        // Without this attribute a consumer may strip blanks at the ends of a run, joining words
        // that were split across two runs.
        writer.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        QString text = run.text;
        // An XML parser turns a literal CRLF pair into one line feed anyway, so the text is
        // written in that form.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        writer.writeCharacters(text);
        writer.writeEndElement();
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Leaves both arrays untouched when it returns false, as clearing starts only after the check for
// cells.
bool writeSheetComments(const CSheet& sheet, QByteArray& commentsPart, QByteArray& drawingPart)
{
    std::vector<CellAddress> cells = sheet.store().comments.keys();
    if (cells.empty())
        return false;
    // Orders by column, then row: A1, A2, B1. The output thus does not depend on the order in
    // which the store returns its keys.
    std::sort(cells.begin(), cells.end(), [](CellAddress a, CellAddress b) {
        return cellColumn(a) != cellColumn(b) ? cellColumn(a) < cellColumn(b) : cellRow(a) < cellRow(b);
    });
    CVmlCommentDrawing drawing;
    commentsPart.clear();
    QBuffer buffer(&commentsPart);
    buffer.open(QIODevice::WriteOnly);
    {
        // The enclosing block destroys the writer while the buffer it writes to still exists.
        CXmlWriter writer(&buffer, true);
        writer.writeStartElement(QStringLiteral("comments"));
        writer.writeAttribute(QStringLiteral("xmlns"),
                              QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
        writer.writeStartElement(QStringLiteral("authors"));
        // The list's only author, at index 0, which is the authorId given to each comment below.
        writer.writeTextElement(QStringLiteral("author"), QStringLiteral("KS"));
        writer.writeEndElement();
        writer.writeStartElement(QStringLiteral("commentList"));
        int number = 1025;
        for (CellAddress cell : cells) {
            const CellComment* comment = sheet.store().comments.findKey(cell);
            if (!comment)
                continue;
            writer.writeStartElement(QStringLiteral("comment"));
            writer.writeAttribute(QStringLiteral("ref"), cellAddressText(cell, false, false));
            writer.writeAttribute(QStringLiteral("authorId"), QStringLiteral("0"));
            writeCommentText(writer, *comment);
            writer.writeEndElement();
            // The number rises only when a comment is written, so both parts cover the same cells
            // and the shape ids have no gaps.
            drawing.appendShape(number++, cell, *comment);
        }
        writer.writeEndElement();
        writer.writeEndElement();
        writer.writeEndDocument();
    }
    drawingPart = drawing.finish();
    return true;
}

// Leaves the root element open for the shapes to follow. The id of the shapetype must match the
// type attribute that appendShape writes.
CVmlCommentDrawing::CVmlCommentDrawing()
{
    data = QByteArrayLiteral(
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
        "<o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"1\"/></o:shapelayout>"
        "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
        "path=\"m,l,21600r21600,l21600,xe\">"
        "<v:stroke joinstyle=\"miter\"/>"
        "<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/>"
        "</v:shapetype>");
}

void CVmlCommentDrawing::appendShape(int number, CellAddress address, const CellComment& comment)
{
    const QRect& r = comment.rect;
    const QString left = shortNumber(r.left() / 100.0);
    const QString top = shortNumber(r.top() / 100.0);
    // Undoes the inclusive edges: 1000 to 11799 gives 10800 hundredths, or 108 points. Subtracting
    // as double avoids int overflow for edges far apart.
    const QString width = shortNumber((double(r.right()) - r.left() + 1) / 100.0);
    const QString height = shortNumber((double(r.bottom()) - r.top() + 1) / 100.0);
    const QString colour = comment.fillColor.name().mid(1);
    QString horizontal = QStringLiteral("Left");
    // If several bits are set, right wins over center here, and bottom over center below.
    if (comment.alignment & 0x02)
        horizontal = QStringLiteral("Right");
    else if (comment.alignment & 0x04)
        horizontal = QStringLiteral("Center");
    QString vertical = QStringLiteral("Top");
    if (comment.alignment & 0x40)
        vertical = QStringLiteral("Bottom");
    else if (comment.alignment & 0x80)
        vertical = QStringLiteral("Center");
    QString shapeInset;
    QString boxInset;
    // A null rectangle, with width and height both 0, asks for automatic insets. Otherwise its
    // left, top, width and height are written in that order, in points.
    if (comment.inset.isNull()) {
        shapeInset = QStringLiteral("o:insetmode=\"auto\"");
    } else {
        const QRect& i = comment.inset;
        boxInset = QStringLiteral("inset=\"%1pt,%2pt,%3pt,%4pt\"")
                       .arg(shortNumber(i.left() / 100.0), shortNumber(i.top() / 100.0),
                            shortNumber((double(i.right()) - i.left() + 1) / 100.0),
                            shortNumber((double(i.bottom()) - i.top() + 1) / 100.0));
    }
    // A fully opaque fill gets no opacity attribute; an alpha of 51 is written as 51 / 255 = 0.2.
    const int alpha = comment.fillColor.alpha();
    const QString opacity =
        alpha == 255 ? QString() : QStringLiteral("opacity=\"%1\"").arg(shortNumber(alpha / 255.0));

    QString out;
    out += QStringLiteral("<v:shape id=\"_x0000_s%1\" type=\"#_x0000_t202\" style='position:absolute;")
               .arg(number);
    // These keys must not open the style, since styleLength rejects a key found at position 0; the
    // position property written before them sees to that.
    out += QStringLiteral("margin-left:%1pt;margin-top:%2pt;width:%3pt;height:%4pt;z-index:3;")
               .arg(left, top, width, height);
    out += QStringLiteral("mso-wrap-style:tight;visibility:hidden' fillcolor=\"#%1\" %2>")
               .arg(colour, shapeInset);
    out += QStringLiteral("<v:fill %1 color2=\"#ffffe1\"/>").arg(opacity);
    out +=
        QLatin1String("<v:shadow on=\"t\" color=\"black\" obscured=\"t\"/><v:path o:connecttype=\"none\"/>");
    out += QStringLiteral("<v:textbox style='mso-direction-alt:auto' %1>").arg(boxInset);
    out += QStringLiteral(" <div style='text-align:%1'></div>").arg(horizontal.toLower());
    out +=
        QLatin1String("</v:textbox><x:ClientData ObjectType=\"Note\"> <x:MoveWithCells/> <x:SizeWithCells/>"
                      " <x:AutoFill>False</x:AutoFill>");
    // Left and top are omitted because the shape reader falls back to them when the element is
    // missing.
    if (!(comment.alignment & 0x01))
        out += QStringLiteral("<x:TextHAlign>%1</x:TextHAlign>").arg(horizontal);
    if (!(comment.alignment & 0x20))
        out += QStringLiteral("<x:TextVAlign>%1</x:TextVAlign>").arg(vertical);
    // An address keeps the 1-based row above its low 12 bits and the 1-based column in them, while
    // the file counts from 0: B3 gives Row 2 and Column 1.
    out += QStringLiteral(" <x:Row>%1</x:Row>").arg(int(address >> 12) - 1);
    out += QStringLiteral(" <x:Column>%1</x:Column>").arg(int(address & 0xFFF) - 1);
    out += QLatin1String("<x:Visible/></x:ClientData></v:shape>");
    data += out.toUtf8();
}

// Call it after the last appendShape, as a shape added later would land behind the closing tag.
QByteArray CVmlCommentDrawing::finish()
{
    if (open) {
        data += "</xml>";
        open = false;
    }
    return data;
}

} // namespace KS
