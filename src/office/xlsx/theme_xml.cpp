/*
 * Pulls colours out of two package parts with SAX passes that keep one state number per open
 * element on a stack: startElement pushes, endElement pops, so an element counts only under the
 * right parent. A single kind of subtree is collected and handled whole at its end tag, which then
 * sets stopRequested. The theme pass fills a colour vector by position and, given a workbook, its
 * slots by name; the palette pass overwrites palette entries, resolving colours against the theme
 * vector it was given.
 */
#include "office/xlsx/theme_xml.h"

#include "sheet/io/color_reference.h"
#include "sheet/style/drawing_color.h"
#include "sheet/workbook/workbook.h"

namespace KS {

namespace {

// A name's index here is its slot number in the workbook, so the order must not change:
// readColorScheme() relies on slots 0 to 3 and 12 to 15.
const char* const kSlotNames[16] = {"dk1",     "lt1",     "dk2",     "lt2",     "accent1", "accent2",
                                    "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink",
                                    "tx1",     "tx2",     "bg1",     "bg2"};

int slotOfName(const QString& name)
{
    for (int i = 0; i < 16; ++i) {
        if (name == QLatin1String(kSlotNames[i]))
            return i;
    }
    return -1;
}

} // namespace

CSAXThemeReader::CSAXThemeReader(QVector<QColor>* colors, CWorkbook* workbook)
    : m_colors(colors), m_workbook(workbook)
{
    refuseDtd = true;
    maxCollectedElements = 100000;
}

void CSAXThemeReader::startElement(CSAXElement& element, bool& collect)
{
    int state = 0;
    if (element.isRoot)
        state = 1;
    else if (!states.empty() && states.back() == 1 && element.name == QLatin1String("themeElements"))
        state = 2;
    collect = state == 2;
    states.push_back(state);
}

void CSAXThemeReader::endElement(CSAXElement& element)
{
    if (states.empty())
        return;
    if (states.back() == 2) {
        readColorScheme(element);
        stopRequested = true;
    }
    states.pop_back();
}

void CSAXThemeReader::readColorScheme(const CSAXElement& themeElements)
{
    // Without a clrScheme the twelve entries stay black and the swaps at the end are not reached.
    m_colors->fill(QColor(Qt::black), 12);
    const CSAXElement* scheme = themeElements.findChild(QStringLiteral("clrScheme"));
    if (!scheme)
        return;
    CDrawingColor* themeSlots = m_workbook ? m_workbook->themeColors() : nullptr;
    int i = 0;
    for (const auto& child : scheme->children) {
        CDrawingColor colour;
        const int slot = slotOfName(child->name);
        if (slot >= 0) {
            colour.readXml(*child, themeSlots);
            if (m_workbook) {
                m_workbook->setThemeColor(slot, colour);
                if (slot < 4) // dk1, lt1, dk2, lt2 also stand for tx1, bg1, tx2, bg2
                    m_workbook->setThemeColor(slot == 0 ? 12 : slot == 1 ? 14 : slot == 2 ? 13 : 15, colour);
            }
        }
        // Positions count every child, known or not: an unknown name leaves an invalid colour in
        // its place instead of shifting the later ones. A child past the twelfth can still set a
        // workbook slot.
        if (i <= 11)
            (*m_colors)[i] = slot >= 0 ? colour.toQColor() : QColor();
        ++i;
    }
    // File order dk1, lt1, dk2, lt2 becomes lt1, dk1, lt2, dk2. The workbook slots go by name and
    // need no swap.
    std::swap((*m_colors)[0], (*m_colors)[1]);
    std::swap((*m_colors)[2], (*m_colors)[3]);
}

int readThemeColors(QVector<QColor>& themeColors, const QByteArray& bytes, CWorkbook* workbook)
{
    themeColors.fill(QColor(Qt::black), 12);
    CSAXThemeReader reader(&themeColors, workbook);
    return reader.parse(bytes);
}

CSAXPaletteReader::CSAXPaletteReader(QVector<QColor>* palette, const QVector<QColor>* theme)
    : m_palette(palette), m_theme(theme)
{
    refuseDtd = true;
    maxCollectedElements = 100000;
}

void CSAXPaletteReader::startElement(CSAXElement& element, bool& collect)
{
    const int parent = states.empty() ? 0 : states.back();
    int state = 0;
    if (element.isRoot)
        state = 1;
    else if (parent == 1 && element.name == QLatin1String("colors"))
        state = 2;
    else if (parent == 2 && element.name == QLatin1String("indexedColors"))
        state = 3;
    collect = state == 3;
    states.push_back(state);
}

void CSAXPaletteReader::endElement(CSAXElement& element)
{
    if (states.empty())
        return;
    if (states.back() == 3) {
        const int count = int(element.children.size());
        // Entries past index 63 have no place in the palette and are dropped.
        for (int i = 8; i < count && i < 64; ++i) {
            // Child 8 lands at palette index 0 and child 63 at index 55, so the palette must
            // already hold 56 entries.
            const QColor colour = resolveColorElement(*element.children[size_t(i)], *m_palette, *m_theme);
            (*m_palette)[i - 8] = colour;
        }
        stopRequested = true;
    }
    states.pop_back();
}

} // namespace KS
