#include "sheet/chart/chart.h"

#include "core/number/units.h"
#include "sheet/chart/chart_package_writer.h"
#include "sheet/value/formula_error.h"
#include "sheet/value/value.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace KS {

namespace {
// Larger charts are painted directly: the cache would cost more than it saves.
constexpr qint64 kMaxPixmapPixels = 16 * 1024 * 1024;
} // namespace

IChartPackageWriter::~IChartPackageWriter() = default;

CChart::CChart(CSheet* sheet) : CBaseDrawing(sheet), layoutRect(0, 0, 0, 0), paintContext(this)
{
    layoutRect.setCoords(0, 0, -1, -1);
}

CChart::~CChart() = default;

CWorkbook* CChart::workbook() const
{
    return m_sheet ? m_sheet->workbook() : nullptr;
}

CChart* CChart::clone(CSheet* sheet) const
{
    auto* self = const_cast<CChart*>(this);
    const quint8 saved = state;
    // The source reads as being copied for the time of the copy, whatever happens.
    struct Restore
    {
        CChart* chart;
        quint8 state;
        ~Restore() { chart->state = state; }
    } restore{self, saved};
    self->state = StateCopying;
    auto copy = std::make_unique<CChart>(sheet);
    copy->state = StateCopying;
    copyPlacementTo(*copy);
    copy->dispBlanksAs = dispBlanksAs;
    copy->plotVisOnly = plotVisOnly;
    copy->autoTitleDeleted = autoTitleDeleted;
    copy->style = style;
    copy->shapeProperties = shapeProperties;
    if (title)
        copy->title = title->cloneFor(copy.get());
    copy->state = StateDirty;
    return copy.release();
}

void CChart::renameSheet(const QString& oldName, const QString& newName)
{
    if (oldName.compare(newName, Qt::CaseInsensitive) == 0)
        return;
    if (title)
        title->renameSheet(oldName, newName);
}

void CChart::shiftReferences(CSheet* edited, const CellRange& block, int count)
{
    CBaseDrawing::shiftReferences(edited, block, count);
    if (title)
        title->shiftReferences(edited, block, count);
}

void CChart::beginSaving(IChartPackageWriter* writer)
{
    m_stateBeforeSaving = state;
    xlsxWriter = writer;
    state = writer ? StateSavingXlsx : StateSavingQst;
}

void CChart::endSaving()
{
    xlsxWriter = nullptr;
    state = m_stateBeforeSaving;
}

const SheetNameMap* CChart::sheetNameMap() const
{
    return state == StateSavingXlsx && xlsxWriter ? xlsxWriter->chartSheetNameMap() : nullptr;
}

bool CChart::plotValue(const CValue& value, bool naAsGap, double& number) const
{
    number = 0;
    if (dispBlanksAs != 0 && value.isEmpty())
        return false;
    if (naAsGap && value.isError() && value.errorCode() == ErrorNA)
        return false;
    if (value.isBoolean())
        number = value.boolean() ? 1 : 0;
    else if (value.isNumber())
        number = value.number();
    return true;
}

void CChart::paint(QPainter* painter, const QRect& target)
{
    paint(painter, target, m_sheet ? m_sheet->zoomFactor() : 1.0);
}

void CChart::paint(QPainter* painter, const QRect& rect, double zoomFactor)
{
    if (!painter || state == StateNoChart)
        return;
    if (CWorkbook* book = workbook(); book && book->updateCount() > 0)
        return;
    const int w = rect.right() - rect.left() + 1;
    const int h = rect.bottom() - rect.top() + 1;
    if (w < 2 || h < 2)
        return;
    zoom = zoomFactor;
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const int pw = int(std::floor(w * ratio + 0.5));
    const int ph = int(std::floor(h * ratio + 0.5));
    const bool translucent = shapeProperties.fill && shapeProperties.fill->hasTransparency();
    if (translucent || qint64(pw) * ph > kMaxPixmapPixels) {
        pixmap.reset();
        layoutAndPaint(painter, rect, false);
        return;
    }
    if (!pixmap || pixmap->size() != QSize(pw, ph)) {
        pixmap = std::make_unique<QPixmap>(pw, ph);
        pixmap->setDevicePixelRatio(ratio);
    }
    if (state != StateClean || layoutRect.width() != w || layoutRect.height() != h) {
        pixmap->fill(Qt::transparent);
        QPainter pixmapPainter(pixmap.get());
        layoutAndPaint(&pixmapPainter, QRect(0, 0, w, h), true);
        pixmapPainter.end();
        layoutRect = rect;
        state = StateClean;
    }
    painter->drawPixmap(QRect(rect.left(), rect.top(), w, h), *pixmap);
}

void CChart::layoutAndPaint(QPainter* painter, const QRect& layout, bool intoPixmap)
{
    state = StateDirty;
    layoutRect = layout;
    ++m_layoutCount;
    paintContext.begin(painter);
    paintContext.drawRect(layout, this, shapeProperties.fill.get(), shapeProperties.lineFill.get(),
                          shapeProperties.line.get(), false, intoPixmap);
    paintContext.end();
}

double CChart::textPadding() const
{
    return scaleFrom96DpiF(4 * zoom);
}

QFont CChart::chartFont(const CChartFont* properties) const
{
    if (properties)
        return properties->font(zoom);
    return CChartFont(1000).font(zoom);
}

QSizeF CChart::measureTextBox(const QString& text, const CChartFont* properties, const QSizeF& maximum) const
{
    const QFontMetricsF metrics(chartFont(properties));
    const QRectF bounds =
        metrics.boundingRect(QRectF(QPointF(0, 0), maximum), Qt::AlignCenter | Qt::TextWrapAnywhere, text);
    const double padding = 2 * textPadding();
    return QSizeF(bounds.width() + padding, bounds.height() + padding);
}

QSizeF CChart::measureTextIn(const QString& text, const QSizeF& maximum, const CChartFont* properties,
                             const QTextOption& option)
{
    return measureTextWithFont(text, maximum, chartFont(properties), option);
}

QSizeF CChart::measureTextWithFont(const QString& text, const QSizeF& maximum, const QFont& font,
                                   const QTextOption& option)
{
    return paintContext.measureText(text, QRectF(QPointF(0, 0), maximum), font, option);
}

} // namespace KS
