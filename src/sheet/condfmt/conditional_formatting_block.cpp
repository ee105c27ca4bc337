/*
 * Keeps one conditional formatting block: the ranges it covers, the rules for them, and the values
 * behind percentiles. readXml fills it from the main or the x14 form of the XML, and writeXml and
 * writeExtension write those two forms. CRangeList maintains a bounding box beside its ranges, and
 * the shift methods use its beginUpdate and endUpdate to move many ranges with one recomputation.
 * appendRule and invalidateStatistics tell the owner to drop its cached cell results.
 */
#include "sheet/condfmt/conditional_formatting_block.h"

#include "core/localization/localization.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/condfmt/mfc_color_scale.h"
#include "sheet/condfmt/mfc_icon_set.h"
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/value/a1_reference.h"

#include <algorithm>
#include <cmath>

namespace KS {

namespace {

const QString kXmNamespace = QStringLiteral("http://schemas.microsoft.com/office/excel/2006/main");

// A data bar without an id has no extension to write.
bool writesExtension(const CMFCRule& rule)
{
    if (!rule.hasExtension)
        return false;
    return rule.kind() != CMFCRule::DataBar || !static_cast<const CMFCRuleDataBar&>(rule).id.isEmpty();
}

std::unique_ptr<CMFCRule> makeRule(const QString& type, CConditionalFormattingBlock* block)
{
    if (type == QLatin1String("expression") || type == QLatin1String("cellIs"))
        return std::make_unique<CMFCRuleClassic>(block);
    if (type == QLatin1String("iconSet"))
        return std::make_unique<CMFCRuleIconSet>(block);
    if (type == QLatin1String("colorScale"))
        return std::make_unique<CMFCRuleColorScale>(block);
    if (type == QLatin1String("dataBar"))
        return std::make_unique<CMFCRuleDataBar>(block);
    return nullptr;
}

bool affected(const CellRange& range, int c1, int c2)
{
    // The whole width must lie inside the shifted columns. For columns B to D, B2:C5 moves but
    // A2:C5 stays, since moving part of it would split the range.
    return cellColumn(range.first) >= c1 && cellColumn(range.last) <= c2;
}

// Rows pushed past the grid stay on its last row.
CellRange rowsMoved(const CellRange& range, int firstDelta, int lastDelta)
{
    return makeRange(cellColumn(range.first), qMin(cellRow(range.first) + firstDelta, kMaxRow),
                     cellColumn(range.last), qMin(cellRow(range.last) + lastDelta, kMaxRow));
}

} // namespace

void CRangeList::clear()
{
    m_ranges.clear();
    // Address 0 marks bounds that are not set; extendBounds then takes over the next range as it
    // is.
    m_boundsFirst = m_boundsLast = 0;
}

int CRangeList::append(const CellRange& range)
{
    m_ranges.push_back(range);
    extendBounds(range);
    return count() - 1;
}

void CRangeList::insert(int index, const CellRange& range)
{
    m_ranges.insert(m_ranges.begin() + index, range);
    // Growing the box is enough when a range is added; remove and replace can shrink it, so they
    // recompute it from the list.
    extendBounds(range);
}

void CRangeList::remove(int index)
{
    m_ranges.erase(m_ranges.begin() + index);
    recomputeBounds();
}

void CRangeList::replace(int index, const CellRange& range)
{
    m_ranges[size_t(index)] = range;
    recomputeBounds();
}

void CRangeList::endUpdate()
{
    // Updates nest: the bounds stay stale until the outermost endUpdate, so each beginUpdate needs
    // its own endUpdate.
    if (--m_updateDepth == 0)
        recomputeBounds();
}

void CRangeList::extendBounds(const CellRange& range)
{
    if (m_updateDepth > 0)
        return;
    if (m_boundsFirst != 0 && m_boundsLast != 0) {
        // Corners are widened by column and row separately: B2:C4 with A5:A9 gives A2:C9, a box
        // that also holds cells of neither range.
        m_boundsFirst = makeCellAddress(qMin(cellColumn(m_boundsFirst), cellColumn(range.first)),
                                        qMin(cellRow(m_boundsFirst), cellRow(range.first)));
        m_boundsLast = makeCellAddress(qMax(cellColumn(m_boundsLast), cellColumn(range.last)),
                                       qMax(cellRow(m_boundsLast), cellRow(range.last)));
    } else {
        m_boundsFirst = range.first;
        m_boundsLast = range.last;
    }
}

void CRangeList::recomputeBounds()
{
    if (m_updateDepth > 0)
        return;
    m_boundsFirst = m_boundsLast = 0;
    for (const CellRange& range : m_ranges)
        extendBounds(range);
}

bool CRangeList::readSqref(const QString& text, QString& error)
{
    clear();
    const QStringList parts = text.split(QLatin1Char(' '));
    for (const QString& part : parts) {
        QString sheet;
        CellRange range;
        CellAddress address = 0;
        bool columnAbsolute = false, rowAbsolute = false;
        RangeFlags flags = 0;
        // A single cell is tried first, then a range, whole columns and whole rows. A part that
        // fits none of them ends the reading, with the ranges before it left in the list.
        if (parseSheetCellRef(part, sheet, address, columnAbsolute, rowAbsolute)) {
            range = CellRange{address, address};
        } else if (!parseSheetRangeRef(part, sheet, range, flags) &&
                   !parseSheetColumnRange(part, sheet, range, flags) &&
                   !parseSheetRowRange(part, sheet, range, flags)) {
            error = loadString("strMFCAppliesToNotSupported").arg(part);
            return false;
        }
        // A reference that names a sheet is refused, even if it is the block's own.
        if (!sheet.isEmpty()) {
            error = QStringLiteral("XLSX error: invalid sqref, sheetName = %1").arg(sheet);
            return false;
        }
        append(range);
    }
    return true;
}

QString CRangeList::sqrefText(QChar separator, bool absolute) const
{
    QString text;
    for (const CellRange& range : m_ranges) {
        if (!text.isEmpty())
            text += separator;
        if (range.first == range.last)
            text += cellAddressText(range.first, absolute, absolute);
        else
            text += rangeText(range, absolute ? RangeFlags(0xF) : RangeFlags(0));
    }
    return text;
}

CConditionalFormattingBlock::~CConditionalFormattingBlock()
{
    // Rules point back to their block, so they go one by one from the end while its other members
    // still exist.
    while (!m_rules.empty())
        m_rules.pop_back();
}

std::unique_ptr<CConditionalFormattingBlock>
CConditionalFormattingBlock::clone(CSheetConditionalFormats* owner) const
{
    auto copy = std::make_unique<CConditionalFormattingBlock>(owner);
    copy->m_ranges = m_ranges;
    for (const auto& rule : m_rules)
        copy->m_rules.push_back(rule->clone(copy.get()));
    return copy;
}

void CConditionalFormattingBlock::appendRule(std::unique_ptr<CMFCRule> rule)
{
    m_rules.push_back(std::move(rule));
    if (m_owner)
        m_owner->invalidateResults();
}

void CConditionalFormattingBlock::invalidateStatistics()
{
    // Cached cell results may rest on the old statistics, as percentiles do, so both are dropped
    // together.
    m_statisticsValid = false;
    if (m_owner)
        m_owner->invalidateResults();
}

CMFCRuleDataBar* CConditionalFormattingBlock::findDataBar(const QString& id) const
{
    for (const auto& rule : m_rules) {
        if (rule->kind() == CMFCRule::DataBar) {
            auto* bar = static_cast<CMFCRuleDataBar*>(rule.get());
            if (bar->id == id)
                return bar;
        }
    }
    return nullptr;
}

bool CConditionalFormattingBlock::hasDataBar() const
{
    return std::any_of(m_rules.begin(), m_rules.end(), [](const std::unique_ptr<CMFCRule>& rule) {
        return rule->kind() == CMFCRule::DataBar;
    });
}

bool CConditionalFormattingBlock::needsExtension() const
{
    return std::any_of(m_rules.begin(), m_rules.end(),
                       [](const std::unique_ptr<CMFCRule>& rule) { return rule->hasExtension; });
}

double CConditionalFormattingBlock::percentileOf(double fraction)
{
    collectValues();
    const size_t n = m_values.size();
    if (n == 0)
        return 0;
    // Sorted once until the next invalidation.
    if (!m_valuesSorted) {
        std::sort(m_values.begin(), m_values.end());
        m_valuesSorted = true;
    }
    // Positions count from 1, and one between two values is interpolated. For 10, 20, 30, 40 and
    // fraction 0.25 the position is 3 * 0.25 + 1 = 1.75, so the result is 10 + 0.75 * 10 = 17.5;
    // fraction 1 gives position 4 and the last value.
    const double position = double(n - 1) * fraction + 1;
    double whole = 0;
    const double f = std::modf(position, &whole);
    // The negated test also catches a NaN position; a negative fraction gets the smallest value
    // too.
    if (!(whole >= 1))
        return m_values.front();
    if (whole < double(n)) {
        const size_t k = size_t(whole);
        return m_values[k - 1] + f * (m_values[k] - m_values[k - 1]);
    }
    return m_values.back();
}

bool CConditionalFormattingBlock::readXml(const CSAXElement& element, bool x14,
                                          const std::vector<CDifferentialStyle>& dxfs,
                                          const QVector<QColor>& palette, const QVector<QColor>& theme,
                                          QString& error)
{
    while (!m_rules.empty())
        m_rules.pop_back();
    pivot = element.attributeBool(QStringLiteral("pivot"), false);
    // A pivot block is turned down without an error text; the caller can tell by the pivot field.
    if (pivot)
        return false;
    const QString sqref =
        x14 ? element.childText(QStringLiteral("sqref")) : element.attributeValue(QStringLiteral("sqref"));
    if (!m_ranges.readSqref(sqref, error))
        return false;
    for (const auto& child : element.children) {
        if (child->name != QLatin1String("cfRule"))
            continue;
        const QString type = child->attributeValue(QStringLiteral("type"));
        std::unique_ptr<CMFCRule> rule = makeRule(type, this);
        if (!rule) {
            error = loadString("strXLSXUnsupportedCondFormatType").arg(type);
            return false;
        }
        // An x14 data bar adds to the bar already read from the main form, found by id, so the
        // main blocks must be read first. The rule made above served to tell the kind and is
        // dropped; without a match the element is ignored.
        if (x14 && rule->kind() == CMFCRule::DataBar) {
            CMFCRuleDataBar* main =
                m_owner ? m_owner->findDataBar(child->attributeValue(QStringLiteral("id"))) : nullptr;
            if (main && !main->readXml(*child, true, dxfs, palette, theme, error))
                return false;
            continue;
        }
        if (!rule->readXml(*child, x14, dxfs, palette, theme, error))
            return false;
        m_rules.push_back(std::move(rule));
    }
    return true;
}

void CConditionalFormattingBlock::writeXml(CXmlWriter& writer, const ConditionalFormatWriterContext& context,
                                           bool& needsExtension) const
{
    // Set before the early return, as the caller must learn of the extension even when nothing is
    // written here. A block with a data bar is written here and can appear in the extension as
    // well.
    needsExtension = std::any_of(m_rules.begin(), m_rules.end(), [](const std::unique_ptr<CMFCRule>& rule) {
        return writesExtension(*rule);
    });
    // Such a block lives only in the extension list.
    if (needsExtension && !hasDataBar())
        return;
    writer.writeStartElement(QStringLiteral("conditionalFormatting"));
    writer.writeAttribute(QStringLiteral("sqref"), m_ranges.sqrefText(QLatin1Char(' '), false));
    for (const auto& rule : m_rules) {
        writer.writeStartElement(QStringLiteral("cfRule"));
        rule->writeXml(writer, context);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void CConditionalFormattingBlock::writeExtension(CXmlWriter& writer,
                                                 const ConditionalFormatWriterContext&) const
{
    if (!std::any_of(m_rules.begin(), m_rules.end(),
                     [](const std::unique_ptr<CMFCRule>& rule) { return writesExtension(*rule); }))
        return;
    writer.writeStartElement(QStringLiteral("conditionalFormatting"));
    writer.writeAttribute(QStringLiteral("xmlns:xm"), kXmNamespace);
    for (const auto& rule : m_rules) {
        if (!writesExtension(*rule))
            continue;
        writer.writeStartElement(QStringLiteral("cfRule"));
        rule->writeExtension(writer);
        writer.writeEndElement();
    }
    writePrefixedTextElement(writer, QStringLiteral("xm"), QStringLiteral("sqref"),
                             m_ranges.sqrefText(QLatin1Char(' '), false));
    writer.writeEndElement();
}

void CConditionalFormattingBlock::shiftRanges(const CellRange& area, int count, bool keepFollowing)
{
    if (count == 0)
        return;
    // A count above 0 inserts rows and one below 0 deletes them. A deletion goes to the row block
    // method even for a single row, since the one-row method just grows and moves ranges.
    const int height = cellRow(area.last) - cellRow(area.first) + 1;
    if (count > 0 && height == 1)
        shiftRangesOneRow(area, count, keepFollowing);
    else
        shiftRangesRowBlock(area, count, keepFollowing);
    // With keepFollowing the ranges below an insertion stay, and so do the references in the
    // rules.
    if (!keepFollowing) {
        for (const auto& rule : m_rules)
            rule->shiftReferences(area, count);
    }
}

void CConditionalFormattingBlock::shiftRangesOneRow(const CellRange& area, int count, bool keepFollowing)
{
    const int c1 = cellColumn(area.first), c2 = cellColumn(area.last);
    const int r1 = cellRow(area.first);
    m_ranges.beginUpdate();
    for (int i = 0; i < m_ranges.count(); ++i) {
        const CellRange range = m_ranges.at(i);
        // The + 1 lets a range that ends just above the insertion take part and grow. For row 5
        // and a count of 2, A1:A4 becomes A1:A6, A5:A8 becomes A7:A10, and A1:A3 stays.
        if (!affected(range, c1, c2) || cellRow(range.last) + 1 < r1)
            continue;
        if (cellRow(range.first) < r1)
            m_ranges.replace(i, rowsMoved(range, 0, count));
        else if (!keepFollowing)
            m_ranges.replace(i, rowsMoved(range, count, count));
    }
    m_ranges.endUpdate();
}

void CConditionalFormattingBlock::shiftRangesRowBlock(const CellRange& area, int count, bool keepFollowing)
{
    const int c1 = cellColumn(area.first), c2 = cellColumn(area.last);
    const int r1 = cellRow(area.first), r2 = cellRow(area.last);
    const int height = r2 - r1 + 1;
    m_ranges.beginUpdate();
    if (count > 0) {
        bool copying = false;
        for (int i = 0; i < m_ranges.count(); ++i) {
            const CellRange range = m_ranges.at(i);
            if (!affected(range, c1, c2) || cellRow(range.last) + height < r1)
                continue;
            // A range that starts above the area grows by the inserted rows if it is at least as
            // tall as the area; a shorter one is left for the second pass. With rows 5 to 6 and a
            // count of 4, A2:A3 becomes A2:A7, while A4 waits.
            const int first = cellRow(range.first), last = cellRow(range.last);
            if (first >= r1) {
                if (!keepFollowing)
                    m_ranges.replace(i, rowsMoved(range, count, count));
            } else if (last - first + 1 >= height) {
                m_ranges.replace(i, rowsMoved(range, 0, count));
            } else {
                copying = true;
            }
        }
        // The rows just above the area, as many as its height, act as the pattern, repeated once
        // per whole height inserted. In the example 4 / 2 = 2 copies are made, and A4 is repeated
        // at A6 and A8.
        const int copies = count / height;
        if (copying && copies >= 1) {
            for (int i = 0; i < m_ranges.count(); ++i) {
                const CellRange range = m_ranges.at(i);
                if (!affected(range, c1, c2) || cellRow(range.first) < r1 - height ||
                    cellRow(range.last) > r2 - height)
                    continue;
                // insert may move the list's storage, so range has to be a copy. The new ranges
                // stand right behind their model, and the loop then steps over them.
                for (int k = 1; k <= copies; ++k)
                    m_ranges.insert(i + k, rowsMoved(range, k * height, k * height));
                i += copies;
            }
        }
    } else {
        // Backwards, so that removing a range does not shift the index of one still to be visited.
        for (int i = m_ranges.count() - 1; i >= 0; --i) {
            const CellRange range = m_ranges.at(i);
            if (!affected(range, c1, c2))
                continue;
            CellRange common;
            // The columns already fit, so the rows decide. For deleted rows 5 to 7 and a count of
            // -3, A5:A6 goes, A6:A10 becomes A5:A7, A2:A10 becomes A2:A7 and A2:A6 becomes A2:A4.
            if (intersectRanges(range, area, common)) {
                if (common == range) {
                    m_ranges.remove(i);
                } else if (cellRow(range.first) >= r1) {
                    // The surviving rows below the deleted ones move up to them.
                    m_ranges.replace(i, makeRange(cellColumn(range.first), r1, cellColumn(range.last),
                                                  cellRow(range.last) + count));
                } else {
                    // Rows above survive, and those below the deleted ones move up.
                    const int last = cellRow(range.last) > r2 ? cellRow(range.last) + count : r1 - 1;
                    m_ranges.replace(i, makeRange(cellColumn(range.first), cellRow(range.first),
                                                  cellColumn(range.last), last));
                }
            } else if (cellRow(range.first) > r2) {
                // A9:A12 becomes A6:A9 in that example; keepFollowing plays no part in a deletion.
                m_ranges.replace(i, rowsMoved(range, count, count));
            }
        }
    }
    m_ranges.endUpdate();
}

} // namespace KS
