#pragma once

#include <QHash>
#include <QRect>

class QColor;
class QPainter;
class QSvgRenderer;

namespace KS {

struct CellRenderStyle;
struct DataBarGeometry;

// Icon pictures by (icon-set type + 256 x position); the renderers are owned.
using ConditionalIconRendererMap = QHash<quint16, QSvgRenderer*>;

// Built once on first use; released when the application is about to quit.
const ConditionalIconRendererMap& conditionalIconRenderers();
// The resource of an icon picture, empty for a position beyond the set's.
QString conditionalIconResource(int iconSet, int position);

// The icon's rectangle in the cell (empty without an icon); the icon's room is
// added to the text indent.
QRect conditionalIconRect(const CellRenderStyle& style, const QRect& cell, int& textIndent, int fontHeight,
                          int zoom);
void drawConditionalIcon(const ConditionalIconRendererMap& renderers, QPainter& painter,
                         const CellRenderStyle& style, const QRect& icon, const QRect& clip);
void paintDataBar(QPainter& painter, const QRect& cell, const DataBarGeometry& bar);
void fillDataBar(QPainter& painter, const QRect& bar, const QColor& first, const QColor& second,
                 const DataBarGeometry& geometry);

} // namespace KS
