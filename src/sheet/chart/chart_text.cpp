/*
 * Reads, holds, writes and evaluates the text of chart elements such as titles, together with its
 * font, box and manual layout. A text is either rich text stored in place or a reference to cells,
 * and rich text wins wherever both could apply. CChartText splits its XML element among the parts,
 * CRichText flattens paragraphs and runs into one string with one font, and CChartFont maps text
 * properties to a QFont and back. Parts that were not given stay null and are left out on writing.
 * Fonts are held by shared pointers, so a copied text shares them with its source.
 */
#include "sheet/chart/chart_text.h"

#include "core/number/units.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/value/range_ref.h"
#include "sheet/value/value.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

namespace KS {

namespace {

constexpr qint32 kFullTurn = 21600000; // 360 degrees in 1/60000

const QString kCalibri = QStringLiteral("Calibri");

CDrawingColor blackColour()
{
    CDrawingColor c;
    c.setRgb(0, 0, 0);
    return c;
}

// Goes down one child level per name. The result is null as soon as a level is missing, and a null
// start is allowed, so callers test only the end result.
const CSAXElement* pathOf(const CSAXElement* element, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (!element)
            return nullptr;
        element = element->findChild(QString::fromLatin1(name));
    }
    return element;
}

} // namespace

// reset() takes the size from defaultSize, so that member must be set before the body runs.
CChartFont::CChartFont(int defaultSize) : defaultSize(defaultSize), size(defaultSize)
{
    reset();
}

void CChartFont::reset()
{
    color = blackColour();
    typeface = kCalibri;
    size = defaultSize;
    rotation = 0;
    charset = 0;
    pitchFamily = 0;
    flags = 0;
}

// Returns true only if run properties were taken from defRPr. The rotation is stored even when the
// result is false, so callers that ignore the result still get it.
bool CChartFont::readTextProperties(const CSAXElement& element, CWorkbook* workbook)
{
    reset();
    if (const CSAXElement* body = element.findChild(QStringLiteral("bodyPr"))) {
        rotation = body->attributeInt(QStringLiteral("rot"), 0);
        if (body->hasAttribute(QStringLiteral("rot")))
            flags |= RotationGiven;
        // Up to one full turn either way is accepted, so 5400000 (90 degrees) stays. A value
        // beyond that counts as not given, and the flag must go with it or writeTextProperties
        // would write a rot of 0.
        if (rotation < -kFullTurn || rotation > kFullTurn) {
            rotation = 0;
            flags &= quint8(~RotationGiven);
        }
    }
    if (const CSAXElement* run = pathOf(&element, {"p", "pPr", "defRPr"}))
        return readRunProperties(*run, workbook);
    return false;
}

// Can be laid over a font that is already filled: size, colour and typeface keep their values when
// the element lacks them, while the style flags, charset and pitch family are set afresh. Returns
// false, with nothing changed, for an element that is empty or carries only a language.
bool CChartFont::readRunProperties(const CSAXElement& r, CWorkbook* workbook)
{
    if ((r.attributes.size() == 1 && r.attributes.front().name == QLatin1String("lang")) ||
        (r.attributes.empty() && r.children.empty()))
        return false;
    const int sz = r.attributeInt(QStringLiteral("sz"), 0);
    if (sz > 0)
        size = qBound(100, sz, 400000); // the schema's range of text sizes
    // The rotation comes from bodyPr, not from run properties, so its flag has to survive while
    // the style bits are cleared.
    flags &= RotationGiven;
    if (r.attributeBool(QStringLiteral("b"), false))
        flags |= Bold;
    if (r.attributeBool(QStringLiteral("i"), false))
        flags |= Italic;
    const QString u = r.attributeValue(QStringLiteral("u"));
    if (!u.isEmpty() && u != QLatin1String("none"))
        flags |= Underline;
    const QString strike = r.attributeValue(QStringLiteral("strike"));
    if (!strike.isEmpty() && strike != QLatin1String("noStrike"))
        flags |= StrikeThrough;
    charset = 0;
    pitchFamily = 0;
    for (const auto& child : r.children) {
        if (child->name == QLatin1String("solidFill")) {
            color.readXml(*child, workbook ? workbook->themeColors() : nullptr);
        } else if (child->name == QLatin1String("latin")) {
            typeface = child->attributeValue(QStringLiteral("typeface"));
            charset = qint8(child->attributeInt(QStringLiteral("charset"), 0));
            pitchFamily = qint8(child->attributeInt(QStringLiteral("pitchFamily"), 0));
        }
    }
    // A theme font reference ("+mn-lt") has no family of its own here.
    if (typeface.startsWith(QLatin1Char('+')))
        typeface = kCalibri;
    return true;
}

