/*
 * Interns cell styles in a chained hash table, so that equal styles share one heap node whose
 * address stays fixed until clear() or destruction. Growing relinks the nodes into a larger bucket
 * array and does not copy them. The derive methods copy a base style, lay conditional parts over
 * the copy and intern the result, so a stored record is not altered. The caller's wanted mask
 * passes from one derive call to the next and records which parts are still open.
 */
#include "sheet/style/style_table.h"

#include "core/number/number_helpers.h"
#include "sheet/style/differential_style.h"

namespace KS {

namespace {

// Tables stop growing here; chains just get longer.
constexpr int kLastGrowingPrimeIndex = 17;

} // namespace

// The index passed here must match the initial m_primeIndex, since grow() counts on from it.
CStyleTable::CStyleTable()
    : m_buckets(quint32(primeBelowPowerOfTwo(7)), nullptr), m_bucketCount(quint32(primeBelowPowerOfTwo(7)))
{
}

CStyleTable::~CStyleTable()
{
    deleteNodes();
}

void CStyleTable::deleteNodes()
{
    for (Node*& head : m_buckets) {
        Node* node = head;
        while (node) {
            Node* next = node->next;
            delete node;
            node = next;
        }
        // Emptying the head lets clear() go on using the bucket array at its present size.
        head = nullptr;
    }
}

void CStyleTable::clear()
{
    deleteNodes();
    m_entryCount = 0;
}

// The hash only picks the bucket; the match is decided by comparing whole records.
CStyleTable::Node* CStyleTable::findNode(const CellStyle& record, quint32 hash) const
{
    for (Node* node = m_buckets[hash % m_bucketCount]; node; node = node->next) {
        if (node->record == record)
            return node;
    }
    return nullptr;
}

const CellStyle* CStyleTable::find(const CellStyle& record) const
{
    Node* node = findNode(record, CellStyle::hash(record));
    return node ? &node->record : nullptr;
}

const CellStyle* CStyleTable::intern(const CellStyle& record)
{
    // Growing must come before the bucket is chosen, because it replaces the array and the bucket
    // count. It may happen even when the record turns out to be stored already.
    grow();
    const quint32 h = CellStyle::hash(record);
    if (Node* node = findNode(record, h))
        return &node->record;
    Node*& head = m_buckets[h % m_bucketCount];
    // The new node goes to the front of its chain, with the old head as its next node.
    head = new Node{head, record, h};
    ++m_entryCount;
    return &head->record;
}

void CStyleTable::grow()
{
    // Grows once there is at least one entry per bucket on average. The last growth starts from
    // index 17 and ends at 18.
    if (m_primeIndex > kLastGrowingPrimeIndex || m_entryCount < m_bucketCount)
        return;
    ++m_primeIndex;
    const quint32 count = quint32(primeBelowPowerOfTwo(m_primeIndex));
    std::vector<Node*> buckets(count, nullptr);
    // The last node of each new chain, so that appending needs no walk and earlier nodes stay
    // ahead of later ones.
    std::vector<Node*> tails(count, nullptr);
    for (Node* node : m_buckets) {
        // Runs of equal hashes move together, keeping their order.
        while (node) {
            Node* runEnd = node;
            while (runEnd->next && runEnd->next->hash == node->hash)
                runEnd = runEnd->next;
            // The remainder must be saved before the run is cut off, or the rest of the old chain
            // would be lost.
            Node* rest = runEnd->next;
            runEnd->next = nullptr;
            const quint32 b = node->hash % count;
            if (tails[b])
                tails[b]->next = node;
            else
                buckets[b] = node;
            tails[b] = runEnd;
            node = rest;
        }
    }
    m_buckets.swap(buckets);
    m_bucketCount = count;
}

// Returns an empty list for a bucket number out of range.
QVector<const CellStyle*> CStyleTable::chain(quint32 bucket) const
{
    QVector<const CellStyle*> records;
    if (bucket < m_bucketCount) {
        for (Node* node = m_buckets[bucket]; node; node = node->next)
            records.append(&node->record);
    }
    return records;
}

const CellStyle* CStyleTable::deriveWithDifferentialStyle(const CellStyle& base,
                                                          const CDifferentialStyle& dxf, quint32& wanted)
{
    // Works on a copy, since base may itself be an interned record that cells point to.
    CellStyle style = base;
    const quint32 mask = dxf.mask;
    if ((mask & DxfFontColor) && (wanted & DxfFontColor)) {
        style.textColor = dxf.fontColor;
        wanted &= ~quint32(DxfFontColor);
    }

    // A differential format can only add font effects, never take them away.
    quint32 flags = 0;
    // On Qt's 0 to 99 weight scale Medium is 57, so anything heavier counts as bold and is written
    // back as 75 when the format touches font effects.
    if (style.font.weight() >= 58)
        flags |= DxfBold;
    if (style.font.style() != QFont::StyleNormal)
        flags |= DxfItalic;
    if (style.font.underline())
        flags |= DxfUnderline;
    if (style.font.strikeOut())
        flags |= DxfStrikeOut;
    // Unlike the other parts, font effects don't test wanted, so they add up when one result
    // serves as the base of the next: bold from one format, italic from another.
    if (mask & DxfBoldItalic) {
        flags |= dxf.fontFlags & (DxfBold | DxfItalic);
        wanted &= ~quint32(DxfBoldItalic);
    }
    if (mask & DxfUnderlineStrike) {
        flags |= dxf.fontFlags & (DxfUnderline | DxfStrikeOut);
        wanted &= ~quint32(DxfUnderlineStrike);
    }
    if (mask & (DxfBoldItalic | DxfUnderlineStrike)) {
        style.font.setWeight((flags & DxfBold) ? 75 : 50);
        style.font.setStyle((flags & DxfItalic) ? QFont::StyleItalic : QFont::StyleNormal);
        style.font.setUnderline(flags & DxfUnderline);
        style.font.setStrikeOut(flags & DxfStrikeOut);
    }

    // Pattern and pattern colour are claimed as a pair. A format that sets only one of them closes
    // both, so a later format can't supply the other.
    const quint32 patternParts = DxfPattern | DxfPatternColor;
    if ((mask & DxfPattern) && (wanted & patternParts)) {
        style.pattern = qint8(dxf.pattern);
        if (mask & DxfPatternColor)
            style.patternColor = dxf.patternColor;
        wanted &= ~patternParts;
    } else if ((mask & DxfPatternColor) && (wanted & patternParts)) {
        style.patternColor = dxf.patternColor;
        wanted &= ~patternParts;
    }

    if ((mask & DxfFillColor) && (wanted & DxfFillColor)) {
        style.fillColor = dxf.fillColor;
        wanted &= ~quint32(DxfFillColor);
    }

    struct SidePart
    {
        quint32 bit;
        BorderSide CellBorders::*side;
    };
    static const SidePart sides[] = {{DxfLeftBorder, &CellBorders::left},
                                     {DxfRightBorder, &CellBorders::right},
                                     {DxfTopBorder, &CellBorders::top},
                                     {DxfBottomBorder, &CellBorders::bottom}};
    for (const SidePart& part : sides) {
        const BorderSide& side = dxf.borders.*part.side;
        // A side that is not set leaves its bit in wanted, so a later format can still provide it.
        if ((mask & part.bit) && (wanted & part.bit) && side.lineStyle != BorderNotSet) {
            style.borders.*part.side = side;
            (style.borders.*part.side).differential = 1;
            wanted &= ~part.bit;
        }
    }
    return intern(style);
}

// Sets the fill without testing wanted; a caller that respects earlier formats has to check the
// bit first.
const CellStyle* CStyleTable::deriveWithFillColor(const CellStyle& base, const QColor& colour,
                                                  quint32& wanted)
{
    CellStyle style = base;
    style.fillColor = colour;
    wanted &= ~quint32(DxfFillColor);
    return intern(style);
}

} // namespace KS
