/*
 * Draws and drives a table header whose sections can hold a check box, an icon, a title, a sort
 * arrow and a filter button, and keeps a list of accepted values per section. The lists start as
 * the column's distinct values, read from the model under a proxy so that filtered-out values stay
 * on offer. A press on the button opens a popup, which writes back through setSectionFilter, and
 * filterUpdated then hands out the lists. Column values are cached for painting and for the popup
 * until a model signal drops them. m_filters and m_filterable are indexed by section and must grow
 * and shrink together.
 */
#include "ui/kit/filters/filterable_header_view.h"

#include "ui/kit/filters/filter_item_list_model.h"
#include "ui/kit/filters/filter_selection_popup.h"
#include "ui/kit/filters/variant_set.h"
#include "ui/kit/kit_resources.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStyleOptionHeader>
#include <QtMath>

#include <algorithm>
#include <numeric>

namespace KSUI {

namespace {
int styleMetric(const QWidget* w, QStyle::PixelMetric m)
{
    return w->style()->pixelMetric(m, nullptr, w);
}

const QIcon& filterIcon()
{
    // Built at the first call rather than at program start, when neither the application object
    // nor the icon resource need exist.
    static const QIcon icon(QStringLiteral(":/icons/filter"));
    return icon;
}
} // namespace

FilterableHeaderView::FilterableHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
    initKitResources();
    setStyleSheet(QStringLiteral("QHeaderView { font-weight: bold; }"));
    setSectionsClickable(true);
    setDefaultAlignment(Qt::AlignLeft);
    setSectionResizeMode(QHeaderView::Interactive);
    // Brings move events with no button held, which the hover areas depend on.
    viewport()->setMouseTracking(true);
    viewport()->installEventFilter(this);
}

FilterableHeaderView::~FilterableHeaderView()
{
    // The popup is a child of the header and calls back into it, so it goes first, while the
    // members it reaches still exist.
    if (m_popup)
        delete m_popup.data();
}

CFilterSelectionPopup* FilterableHeaderView::openPopup() const
{
    return m_popup.data();
}

QAbstractItemModel* FilterableHeaderView::valuesSource() const
{
    // With a proxy, the values come from the model under it, so rows the proxy filters out still
    // count. One level is unwrapped: a proxy on a proxy gives the inner proxy.
    if (m_valueModelKnown && m_valueModel)
        return m_valueModel;
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(model())) {
        if (proxy->sourceModel()) {
            m_valueModel = proxy->sourceModel();
            m_valueModelKnown = true;
            return m_valueModel;
        }
    }
    return model();
}

// The returned list shares its data block with the cache. A filter assigned from it can thus be
// recognised as accepting everything by isSharedWith; once the cache is dropped that match is gone
// and the values are looked up instead.
QVariantList FilterableHeaderView::columnValues(int column) const
{
    const auto cached = m_valueCache.constFind(column);
    if (cached != m_valueCache.constEnd())
        return *cached;
    QAbstractItemModel* source = valuesSource();
    if (!source)
        return QVariantList();
    const QVariantList values = toVariantList(columnValueSet(source, column, valueRole));
    m_valueCache.insert(column, values);
    return values;
}

// The reference points into m_popupCache and must not be kept across dropValueCache.
const FilterableHeaderView::PopupValues& FilterableHeaderView::popupValues(int column) const
{
    auto cached = m_popupCache.find(column);
    if (cached != m_popupCache.end())
        return *cached;
    const QVariantList values = columnValues(column);
    QVector<QString> folded(values.size());
    for (int i = 0; i < values.size(); ++i)
        folded[i] = filterValueText(values.at(i)).toCaseFolded();
    QVector<int> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    // The value list ranks its rows by the same folded filterValueText, so it finds this order
    // sorted already.
    std::stable_sort(order.begin(), order.end(), [&folded](int a, int b) { return folded[a] < folded[b]; });
    PopupValues popup;
    popup.values.reserve(values.size());
    for (int i : qAsConst(order))
        popup.values << values.at(i);
    // Taken after sorting, so the positions are row numbers of the popup's list.
    variantPositions(popup.values, popup.positions);
    return *m_popupCache.insert(column, popup);
}

void FilterableHeaderView::dropValueCache()
{
    m_valueCache.clear();
    m_popupCache.clear();
}