// The txPr element takes the caller's prefix and its content the "a" prefix. The old prefix is put
// back before the last end element, so txPr closes under the prefix it was opened with.
void CChartFont::writeTextProperties(CXmlWriter& writer) const
{
    const QString previous = writer.prefix;
    writer.writeStartElement(QStringLiteral("txPr"));
    writer.prefix = QStringLiteral("a");
    if (flags & RotationGiven)
        writer.writeValueElementInt(QStringLiteral("bodyPr"), QStringLiteral("rot"), rotation);
    else
        writer.writeEmptyElement(QStringLiteral("bodyPr"));
    writer.writeStartElement(QStringLiteral("p"));
    writer.writeStartElement(QStringLiteral("pPr"));
    writer.writeStartElement(QStringLiteral("defRPr"));
    writeRunProperties(writer);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
    writer.prefix = previous;
    writer.writeEndElement();
}

// The caller opens and closes the surrounding element, defRPr or rPr. Attributes belong to that
// start tag, so they all have to be written before the first child element.
void CChartFont::writeRunProperties(CXmlWriter& writer) const
{
    writer.writeAttributeInt(QStringLiteral("sz"), size);
    if (flags & Bold)
        writer.writeAttributeText(QStringLiteral("b"), "1");
    if (flags & Italic)
        writer.writeAttributeText(QStringLiteral("i"), "1");
    // The schema's underline and strike values: "sng" and "sngStrike".
    if (flags & Underline)
        writer.writeAttributeText(QStringLiteral("u"), "sng");
    writer.writeAttributeText(QStringLiteral("strike"), (flags & StrikeThrough) ? "sngStrike" : "noStrike");
    CDrawingColor c = color;
    const QColor resolved = c.toQColor();
    // Opaque black is the colour reset() sets, so it is left out. Black with some transparency is
    // still written.
    if (!(resolved == QColor(Qt::black) && c.alpha255() == 255)) {
        writer.writeStartElement(QStringLiteral("solidFill"));
        c.writeXml(writer);
        writer.writeEndElement();
    }
    // The three attributes that follow belong to this empty element, so no other element may be
    // written between them.
    writer.writeEmptyElement(QStringLiteral("latin"));
    writer.writeAttribute(QStringLiteral("typeface"), typeface);
    writer.writeAttributeInt(QStringLiteral("charset"), charset);
    writer.writeAttributeInt(QStringLiteral("pitchFamily"), pitchFamily);
}

// The size is held in hundredths of a point, so 1000 becomes 10 before the conversion and the
// zoom. A QFont has no rotation, so whoever draws the text must apply that separately.
QFont CChartFont::font(double zoom) const
{
    QFont f(typeface);
    f.setPointSizeF(pointsToPixelsAt96Dpi(size / 100.0) * zoom);
    // 75 and 50 are bold and normal on the weight scale of Qt 5.
    f.setWeight((flags & Bold) ? 75 : 50);
    f.setItalic(flags & Italic);
    f.setUnderline(flags & Underline);
    f.setStrikeOut(flags & StrikeThrough);
    return f;
}

// Decides whether CRichText::readXml creates a font for the body. A bare bodyPr does not count,
// but a defRPr does even when it is empty.
bool hasTextPropertiesContent(const CSAXElement& element)
{
    if (const CSAXElement* body = element.findChild(QStringLiteral("bodyPr"))) {
        if (!body->attributes.empty())
            return true;
        for (const auto& child : body->children)
            if (!child->name.isEmpty())
                return true;
    }
    return pathOf(&element, {"p", "pPr", "defRPr"}) != nullptr;
}

// ---------------------------------------------------------------------------

