/*
 * Turns a pivot field's item selection into display lists, captions and new table layouts, and
 * supplies two things drawn around a pivot table: the hover text of its cells and the box shown
 * when its layout failed. A selection is a set of positions in the cache field's item vector, and
 * an empty set means no filter. The list from items() carries those positions out, and setItems()
 * takes them back, replaces the set and lays the table out again. Positions therefore mean
 * something only against the item vector they were read from.
 */
#include "sheet/pivot/pivot_field_filter.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/workbook.h"

#include <QFont>
#include <QPainter>

namespace KS {

namespace {

// Null when the filter has no table; callers also check hasItems before they use the items.
const CPivotCacheField* filterCacheField(const CPivotFieldFilter& filter)
{
    return filter.table ? filter.table->cacheField(int(filter.fieldIndex)) : nullptr;
}

QString displayText(CWorkbook* workbook, const CValue& value)
{
    bool ok = false;
    return valueToDisplayTextNoPercentWith(value, workbook->culture(), workbook->language(), ok);
}

} // namespace

// The position in the field's item vector becomes the itemIndex that setItems() later stores, so
// callers must hand it back unchanged.
std::vector<PivotFilterItem> CPivotFieldFilter::items() const
{
    std::vector<PivotFilterItem> list;
    const CPivotCacheField* field = filterCacheField(*this);
    // A missing field and a field without shared items both give an empty list, not an error.
    if (!field || !field->hasItems)
        return list;
    list.reserve(field->items.size());
    for (size_t i = 0; i < field->items.size(); ++i) {
        PivotFilterItem item;
        item.text = displayText(workbook(), field->items[i]);
        item.itemIndex = qint32(i);
        // An empty set counts as everything shown; with the set {2} only the third entry is
        // marked.
        item.shown = shownItems.isEmpty() || shownItems.contains(qint32(i));
        list.push_back(item);
    }
    return list;
}

void CPivotFieldFilter::setItems(const std::vector<PivotFilterItem>& items, bool multipleItemSelectionAllowed)
{
    // The flag has to be set before the call below, because that call already lays the table out.
    // With no pivot field at this index the flag is dropped, but the selection still applies.
    if (PivotField* field = pivotField())
        field->multipleItemSelectionAllowed = multipleItemSelectionAllowed;
    setItems(items);
}

// Entries replace the former selection completely: with entries 0 and 2 shown and 1 hidden the set
// becomes {0, 2}.
void CPivotFieldFilter::setItems(const std::vector<PivotFilterItem>& items)
{
    shownItems.clear();
    bool all = true;
    for (const PivotFilterItem& item : items) {
        if (item.shown)
            shownItems.insert(item.itemIndex);
        else
            all = false;
    }
    // Everything shown and nothing shown both mean no filter.
    if (all)
        shownItems.clear();
    relayout();
}

void CPivotFieldFilter::relayout()
{
    CWorkbook* w = workbook();
    if (!w) {
        table->layout();
        return;
    }
    // The layout runs between beginUpdate and endUpdate, which must stay paired; endUpdate is told
    // to recalculate everything.
    w->beginUpdate();
    table->layout();
    w->endUpdate(RecalcAll, false);
}

PivotField* CPivotFieldFilter::pivotField() const
{
    // An index past the end gives null, so callers must test the result.
    if (!table || fieldIndex >= table->pivotFields.size())
        return nullptr;
    return table->pivotFields[fieldIndex].get();
}

CWorkbook* CPivotFieldFilter::workbook() const
{
    return table ? table->workbook() : nullptr;
}

// Returns a single selected item as its own value rather than as text, so a number or date keeps
// its type. The other outcomes are localized words or an internal error text.
CValue CPivotFieldFilter::caption() const
{
    const CPivotCacheField* field = filterCacheField(*this);
    if (!field)
        return CValue(QStringLiteral("Internal error: no cache field"));
    if (!field->hasItems)
        return CValue(QStringLiteral("Internal error: cache field has no shared items"));
    // A set naming as many items as the field has reads the same as an empty one.
    if (shownItems.isEmpty() || size_t(shownItems.size()) == field->items.size())
        return CValue(loadString("strPivotFilterAll"));
    if (shownItems.size() == 1) {
        const qint32 index = *shownItems.constBegin();
        // The set can hold an index that no longer fits the item vector, so it is checked before
        // use.
        if (index < 0 || size_t(index) >= field->items.size())
            return CValue(QStringLiteral("(Internal error: index {0} not found)")
                              .replace(QLatin1String("{0}"), QString::number(index)));
        return field->items[size_t(index)];
    }
    return CValue(loadString("strPivotFilterMultipleItems"));
}

CPivotFieldFilter* CPivotCellInfo::filterField() const
{
    if ((kind != KindPageFilter && kind != KindItemFilter) || !cacheField || !cacheField->hasItems ||
        !table || !table->cacheDefinition)
        return nullptr;
    const auto& fields = table->cacheDefinition->fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        // The match is by address, not by name, and the position found is the field index the
        // table looks its filter up by.
        if (fields[i].get() == cacheField)
            return table->findFilter(quint32(i));
    }
    return nullptr;
}

// Inserts both strings as markup, so callers must escape them first. The two-argument arg()
// replaces both places in one pass; chained calls would also replace a "%2" that occurs inside the
// title.
QString pivotHintHtml(const QString& title, const QString& body)
{
    static const QString hintTemplate = QStringLiteral(
        "<html><style>p {line-height: 1.2}</style><p style='white-space:pre'><b>%1</b>%2</p></html>");
    return hintTemplate.arg(title, body);
}