void FilterableHeaderView::resetFilters()
{
    m_filterable.clear();
    m_filters.clear();
    // Dropped before the loop, which would otherwise take a former model's values from the cache.
    // m_anyFilterable stays as it is; setFilterEnabled recomputes it.
    dropValueCache();
    if (!model())
        return;
    const int columns = model()->columnCount();
    for (int c = 0; c < columns; ++c) {
        m_filterable.push_back(true);
        m_filters.push_back(columnValues(c));
    }
}

void FilterableHeaderView::setModel(QAbstractItemModel* newModel)
{
    // A former source model can outlive the change and would go on signalling.
    for (const QMetaObject::Connection& c : qAsConst(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    QHeaderView::setModel(newModel);
    m_valueModel = nullptr;
    m_valueModelKnown = false;
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(newModel)) {
        if (proxy->sourceModel()) {
            m_valueModel = proxy->sourceModel();
            m_valueModelKnown = true;
        }
    }
    // The base setModel may already have run reset() while m_valueModel still named the former
    // source, so the lists are read again now.
    resetFilters();
    if (!newModel)
        return;
    // Edits and row changes are watched on the source, because a filtering proxy also inserts and
    // removes rows when just its filter changes.
    QAbstractItemModel* values = m_valueModelKnown ? m_valueModel.data() : newModel;
    using M = QAbstractItemModel;
    using H = FilterableHeaderView;
    m_modelConnections << connect(values, &M::dataChanged, this, &H::modelDataChanged)
                       << connect(newModel, &M::modelReset, this, &H::clearAllFilter)
                       << connect(values, &M::dataChanged, this, &H::dropValueCache)
                       << connect(values, &M::rowsInserted, this, &H::dropValueCache)
                       << connect(values, &M::rowsRemoved, this, &H::dropValueCache)
                       << connect(values, &M::modelReset, this, &H::dropValueCache)
                       << connect(values, &M::layoutChanged, this, &H::dropValueCache);
    // The cache must be empty before clearAllFilter reads the columns again.
    if (values != newModel)
        m_modelConnections << connect(newModel, &M::modelReset, this, &H::dropValueCache);
}

// Filters set so far are replaced by the full value lists, with no filterUpdated sent from here.
void FilterableHeaderView::reset()
{
    QHeaderView::reset();
    resetFilters();
}

void FilterableHeaderView::setFilterEnabled(int section, bool enabled)
{
    if (section >= 0 && section < int(m_filterable.size()))
        m_filterable[size_t(section)] = enabled;
    // Worked out anew over all sections, since the one just disabled may have been the last.
    m_anyFilterable = false;
    for (bool f : m_filterable)
        m_anyFilterable = m_anyFilterable || f;
}

bool FilterableHeaderView::isFilterEnabled(int section) const
{
    return section >= 0 && section < int(m_filterable.size()) && m_filterable[size_t(section)];
}

QVariantList FilterableHeaderView::sectionFilter(int section) const
{
    return section >= 0 && section < int(m_filters.size()) ? m_filters[size_t(section)] : QVariantList();
}

void FilterableHeaderView::setSectionFilter(int section, const QVariantList& values)
{
    if (section < 0 || section >= int(m_filters.size()))
        return;
    QVariantList& list = m_filters[size_t(section)];
    // Assigning is skipped for the very same list, yet the signal still goes out.
    if (!list.isSharedWith(values))
        list = values;
    emitFilterUpdated();
}

void FilterableHeaderView::setSectionFilters(const QMap<int, QVariantList>& filters)
{
    // Sections absent from the map keep their filters, and one signal follows for the whole change
    // instead of one per section.
    for (auto it = filters.cbegin(); it != filters.cend(); ++it)
        if (it.key() >= 0 && it.key() < int(m_filters.size()))
            m_filters[size_t(it.key())] = it.value();
    emitFilterUpdated();
}

// An unfiltered section holds all its values, not an empty list, so clearing means taking the
// column's values again.
void FilterableHeaderView::clearAllFilter()
{
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns && c < int(m_filters.size()); ++c)
        m_filters[size_t(c)] = columnValues(c);
    emitFilterUpdated();
}

void FilterableHeaderView::clearAllFiltersSelectingAll()
{
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns && c < int(m_filters.size()); ++c) {
        // Goes out per section before its list is replaced; filterUpdated follows once, after the
        // last section.
        emit selectAllChanged(c, Qt::Checked);
        m_filters[size_t(c)] = columnValues(c);
    }
    emitFilterUpdated();
}