void CRichText::readXml(const CSAXElement& rich, CWorkbook* workbook, int defaultSize)
{
    // The font stays null unless the element really brings text properties. That matters to
    // CChartText::effectiveFont, which falls back to the font of txPr only when this one is null.
    font.reset();
    text.clear();
    // The qst form holds one plain text and an optional txPr in place of paragraphs, so nothing
    // else is read once it is found.
    if (const CSAXElement* qst = rich.findChild(QStringLiteral("qst"))) {
        if (const CSAXElement* txPr = qst->findChild(QStringLiteral("txPr"))) {
            font = std::make_shared<CChartFont>(defaultSize);
            font->readTextProperties(*txPr, workbook);
        }
        if (const CSAXElement* t = qst->findChild(QStringLiteral("t")))
            text = t->text;
        return;
    }
    if (hasTextPropertiesContent(rich)) {
        font = std::make_shared<CChartFont>(defaultSize);
        font->readTextProperties(rich, workbook);
    }
    // One font covers the whole text, so only the first run's properties are used; the loop below
    // takes just the text from the other runs.
    const CSAXElement* run = pathOf(&rich, {"p", "r"});
    if (!run)
        return;
    if (const CSAXElement* rPr = run->findChild(QStringLiteral("rPr"))) {
        // Run properties go over the body's font if there is one. Otherwise a new font is kept
        // only if something was read, so an rPr with only a language leaves the font null.
        if (font) {
            font->readRunProperties(*rPr, workbook);
        } else {
            auto runFont = std::make_shared<CChartFont>(defaultSize);
            if (runFont->readRunProperties(*rPr, workbook))
                font = runFont;
        }
    }
    for (const auto& paragraph : rich.children) {
        if (paragraph->name != QLatin1String("p"))
            continue;
        // Paragraphs are joined by line breaks, but only once there is text. Paragraphs "A", empty
        // and "B" give "A", two breaks and "B", while an empty paragraph at the start adds
        // nothing.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        for (const auto& r : paragraph->children)
            if (r->name == QLatin1String("r"))
                if (const CSAXElement* t = r->findChild(QStringLiteral("t")))
                    text += t->text;
    }
}

// Writes one of the two forms readXml accepts. The questionnaire form keeps the caller's prefix
// for qst and t; the ordinary one switches to "a" inside rich and puts the whole text into a
// single run.
void CRichText::writeXml(CXmlWriter& writer, bool questionnaire) const
{
    writer.writeStartElement(QStringLiteral("rich"));
    if (questionnaire) {
        writer.writeStartElement(QStringLiteral("qst"));
        if (font)
            font->writeTextProperties(writer);
        writer.writeTextElement(QStringLiteral("t"), text);
        writer.writeEndElement();
        writer.writeEndElement();
        return;
    }
    const QString previous = writer.prefix;
    writer.prefix = QStringLiteral("a");
    writer.writeEmptyElement(QStringLiteral("bodyPr"));
    writer.writeEmptyElement(QStringLiteral("lstStyle"));
    writer.writeStartElement(QStringLiteral("p"));
    writer.writeStartElement(QStringLiteral("r"));
    if (font) {
        writer.writeStartElement(QStringLiteral("rPr"));
        font->writeRunProperties(writer);
        writer.writeEndElement();
    }
    writer.writeTextElement(QStringLiteral("t"), text);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.prefix = previous;
    writer.writeEndElement();
}

// ---------------------------------------------------------------------------

CChartText::CChartText(CChart* chart, int defaultFontSize) : chart(chart), defaultFontSize(defaultFontSize) {}

CChartText::~CChartText() = default;

// The flag has to fall together with the reference, since writeText, renameSheet and
// shiftReferences go by the flag alone.
void CChartText::clear()
{
    shapeProperties.reset();
    rich.reset();
    manualLayout.reset();
    font.reset();
    textReference.reset();
    textFromReference = false;
}

// Box and layout are cloned, but the font pointers, including the one inside the rich text, are
// shared, so changing a font in place shows in both texts. The chart and the default font size
// stay this object's own. The source must be another object, because clear() runs first.
void CChartText::copyFrom(const CChartText& other)
{
    clear();
    if (other.shapeProperties)
        shapeProperties = other.shapeProperties->clone();
    if (other.rich)
        rich = std::make_unique<CRichText>(*other.rich);
    if (other.manualLayout)
        manualLayout = other.manualLayout->clone();
    font = other.font;
    textReference = other.textReference;
    textFromReference = other.textFromReference;
}

void CChartText::readXml(const CSAXElement& element)
{
    clear();
    // A text without a chart can still be read; the parts then get a null workbook, and fonts
    // resolve colours without a theme.
    CWorkbook* book = chart ? chart->workbook() : nullptr;
    for (const auto& child : element.children) {
        const QString& name = child->name;
        if (name == QLatin1String("txPr")) {
            font = std::make_shared<CChartFont>(defaultFontSize);
            font->readTextProperties(*child, book);
        } else if (name == QLatin1String("spPr")) {
            shapeProperties = std::make_unique<CShapeProperties>();
            shapeProperties->readXml(*child, book);
            shapeProperties->ensureDefaults(QColor(), QColor(), 0);
        } else if (name == QLatin1String("layout")) {
            // A layout element without manualLayout leaves the pointer null, so writeLayout writes
            // no layout for it.
            if (const CSAXElement* manual = child->findChild(QStringLiteral("manualLayout"))) {
                manualLayout = std::make_unique<ChartManualLayout>();
                manualLayout->readXml(*manual);
            }
        } else if (name == QLatin1String("tx")) {
            if (const CSAXElement* r = child->findChild(QStringLiteral("rich"))) {
                rich = std::make_unique<CRichText>();
                rich->readXml(*r, book, defaultFontSize);
            } else {
                textReference.read(*child);
                textFromReference = true;
            }
        }
    }
}