// Which of the two items is set decides the text. Both give a data cell with its row and column
// path; one gives either a total, with the grand total word on the other axis, or the item's own
// title; none gives text only for the general total.
QString CPivotCellInfo::hintText(CSheet* sheet, int column, int row) const
{
    if (!table)
        return QString();
    CWorkbook* workbook = sheet->workbook();
    const QString br = QStringLiteral("<br>");
    QColor colour;
    // Cell texts and names come from files: escaped before they become markup.
    const QString t = Cell{sheet, makeCellAddress(column, row)}.formattedText(colour).toHtmlEscaped();
    const QString v = loadString("strPivotHintValue").toHtmlEscaped();
    const QString r = loadString("strPivotHintRow").toHtmlEscaped();
    const QString k = loadString("strPivotHintColumn").toHtmlEscaped();
    const QString g = loadString("strPivotGrandTotal").toHtmlEscaped();
    const QString n = table->dataFieldCaption(dataFieldIndex, false).toHtmlEscaped();
    auto path = [](const PivotItem* item) { return item->pathText().toHtmlEscaped(); };
    auto itemTitle = [&](const PivotItem* item) {
        const QString fieldName = item->cacheField ? item->cacheField->name : QString();
        return (displayText(workbook, item->value) + QStringLiteral(" (") + fieldName + QLatin1Char(')'))
            .toHtmlEscaped();
    };
    const bool total = kind == KindDataTotalCol || kind == KindDataTotalRow;
    QString title;
    QString body;
    if (columnItem && rowItem) {
        title = n;
        body = br + v + t + br + r + path(rowItem) + br + k + path(columnItem);
    } else if (columnItem) {
        if (total) {
            title = n;
            body = br + v + t + br + r + g + br + k + path(columnItem);
        } else {
            title = itemTitle(columnItem);
            body = br + k + path(columnItem);
        }
    } else if (rowItem) {
        if (total) {
            title = n;
            body = br + v + t + br + r + path(rowItem) + br + k + g;
        } else {
            title = itemTitle(rowItem);
            body = br + r + path(rowItem);
        }
    } else if (kind == KindDataTotalGeneral) {
        title = n;
        body = br + v + t + br + r + g + br + k + g;
    }
    // Cells that match no case above end here without a hint.
    if (title.isEmpty())
        return QString();
    return pivotHintHtml(title, body);
}

CInvalidPivotDrawing::CInvalidPivotDrawing(CSheet* sheet, const CellRange& location) : CBaseDrawing(sheet)
{
    DrawingAnchor anchor;
    anchor.kind = DrawingAnchor::TwoCell;
    anchor.from = location.first;
    // The end anchor lies one column and one row beyond the last cell: for B2:D5 the anchor runs
    // from B2 to E6.
    anchor.to = makeCellAddress(cellColumn(location.last) + 1, cellRow(location.last) + 1);
    setAnchor(anchor);
    setVisible(true);
}

CInvalidPivotDrawing::~CInvalidPivotDrawing() = default;

// Only stores the reason; paint() lays it out and draws it each time.
void CInvalidPivotDrawing::render(const QString& reason)
{
    text = reason;
}

namespace {

// The part of `box` the painter can still paint on, in its logical coordinates.
QRect paintableRect(const QPainter* painter, const QRect& box)
{
    if (painter->hasClipping())
        return box.intersected(painter->clipBoundingRect().toAlignedRect());
    const QPaintDevice* device = painter->device();
    // A recording has no extent of its own: it keeps the rectangle, not pixels.
    if (!device || device->devType() == QInternal::Picture)
        return box;
    bool invertible = false;
    // The device rectangle is mapped back through the inverted transform, since the box is in
    // logical coordinates. A transform without an inverse leaves nothing to paint.
    const QTransform toLogical = painter->combinedTransform().inverted(&invertible);
    if (!invertible)
        return QRect();
    return box.intersected(toLogical.mapRect(QRect(0, 0, device->width(), device->height())));
}

} // namespace

void CInvalidPivotDrawing::paint(QPainter* painter, const QRect& target)
{
    const QRect box(target.left(), target.top(), target.right() - target.left() + 1,
                    target.bottom() - target.top() + 1);
    const QRect visible = paintableRect(painter, box);
    if (visible.isEmpty())
        return;
    painter->save();
    // Intersecting keeps the caller's clip in force; replacing it would let the box paint outside
    // it.
    painter->setClipRect(visible, Qt::IntersectClip);
    painter->fillRect(visible, Qt::lightGray);
    if (!text.isEmpty()) {
        QFont font;
        const double zoom = sheet() ? sheet()->zoomFactor() : 1.0;
        // Kept at 1 or more because QFont does not accept a point size of zero or below.
        font.setPointSizeF(qMax(1.0, pointsToPixelsAt96Dpi(12) * zoom));
        font.setWeight(75);
        painter->setFont(font);
        // The painter comes with the pen of what it drew last.
        painter->setPen(Qt::black);
        // Wrapped at the box's width and centred in the whole box, but laid out
        // in a rectangle of the text's own size, so that a box millions of
        // pixels high costs no more than a small one.
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        const QSize size =
            painter->fontMetrics().boundingRect(QRect(0, 0, box.width(), 0), flags, text).size();
        // Computed in 64 bits and centred on the whole box: left 10, width 200 and a text 120 wide
        // give 10 + 40 = 50. A text larger than the box gets a negative offset and is cut by the
        // clip.
        const qint64 left = box.left() + (qint64(box.width()) - size.width()) / 2;
        const qint64 top = box.top() + (qint64(box.height()) - size.height()) / 2;
        const QRect place(int(left), int(top), size.width(), size.height());
        // Text that lies wholly outside the visible part is not drawn.
        if (place.intersects(visible))
            painter->drawText(place, flags, text);
    }
    painter->restore();
}

} // namespace KS