void FilterableHeaderView::emitFilterUpdated()
{
    // Receivers get pointers to the live members: the contents change with later filter calls, and
    // the pointers last no longer than the header.
    emit filterUpdated(&m_filters, &m_filterable);
}

// Finds the values this section accepts but the view does not show, which means another condition
// hides their rows. Suppose the source holds A, B and C, the section accepts A and B, and another
// column's filter hides the row with B. A is shown and C is not accepted here, so the result is B
// alone. The popup disables these values.
QVariantList FilterableHeaderView::unavailableValues(int section) const
{
    QAbstractItemModel* view = model();
    // With as many rows in the view as in the source, the proxy hides nothing. Without a proxy
    // there is nothing to compare.
    if (!m_valueModelKnown || !m_valueModel || !view || m_valueModel->rowCount() == view->rowCount())
        return QVariantList();
    // Flags over the column's distinct values, one lookup per read value: no
    // sets of the whole column built and dropped at every opening.
    const QVariantList all = popupValues(section).values;
    const VariantPositions positions = popupValues(section).positions;
    const auto positionOf = [&positions](const QVariant& v) { return positions.value(VariantKey{v}, -1); };
    QVector<bool> shown(all.size(), false);
    const int viewRows = view->rowCount();
    for (int r = 0; r < viewRows; ++r) {
        const int p = positionOf(view->data(view->index(r, section), valueRole));
        if (p >= 0)
            shown[p] = true;
    }
    const QVariantList filter = sectionFilter(section);
    // The list the filter starts as: every value accepted, nothing to look up.
    const bool everything = filter.isSharedWith(columnValues(section));
    // Starts all true for the unfiltered list. An equal list in a block of its own starts all
    // false and reaches the same flags through the lookups.
    QVector<bool> accepted(all.size(), everything);
    if (!everything) {
        for (const QVariant& v : filter) {
            const int p = positionOf(v);
            if (p >= 0)
                accepted[p] = true;
        }
    }
    QVariantList result;
    QVector<bool> added(all.size(), false);
    const int rows = m_valueModel->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QVariant v = m_valueModel->data(m_valueModel->index(r, section), valueRole);
        const int p = positionOf(v);
        // The added flag keeps a value found in several rows from being listed twice; the result
        // follows the source's row order.
        if (p >= 0 && !shown[p] && accepted[p] && !added[p]) {
            added[p] = true;
            result << v;
        }
    }
    return result;
}

// Adds values that edits bring into a column to its filter, so that an edited row is not shut out
// by a value the list lacks. With a filter of A and B, changing a cell from B to C makes it A, B,
// C: old values are not taken out, even when no cell holds them. The list changes here without
// filterUpdated.
void FilterableHeaderView::modelDataChanged(const QModelIndex& left, const QModelIndex& rightIn)
{
    if (!left.isValid())
        return;
    // An invalid second corner is taken to mean that one cell changed.
    const QModelIndex right = rightIn.isValid() ? rightIn : left;
    QAbstractItemModel* source = m_valueModelKnown && m_valueModel ? m_valueModel.data() : model();
    if (!source)
        return;
    // The values cache is dropped by the same signal; drop it here too in case this runs first.
    dropValueCache();
    for (int c = left.column(); c <= right.column() && c < source->columnCount(); ++c) {
        if (c >= int(m_filters.size()))
            break;
        VariantSet changed;
        for (int r = left.row(); r <= right.row() && r < source->rowCount(); ++r)
            changed.insert(VariantKey{source->data(source->index(r, c, left.parent()), valueRole)});
        QVariantList& list = m_filters[size_t(c)];
        VariantSet kept = toVariantSet(list);
        kept.intersect(toVariantSet(columnValues(c)));
        for (const VariantKey& k : qAsConst(changed))
            if (k.value.isValid() && !kept.contains(k))
                list << k.value;
    }
}

void FilterableHeaderView::sectionsInserted(const QModelIndex& parent, int logicalFirst, int logicalLast)
{
    dropValueCache();
    for (int s = logicalFirst; s <= logicalLast; ++s) {
        // Inserting sections 2 to 3 into four entries puts the new ones at 2 and 3 and moves the
        // old 2 to 4. The bound keeps the iterator within the vector when the entries are fewer
        // than the sections.
        const size_t at = size_t(qBound(0, s, int(m_filters.size())));
        // New sections are filterable when m_anyFilterable is set, and their empty list opens the
        // popup with everything ticked.
        m_filterable.insert(m_filterable.begin() + long(at), m_anyFilterable);
        m_filters.insert(m_filters.begin() + long(at), QVariantList());
    }
    // The lists grow before the base call, so they already fit when it reacts to the new sections.
    QHeaderView::sectionsInserted(parent, logicalFirst, logicalLast);
}

