/*
 * Decides which lines of a pattern are shown by comparing the displayed text of their cells with
 * sets of accepted values, and hides the rows of the rest. Conditions are keyed by cells of the
 * template line; an empty set accepts anything, and a line has to pass every set that is not
 * empty. The keys come from the builder's template, so its sheet and ranges must be in place
 * before reset or readXml. Editing a condition leaves the rows as they are until applyToSheet
 * runs.
 */
#include "qst/patterns/pattern_filter.h"

#include "core/log/logger.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "qst/package/qst_document.h"
#include "qst/package/qst_reader.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/workbook/workbook.h"

#include <algorithm>

namespace KS {

namespace {
CellAddress movedRows(CellAddress address, int rows)
{
    return makeCellAddress(cellColumn(address), cellRow(address) + rows);
}
} // namespace

// The case-folded text is the key and emplace leaves an existing entry alone, so adding "Yes"
// after "YES" changes nothing.
void CQstPatternFilter::insert(CellCondition& condition, const AcceptedValue& value)
{
    condition.emplace(value.text.toCaseFolded(), value);
}

bool CQstPatternFilter::contains(const CellCondition& condition, const QString& text)
{
    return condition.count(text.toCaseFolded()) != 0;
}

// Indexing the map is what creates each empty set. Cells under a merged range get no key, so
// conditionAt returns null for them.
void CQstPatternFilter::reset()
{
    m_conditions.clear();
    for (const Cell& cell : m_builder->uncoveredTemplateCells())
        m_conditions[cell.address];
}

// A cell in any line leads to the condition of its template cell. The pointer reaches into the map
// and must not be kept across reset or readXml, which rebuild it.
CQstPatternFilter::CellCondition* CQstPatternFilter::conditionAt(CellAddress address)
{
    const CellAddress t = m_builder->templateCell(address);
    const auto found = t ? m_conditions.find(t) : m_conditions.end();
    return found == m_conditions.end() ? nullptr : &found->second;
}

bool CQstPatternFilter::lineShown(int line) const
{
    CSheet* sheet = m_builder->sheet();
    const int down = line * m_builder->lineHeight();
    for (const auto& entry : m_conditions) {
        if (entry.second.empty())
            continue;
        QColor color;
        const QString text = Cell{sheet, movedRows(entry.first, down)}.formattedText(color);
        if (!contains(entry.second, text))
            return false;
    }
    return true;
}

std::vector<bool> CQstPatternFilter::visibleLines() const
{
    const int n = m_builder->lineCount();
    std::vector<bool> bits(size_t(std::max(n, 0)), true);
    // Without conditions every line passes, and no cell has to be formatted.
    if (isEmpty())
        return bits;
    for (int i = 0; i < n; ++i)
        bits[size_t(i)] = lineShown(i);
    return bits;
}

// The result tells whether at least one line remains visible. With filtering switched off or no
// sheet, the rows stay untouched and the result is true.
bool CQstPatternFilter::applyToSheet() const
{
    if (!m_builder->filter || !m_builder->sheet())
        return true;
    const std::vector<bool> bits = visibleLines();
    CSheet* sheet = m_builder->sheet();
    const int h = m_builder->lineHeight();
    const int first = cellRow(m_builder->range().first);
    bool shown = false;
    // Rows of passing lines are set back to shown, so lifting a condition brings hidden lines
    // back. The rows of a line go together: with first row 5 and height 2, index 2 covers rows 9
    // and 10.
    for (size_t i = 0; i < bits.size(); ++i) {
        for (int r = 0; r < h; ++r)
            sheet->rows().setFilteredOut(first + int(i) * h + r, !bits[i]);
        shown = shown || bits[i];
    }
    if (sheet->workbook())
        sheet->workbook()->refreshView();
    return shown;
}

// Tests the current conditions without changing any row, so the outcome can be known before
// applyToSheet.
bool CQstPatternFilter::leavesVisibleLine() const
{
    if (!m_builder->filter)
        return true;
    const std::vector<bool> bits = visibleLines();
    return std::find(bits.begin(), bits.end(), true) != bits.end();
}

// Unlike leavesVisibleLine, this ignores the builder's filter switch, and it is false whenever no
// condition is set.
bool CQstPatternFilter::isOverFiltered() const
{
    if (isEmpty())
        return false;
    for (int i = 0; i < m_builder->lineCount(); ++i) {
        if (lineShown(i))
            return false;
    }
    return true;
}

// The keys stay and only their sets are emptied; without the keys conditionAt would return null
// until the next reset.
void CQstPatternFilter::clear()
{
    for (auto& entry : m_conditions)
        entry.second.clear();
}

bool CQstPatternFilter::isEmpty() const
{
    for (const auto& entry : m_conditions) {
        if (!entry.second.empty())
            return false;
    }
    return true;
}

// The copy refers to the same builder without becoming its current filter. The caller owns it.
CQstPatternFilter* CQstPatternFilter::clone() const
{
    auto* copy = new CQstPatternFilter(m_builder);
    copy->m_conditions = m_conditions;
    return copy;
}

void CQstPatternFilter::assign(const CQstPatternFilter& other)
{
    if (&other != this)
        m_conditions = other.m_conditions;
}

// The swap leaves the former conditions in this object, so calling it again puts them back. The
// rows are then updated from the builder's own filter, which now holds the new conditions.
void CQstPatternFilter::apply(bool)
{
    CQstPatternFilter& current = m_builder->patternFilter();
    std::swap(m_conditions, current.m_conditions);
    current.applyToSheet();
}

// The row is part of each key, so the map is built anew: a shift of -2 turns a key on row 5 into
// one on row 3. The builder's template must move by the same amount, or lookups miss their keys.
void CQstPatternFilter::shiftRows(int rows)
{
    if (rows == 0)
        return;
    Conditions moved;
    for (auto& entry : m_conditions)
        moved.emplace(movedRows(entry.first, rows), std::move(entry.second));
    m_conditions = std::move(moved);
}

void CQstPatternFilter::readXml(CQstReader* reader, const CSAXElement& element)
{
    reset();
    CWorkbook* workbook = reader->workbook();
    for (const auto& col : element.children) {
        const int c = col->attributeInt(QStringLiteral("c"), 0);
        const int r = col->attributeInt(QStringLiteral("r"), 0);
        if (c < 1 || c > kMaxColumn || r < 1 || r > kMaxRow)
            continue;
        const auto found = m_conditions.find(makeCellAddress(c, r));
        // A column that names no cell of line 1 is left out.
        if (found == m_conditions.end())
            continue;
        for (const auto& child : col->children) {
            const int id = child->attributeInt(QStringLiteral("f"), -1);
            AcceptedValue accepted;
            // A missing "f" reads as -1 and means no number format. An id the reader does not know
            // is logged, and the value is kept with a null format.
            if (id >= 0) {
                accepted.format = reader->numberFormat(id);
                if (!accepted.format)
                    workbook->log(LogError, QStringLiteral("Pattern %1: cannot find number format %2")
                                                .arg(m_builder->name())
                                                .arg(id));
            }
            if (const CSAXElement* v = child->findChild(QStringLiteral("v")))
                accepted.value.readXml(*v, workbook->invariantCulture());
            QColor color;
            // The XML carries only value and format; the text is formatted again because lines are
            // matched by text.
            accepted.text = workbook->numberFormats().formatValue(accepted.value, accepted.format, color);
            insert(found->second, accepted);
        }
    }
}

void CQstPatternFilter::writeXml(CXmlWriter& writer) const
{
    if (isEmpty())
        return;
    const CQst* document = m_builder->qst();
    writer.writeStartElement(QStringLiteral("filter"));
    for (const auto& entry : m_conditions) {
        if (entry.second.empty())
            continue;
        writer.writeStartElement(QStringLiteral("col"));
        writer.writeAttributeInt(QStringLiteral("c"), cellColumn(entry.first));
        writer.writeAttributeInt(QStringLiteral("r"), cellRow(entry.first));
        for (const auto& value : entry.second) {
            writer.writeStartElement(QStringLiteral("sv"));
            // -1 covers both a value without a format and a format without an id in the document.
            // The attribute is then left out, which readXml takes as no format.
            const int id = value.second.format && document
                               ? document->numberFormatIds.value(value.second.format, -1)
                               : -1;
            if (id >= 0)
                writer.writeAttributeInt(QStringLiteral("f"), id);
            value.second.value.writeXml(writer, QStringLiteral("v"));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

CQstPatternFilter::CellCondition CQstPatternBuilder::distinctColumnValues(CellAddress address) const
{
    CQstPatternFilter::CellCondition values;
    // The given cell may lie in any line, as it only picks the column and the row offset.
    const CellAddress templ = templateCell(address);
    if (!m_sheet || templ == 0)
        return values;
    const int height = lineHeight();
    const int lines = lineCount();
    for (int i = 0; i < lines; ++i) {
        // With the template cell on row 5 and a height of 2, the rows read are 5, 7, 9 and so on.
        const Cell cell{m_sheet, makeCellAddress(cellColumn(templ), cellRow(templ) + i * height)};
        QColor colour;
        CQstPatternFilter::AcceptedValue value;
        value.text = cell.formattedText(colour);
        value.value = cell.value();
        value.format = cell.numberFormat();
        CQstPatternFilter::insert(values, value);
    }
    return values;
}

} // namespace KS