// Writes only the content; the caller opens and closes the element around it.
void CChartText::writeXml(CXmlWriter& writer, bool withOverlay, bool overlay) const
{
    // Schema order of a title: tx, layout, overlay, spPr, txPr.
    writeText(writer);
    writeLayout(writer);
    if (withOverlay)
        writer.writeValueElementBool(QStringLiteral("overlay"), QStringLiteral("val"), overlay);
    writeBox(writer);
    writeFont(writer);
}

void CChartText::writeText(CXmlWriter& writer) const
{
    if (!rich && !textFromReference)
        return;
    // The qst form is used only while the chart is in its questionnaire saving state. A text
    // without a chart gets the ordinary form.
    const bool questionnaire = chart && chart->state == CChart::StateSavingQst;
    writer.writeStartElement(QStringLiteral("tx"));
    if (rich)
        rich->writeXml(writer, questionnaire);
    else
        textReference.write(writer, false, chart ? chart->sheetNameMap() : nullptr, QString());
    writer.writeEndElement();
}

void CChartText::writeLayout(CXmlWriter& writer) const
{
    if (manualLayout)
        manualLayout->writeXml(writer);
}

void CChartText::writeBox(CXmlWriter& writer) const
{
    if (shapeProperties)
        shapeProperties->writeXml(writer, chart);
}

void CChartText::writeFont(CXmlWriter& writer) const
{
    if (font)
        font->writeTextProperties(writer);
}

// Can return null when neither the rich text nor a txPr element brought a font.
ChartFontPtr CChartText::effectiveFont() const
{
    if (rich && rich->font)
        return rich->font;
    return font;
}

// The colour stays invalid unless a cell's number format or formatting yields one; rich text never
// sets it. Without a workbook, a valid area or its sheet the text is empty.
QString CChartText::displayText(QColor& colour) const
{
    colour = QColor();
    if (rich)
        return rich->text;
    CWorkbook* book = chart ? chart->workbook() : nullptr;
    if (!book)
        return QString();
    const FormulaReference area = textReference.resolve(chart->sheet());
    if (!area.isValid())
        return QString();
    // A reference without a sheet name means the sheet the chart is on.
    CSheet* sheet = area.sheetName.isEmpty() ? chart->sheet() : book->sheetByName(area.sheetName, nullptr);
    if (!sheet)
        return QString();
    const bool blanksAsZero = chart->dispBlanksAs == 0;
    QString text;
    // Whole rows and columns stop at the sheet's used area.
    const CellRange cells = RangeRef(sheet, area.first, area.last).clippedToUsedArea();
    const int c1 = cellColumn(cells.first), c2 = cellColumn(cells.last);
    const int r1 = cellRow(cells.first), r2 = cellRow(cells.last);
    // Cells are taken column by column, so A1:B2 reads A1, A2, B1, B2.
    for (int c = c1; c <= c2; ++c) {
        for (int r = r1; r <= r2; ++r) {
            const Cell cell{sheet, makeCellAddress(c, r)};
            QColor cellColour;
            QString part;
            // The direct formatValue route is taken only for an empty cell while dispBlanksAs is
            // 0.
            if (!cell.value().isEmpty() || !blanksAsZero)
                part = cell.formattedText(cellColour);
            else
                part = book->numberFormats().formatValue(cell.value(), cell.numberFormat(), cellColour);
            // The last cell that yields a valid colour decides the colour of the whole text.
            if (cellColour.isValid())
                colour = cellColour;
            // The separator depends on the text so far, not on the new part: "x", an empty part
            // and "y" give two spaces between x and y, while empty parts at the start add none.
            if (!text.isEmpty())
                text += QLatin1Char(' ');
            text += part;
        }
    }
    return text;
}

// Rich text has no reference to follow a renamed sheet, so it is left as it is.
void CChartText::renameSheet(const QString& oldName, const QString& newName)
{
    if (textFromReference)
        textReference.renameSheet(oldName, newName);
}

void CChartText::shiftReferences(const CSheet* sheet, const CellRange& area, int count)
{
    // The chart's own sheet goes along as context for the reference and is null for a text without
    // a chart.
    if (textFromReference)
        textReference.shiftReferences(sheet, area, count, chart ? chart->sheet() : nullptr);
}

} // namespace KS