void FilterableHeaderView::sectionsAboutToBeRemoved(const QModelIndex& parent, int logicalFirst,
                                                    int logicalLast)
{
    dropValueCache();
    const int first = qMax(0, logicalFirst);
    // Clamped, then erased with an exclusive end: removing sections 1 to 2 of four leaves the
    // entries of 0 and 3. With no entries last is -1 and nothing is erased.
    const int last = qMin(logicalLast, int(m_filters.size()) - 1);
    if (first <= last) {
        m_filterable.erase(m_filterable.begin() + first, m_filterable.begin() + last + 1);
        m_filters.erase(m_filters.begin() + first, m_filters.begin() + last + 1);
    }
    QHeaderView::sectionsAboutToBeRemoved(parent, logicalFirst, logicalLast);
}

bool FilterableHeaderView::hasText(int section) const
{
    return model() && !model()->headerData(section, orientation(), Qt::DisplayRole).toString().isEmpty();
}

QRect FilterableHeaderView::checkBoxRect(int section, const QRect& sectionRect, bool forPainting) const
{
    const int width = styleMetric(this, QStyle::PM_IndicatorWidth);
    // Beside a title the box stands at the left margin; without one it is centred, so 13 pixels in
    // a section of 101 start 44 from its left.
    const int left = hasText(section) ? sectionRect.left() + styleMetric(this, QStyle::PM_HeaderMargin)
                                      : sectionRect.left() + (sectionRect.width() - width) / 2;
    if (forPainting) {
        // A square box centred vertically: styles stretch the indicator to its rectangle.
        const int side = qMin(width, styleMetric(this, QStyle::PM_IndicatorHeight));
        return QRect(left, sectionRect.top() + (sectionRect.height() - side) / 2, width, side);
    }
    // For clicks the box takes the middle half of the header: at a height of 24, y from 6 to 17.
    return QRect(left, height() / 4, width, height() / 2);
}

FilterableHeaderView::Area FilterableHeaderView::areaAt(const QPoint& pos, int* sectionOut) const
{
    const int section = logicalIndexAt(pos.x());
    // Written before the early return, so the caller gets the section, or -1 past the last one,
    // along with NoArea too.
    if (sectionOut)
        *sectionOut = section;
    if (section < 0 || !model())
        return NoArea;
    const QRect rect(sectionViewportPosition(section), 0, sectionSize(section), height());
    const int mark = styleMetric(this, QStyle::PM_HeaderMarkSize);
    QRect button;
    // The rectangle stays empty when there is no button, and an empty rectangle contains no point.
    // A section from x 0 to 99 with a mark of 16 has its button from 84 to 99, as paintSection
    // draws it.
    if (m_anyFilterable && isFilterEnabled(section))
        button = QRect(rect.right() - mark + 1, 0, mark, height());
    // Tested before the button, so the check box wins where a narrow section makes them overlap.
    if (model()->headerData(section, orientation(), Qt::CheckStateRole).isValid() &&
        checkBoxRect(section, rect, false).contains(pos))
        return CheckBoxArea;
    if (button.contains(pos))
        return ButtonArea;
    return rect.contains(pos) ? BodyArea : NoArea;
}

QSize FilterableHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (!model() || orientation() != Qt::Horizontal)
        return size;
    const int margin = styleMetric(this, QStyle::PM_HeaderMargin);
    // These widths must match what paintSection reserves, or titles get elided at their own
    // preferred size. With a margin of 4, a mark of 16, a box of 13 plus 6 spacing, an icon of 16
    // and a title of 50.2, the sum is 24 + 19 + 20 + 51 = 114.
    int width = 2 * margin + styleMetric(this, QStyle::PM_HeaderMarkSize);
    if (model()->headerData(logicalIndex, orientation(), Qt::CheckStateRole).isValid())
        width +=
            styleMetric(this, QStyle::PM_IndicatorWidth) + styleMetric(this, QStyle::PM_CheckBoxLabelSpacing);
    const QVariant decoration = model()->headerData(logicalIndex, orientation(), Qt::DecorationRole);
    if (decoration.isValid())
        width += styleMetric(this, QStyle::PM_SmallIconSize) + margin;
    const QVariant font = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
    const QFontMetricsF metrics(font.canConvert<QFont>() ? qvariant_cast<QFont>(font) : this->font());
    // Rounded up: the title is elided when its exact width is over its room.
    width += qCeil(metrics.horizontalAdvance(
        model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()));
    // The base width is not kept: it measures the title in bold and leaves room
    // for a sort arrow beside it, while this header draws the title in its own
    // font and the arrow above it.
    size.setWidth(width);
    return size;
}

// Draws the whole section itself, without the base method; the style supplies just the check box
// and the arrows. The option object mainly collects the model's texts, colours and states before
// anything is painted. Later pieces go over the background, and the filter button comes last.
void FilterableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    const QVariant checkState = model()->headerData(logicalIndex, orientation(), Qt::CheckStateRole);
    const int margin = styleMetric(this, QStyle::PM_HeaderMargin);
    const int mark = styleMetric(this, QStyle::PM_HeaderMarkSize);
    const int indicator = styleMetric(this, QStyle::PM_IndicatorWidth);
    const int smallIcon = styleMetric(this, QStyle::PM_SmallIconSize);

    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const QVariant decoration = model()->headerData(logicalIndex, orientation(), Qt::DecorationRole);
    opt.icon = qvariant_cast<QIcon>(decoration);
    // When the cast to QIcon gives nothing, the decoration is tried as a pixmap; with neither, the
    // icon stays null and takes no room.
    if (opt.icon.isNull())
        opt.icon = QIcon(qvariant_cast<QPixmap>(decoration));
    int textWidth = rect.width() - (2 * margin + mark);
    if (checkState.isValid())
        textWidth -= indicator + styleMetric(this, QStyle::PM_CheckBoxLabelSpacing);
    if (!opt.icon.isNull())
        textWidth -= smallIcon + margin;
    if (textElideMode() != Qt::ElideNone)
        opt.text = opt.fontMetrics.elidedText(opt.text, textElideMode(), textWidth);
    const QVariant alignment = model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
    opt.textAlignment = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : defaultAlignment();
    const QVariant foreground = model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole);
    if (foreground.canConvert<QBrush>())
        opt.palette.setBrush(QPalette::ButtonText, qvariant_cast<QBrush>(foreground));
    const QVariant background = model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole);
    if (background.canConvert<QBrush>()) {
        opt.palette.setBrush(QPalette::Button, qvariant_cast<QBrush>(background));
        opt.palette.setBrush(QPalette::Window, qvariant_cast<QBrush>(background));
    }
    // The names run opposite to the drawing: ascending order is stored as SortDown, which the
    // arrow step below draws as an up arrow.
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
        opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                       : QStyleOptionHeader::SortUp;
    // The position goes by the visual index, because moved sections no longer stand in logical
    // order.
    const int visual = visualIndex(logicalIndex);
    if (count() == 1)
        opt.position = QStyleOptionHeader::OnlyOneSection;
    else if (visual == 0)
        opt.position = QStyleOptionHeader::Beginning;
    else if (visual == count() - 1)
        opt.position = QStyleOptionHeader::End;
    else
        opt.position = QStyleOptionHeader::Middle;
    opt.state = QStyle::State_None;
    if (isEnabled())
        opt.state |= QStyle::State_Enabled;
    if (window()->isActiveWindow())
        opt.state |= QStyle::State_Active;
    // Over a check box the section itself stays plain, and the box alone gets the hover look.
    if (sectionsClickable() && m_hoverArea != CheckBoxArea) {
        if (logicalIndex == m_hoveredSection)
            opt.state |= QStyle::State_MouseOver;
        if (logicalIndex == m_pressedSection)
            opt.state |= QStyle::State_Sunken;
    }

    painter->save();
    painter->fillRect(rect, QColor(216, 216, 216));
    // One pixel narrower than the grey fill, which stays visible at the right as the line between
    // sections.
    const QRect inner = rect.adjusted(0, 0, -1, 0);
    const bool sunken = opt.state & QStyle::State_Sunken;
    const bool over = opt.state & QStyle::State_MouseOver;
    painter->fillRect(inner, sunken ? QColor(204, 239, 255)
                             : over ? QColor(229, 243, 255)
                                    : QColor(Qt::white));
    if (over) {
        painter->setPen(QColor(153, 209, 255));
        // An outline drawn with a one-pixel pen reaches one pixel past its rectangle, so the width
        // is cut by one to stay inside; the second pixel off the height leaves the bottom row
        // free.
        painter->drawRect(inner.adjusted(0, 0, -1, -2));
    }

    // Moves right past each piece drawn; the steps must match the widths taken from textWidth
    // above.
    int offset = margin;
    if (checkState.isValid()) {
        QStyleOptionButton box;
        box.rect = checkBoxRect(logicalIndex, rect, true);
        box.state = QStyle::State_Enabled;
        const int state = checkState.toInt();
        box.state |= state == Qt::Checked            ? QStyle::State_On
                     : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                     : QStyle::State_Off;
        if (logicalIndex == m_hoveredSection && m_hoverArea == CheckBoxArea)
            box.state |= QStyle::State_MouseOver;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
        offset += indicator + styleMetric(this, QStyle::PM_CheckBoxLabelSpacing);
    }
    if (!opt.icon.isNull()) {
        const QRect iconRect(rect.left() + offset, rect.top(), smallIcon, rect.height());
        opt.icon.paint(painter, iconRect, Qt::AlignCenter);
        offset += smallIcon + margin;
    }
    // Ends right before the button: with a right edge of 99 and a mark of 16 the text stops at 83
    // and the button starts at 84.
    const QRect textRect(QPoint(rect.left() + offset, rect.top()),
                         QPoint(rect.right() - mark, rect.bottom()));
    const QVariant font = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
    if (font.canConvert<QFont>())
        painter->setFont(qvariant_cast<QFont>(font));
    painter->setPen(opt.palette.color(QPalette::ButtonText));
    // Vertical centring is added here, since a model may give a horizontal alignment alone.
    painter->drawText(textRect, int(opt.textAlignment | Qt::AlignVCenter), opt.text);

    if (opt.sortIndicator != QStyleOptionHeader::None) {
        QStyleOption arrow;
        arrow.initFrom(this);
        // A small arrow at the top centre: for a section from 0 to 99 and a mark of 16 it starts
        // at 49 - 4 = 45 and is 8 pixels square.
        arrow.rect = QRect((rect.left() + rect.right()) / 2 - mark / 4, rect.top(), mark / 2, mark / 2);
        style()->drawPrimitive(opt.sortIndicator == QStyleOptionHeader::SortUp ? QStyle::PE_IndicatorArrowDown
                                                                               : QStyle::PE_IndicatorArrowUp,
                               &arrow, painter, this);
    }

    if (m_anyFilterable) {
        const QRect button(rect.right() - mark + 1, rect.top(), mark, rect.height());
        const bool filterable = isFilterEnabled(logicalIndex);
        if (logicalIndex == m_hoveredSection && filterable && m_hoverArea != CheckBoxArea) {
            painter->setPen(QColor(153, 209, 255));
            painter->drawLine(button.left(), rect.top() + 2, button.left(), rect.bottom() - 2);
        }
        if (filterable) {
            // Compares counts, not contents, which keeps painting cheap: 3 accepted of 5 values
            // shows the filter icon, 5 of 5 the plain arrow. The first paint after a cache drop
            // reads the whole column.
            if (m_filters[size_t(logicalIndex)].size() < columnValues(logicalIndex).size()) {
                filterIcon().paint(painter, button, Qt::AlignCenter);
            } else {
                QStyleOption arrow;
                arrow.initFrom(this);
                arrow.rect = button;
                style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
            }
        }
    }
    painter->restore();
}

void FilterableHeaderView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    int section = -1;
    const Area area = areaAt(pos, &section);
    if (m_anyFilterable && section >= 0 && sectionResizeMode(section) == QHeaderView::Interactive) {
        const int right = sectionViewportPosition(section) + sectionSize(section) - 1;
        // The resize grip comes before the button, which covers the same edge. For a section from
        // 0 to 99 and a grip margin of 4, a press at x 96 to 99 goes to the base class for
        // resizing.
        if (qAbs(pos.x() - right) < styleMetric(this, QStyle::PM_HeaderGripMargin)) {
            QHeaderView::mousePressEvent(event);
            return;
        }
    }
    m_hoverArea = area;
    switch (area) {
    case BodyArea:
        m_pressedSection = section;
        QHeaderView::mousePressEvent(event);
        break;
    case NoArea:
        m_pressedSection = -1;
        QHeaderView::mousePressEvent(event);
        break;
    // Presses on the check box and on the button do not reach the base class, so they start no
    // section click or resize.
    case CheckBoxArea:
        m_pressedSection = -1;
        emit checkboxTriggered(section);
        break;
    case ButtonArea:
        openFilterPopup(section);
        m_pressedSection = -1;
        break;
    }
}

void FilterableHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    int section = -1;
    const Area area = areaAt(event->pos(), &section);
    // The pressed look follows the mouse to another section; once the mouse is past the last one
    // it becomes -1 and does not come back during this press.
    if (m_pressedSection >= 0 && section != m_pressedSection)
        m_pressedSection = section;
    const int before = m_hoveredSection;
    const int beforeArea = m_hoverArea;
    m_hoveredSection = area == NoArea ? -1 : section;
    m_hoverArea = area;
    if (before != m_hoveredSection || beforeArea != m_hoverArea) {
        // Only the sections whose look changes are repainted.
        for (int s : {before, m_hoveredSection})
            if (s >= 0)
                viewport()->update(sectionViewportPosition(s), 0, sectionSize(s), height());
    }
    QHeaderView::mouseMoveEvent(event);
}

void FilterableHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared ahead of the base call, so slots it triggers find no section marked as pressed.
    m_pressedSection = -1;
    QHeaderView::mouseReleaseEvent(event);
}

void FilterableHeaderView::leaveEvent(QEvent* event)
{
    // update() merely schedules the repaint, which then sees the hover members cleared below.
    if (m_hoveredSection >= 0)
        viewport()->update();
    m_hoveredSection = -1;
    m_hoverArea = NoArea;
    QWidget::leaveEvent(event);
}

// Works from its arguments alone. At (900, 700), a popup of 200 by 300, a header height of 24 and
// a screen ending at (1023, 767), 700 + 300 passes the bottom, so y becomes 700 - 300 - 24 = 376,
// above the header. 900 + 200 passes the right edge, so x becomes 823.
QPoint FilterableHeaderView::popupPosition(const QPoint& global, const QSize& popup, int headerHeight,
                                           const QRect& screen)
{
    QPoint at = global;
    if (global.y() + popup.height() >= screen.bottom())
        at.setY(global.y() - popup.height() - headerHeight);
    if (global.x() < screen.left())
        at.setX(screen.left());
    else if (global.x() + popup.width() > screen.right())
        at.setX(screen.right() - popup.width());
    return at;
}

void FilterableHeaderView::openFilterPopup(int section)
{
    if (section < 0 || section >= int(m_filters.size()))
        return;
    auto* popup = new CFilterSelectionPopup(section, this, this);
    m_popup = popup;
    connect(popup, &CFilterSelectionPopup::selectAllChanged, this, &FilterableHeaderView::selectAllChanged);
    const QVariantList all = columnValues(section);
    // The same values in the list's sorted order, so the sort below finds them in place.
    const PopupValues& ordered = popupValues(section);
    // The unsorted column list goes along as the equal list: an unfiltered section usually shares
    // its block, and setSelection can then tick everything without lookups.
    popup->valueList()->setValues(ordered.values, ordered.positions, all);
    popup->setWindowModality(Qt::ApplicationModal);
    const QVariantList& current = m_filters[size_t(section)];
    // An empty stored list, as new sections have, counts as no filter and ticks everything.
    popup->setSelection(current.isEmpty() ? all : current);
    // Set before the sort, which places disabled values after the enabled ones.
    popup->valueList()->setDisabledValues(unavailableValues(section));
    popup->sortProxy()->sort(0, Qt::AscendingOrder);
    // Comes after the filling steps, whose signals would otherwise write the filter back and send
    // filterUpdated for a popup that has just opened.
    popup->finishOpening();

    const int mark = styleMetric(this, QStyle::PM_HeaderMarkSize);
    // Puts the popup's left edge at the button's left edge and its top on the header's last pixel
    // row.
    const QPoint global = viewport()->mapToGlobal(
        QPoint(sectionViewportPosition(section) + sectionSize(section) - mark, height() - 1));
    QScreen* screen = QGuiApplication::primaryScreen();
    // The virtual geometry spans the screens of the whole desktop, so a header on a second screen
    // is not pulled back to the primary one.
    const QRect available = screen ? screen->availableVirtualGeometry() : QRect(global, popup->size());
    popup->move(popupPosition(global, popup->size(), height(), available));
    popup->show();
}

} // namespace KSUI
