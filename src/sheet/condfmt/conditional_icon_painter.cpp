/*
 * Places and paints the icons of conditional formats and paints data bars into a cell rectangle.
 * Icon pictures are SVG renderers in one shared map, keyed by set and position, built under a
 * mutex on first use and deleted when the application is about to quit. For an icon,
 * conditionalIconRect reserves room in the text indent and gives the rectangle that
 * drawConditionalIcon then fills from the map. For a bar, paintDataBar turns the percentages of a
 * DataBarGeometry into pixels and leaves the filling to fillDataBar, which reads the same flags.
 */
#include "sheet/condfmt/conditional_icon_painter.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/style/cell_style.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE has to be used outside a namespace, so this helper stands before KS opens.
static void initConditionalIconResources()
{
    Q_INIT_RESOURCE(mfc_icons);
}

namespace KS {

namespace {

// clang-format off
const char* const kPictures[20][5] = {
    {"Dir-FLECH-haut-VERT", "Dir-FLECH-droite-JAUNE", "Dir-FLECH-bas-ROUGE", nullptr, nullptr},
    {"Dir-FLECH-haut-GRIS", "Dir-FLECH-droite-GRIS", "Dir-FLECH-bas-GRIS", nullptr, nullptr},
    {"Ind-DRAPEAU-VERT", "Ind-DRAPEAU-JAUNE", "Ind-DRAPEAU-ROUGE", nullptr, nullptr},
    {"For-CERCLE-VERT", "For-CERCLE-JAUNE", "For-CERCLE-ROUGE", nullptr, nullptr},
    {"For-FEU-VERT", "For-FEU-JAUNE", "For-FEU-ROUGE", nullptr, nullptr},
    {"For-CERCLE-VERT", "For-TRIANGLE-JAUNE", "For-LOSANGE-ROUGE", nullptr, nullptr},
    {"Ind-CERCLE-ok-VERT", "Ind-CERCLE-attention-JAUNE", "Ind-CERCLE-X-ROUGE", nullptr, nullptr},
    {"Ind-SIGNE-ok-VERT", "Ind-SIGNE-attention-JAUNE", "Ind-SIGNE-X-ROUGE", nullptr, nullptr},
    {"Dir-FLECH-haut-VERT", "Dir-FLECH-haut-droite-JAUNE", "Dir-FLECH-bas-droite-JAUNE", "Dir-FLECH-bas-ROUGE", nullptr},
    {"Dir-FLECH-haut-GRIS", "Dir-FLECH-haut-droite-GRIS", "Dir-FLECH-bas-droite-GRIS", "Dir-FLECH-bas-GRIS", nullptr},
    {"For-CERCLE-ROUGE", "For-CERCLE-ROSE", "For-CERCLE-GRIS-Clair", "For-CERCLE-GRIS-Fonce", nullptr},
    {"ConAcc-COLONES-100", "ConAcc-COLONES-075", "ConAcc-COLONES-050", "ConAcc-COLONES-025", nullptr},
    {"For-CERCLE-VERT", "For-CERCLE-JAUNE", "For-CERCLE-ROUGE", "For-CERCLE-GRIS-Fonce", nullptr},
    {"Dir-FLECH-haut-VERT", "Dir-FLECH-haut-droite-JAUNE", "Dir-FLECH-droite-JAUNE", "Dir-FLECH-bas-droite-JAUNE", "Dir-FLECH-bas-ROUGE"},
    {"Dir-FLECH-haut-GRIS", "Dir-FLECH-haut-droite-GRIS", "Dir-FLECH-droite-GRIS", "Dir-FLECH-bas-droite-GRIS", "Dir-FLECH-bas-GRIS"},
    {"ConAcc-COLONES-100", "ConAcc-COLONES-075", "ConAcc-COLONES-050", "ConAcc-COLONES-025", "ConAcc-COLONES-000"},
    {"ConAcc-CERCLE-100", "ConAcc-CERCLE-075", "ConAcc-CERCLE-050", "ConAcc-CERCLE-025", "ConAcc-CERCLE-000"},
    {"ConAcc-ETOILE-01-pleine", "ConAcc-ETOILE-02-moitie", "ConAcc-ETOILE-03-vide", nullptr, nullptr},
    {"Dir-TRIANGLE-haut-VERT", "Dir-BARRE-interdit-JAUNE", "Dir-triangle-bas-ROUGE", nullptr, nullptr},
    {"ConAcc-CUBE-100", "ConAcc-CUBE-075", "ConAcc-CUBE-050", "ConAcc-CUBE-025", "ConAcc-CUBE-000"},
};
// clang-format on

struct RendererStore
{
    // Guards both map and released; take it before touching either.
    QMutex mutex;
    ConditionalIconRendererMap* map = nullptr;
    // Stays true once set, so a late caller gets the empty map instead of a new set of renderers.
    bool released = false;
};

RendererStore& store()
{
    static RendererStore instance;
    return instance;
}

// Runs on aboutToQuit, while the application object still exists. The map reference handed out by
// conditionalIconRenderers is dead afterwards, so callers must not keep it across the quit.
void releaseRenderers()
{
    RendererStore& s = store();
    QMutexLocker lock(&s.mutex);
    if (s.map) {
        qDeleteAll(*s.map);
        delete s.map;
        s.map = nullptr;
    }
    s.released = true;
}

} // namespace

// Set 3 at position 1 gives ":/mfcsvg/For-CERCLE-JAUNE". Position 3 of that set holds nullptr and
// gives an empty string, as does an index outside the 20 x 5 table.
QString conditionalIconResource(int iconSet, int position)
{
    if (iconSet < 0 || iconSet >= 20 || position < 0 || position >= 5 || !kPictures[iconSet][position])
        return QString();
    return QStringLiteral(":/mfcsvg/") + QLatin1String(kPictures[iconSet][position]);
}

const ConditionalIconRendererMap& conditionalIconRenderers()
{
    static const ConditionalIconRendererMap empty;
    RendererStore& s = store();
    // The lock is held through the whole build, so two threads asking at once still get one map.
    QMutexLocker lock(&s.mutex);
    if (s.map)
        return *s.map;
    // Renderers outlive no application: none are built once it is quitting.
    if (s.released || !QCoreApplication::instance())
        return empty;
    // The resources must be registered before the first QSvgRenderer opens its path.
    initConditionalIconResources();
    auto* map = new ConditionalIconRendererMap;
    for (int set = 0; set < 20; ++set) {
        for (int position = 0; position < 5; ++position) {
            const QString path = conditionalIconResource(set, position);
            // Set 3 at position 1 gets the key 3 + 256 = 259; drawConditionalIcon has to build its
            // key the same way.
            if (!path.isEmpty())
                map->insert(quint16(set + 256 * position), new QSvgRenderer(path));
        }
    }
    s.map = map;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, releaseRenderers);
    return *s.map;
}

QRect conditionalIconRect(const CellRenderStyle& style, const QRect& cell, int& textIndent, int fontHeight,
                          int zoom)
{
    if (!(style.flags & CellRenderStyle::HasIcon))
        return QRect(QPoint(0, 0), QPoint(-1, -1));
    const int margin = zoom == 100 ? 2 : qMax(1, zoom * 2 / 100);
    // A font height of 15 at zoom 100 gives (15 + 2) * 0.7071 = 12.02, so a side of 12.
    const int side = roundToInt((fontHeight + margin) * 0.7071067811865476);
    int gap = scaleFrom96Dpi(2);
    // The division is in integers: a gap of 2 at zoom 30 comes to 0 and is raised to 1.
    if (zoom != 100)
        gap = qMax(1, zoom * gap / 100);
    textIndent += side + gap;
    // A cell without a style counts as vertical 2 and horizontal 0, which puts the icon at the
    // bottom left.
    const int vertical = style.style ? style.style->verticalAlignment : 2;
    const int horizontal = style.style ? style.style->horizontalAlignment : 0;
    int top = 0, bottom = 0;
    if (vertical == 1) {
        // Centred, but never above the cell: a cell from 0 to 19 with side 12 gives top 4, while
        // an icon taller than the cell starts at its top and runs out below.
        top = qMax(cell.top(), cell.top() + (cell.bottom() - cell.top() - side + 1) / 2);
        bottom = top + side;
    } else if (vertical == 2) {
        bottom = cell.bottom() - gap;
        top = bottom - side;
    } else {
        top = cell.top() + gap;
        bottom = cell.top() + gap + side;
    }
    int left = cell.left() + gap + 1;
    int right = cell.left() + gap + side + 1;
    // Alignment moves the icon only when the value is hidden. Otherwise the icon stays at the
    // left, where the indent made room for it.
    if (style.flags & CellRenderStyle::HideValue) {
        if (horizontal == 3) {
            left = cell.right() - gap - side - 1;
            right = cell.right() - gap;
        } else if (horizontal == 2) {
            left = cell.left() + (cell.right() - side - cell.left()) / 2;
            right = left + side + 1;
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void drawConditionalIcon(const ConditionalIconRendererMap& renderers, QPainter& painter,
                         const CellRenderStyle& style, const QRect& icon, const QRect& clip)
{
    if (!(style.flags & CellRenderStyle::HasIcon) || icon.isEmpty() || style.iconIndex < 0)
        return;
    // A key without a picture draws nothing, as happens with the empty map during the quit.
    QSvgRenderer* renderer = renderers.value(quint16(style.iconSet + 256 * style.iconIndex), nullptr);
    if (!renderer)
        return;
    painter.save();
    // ReplaceClip drops the caller's clip for this drawing; the surrounding save and restore bring
    // it back.
    painter.setClipRect(clip, Qt::ReplaceClip);
    renderer->render(&painter, QRectF(icon.left(), icon.top(), icon.width(), icon.height()));
    painter.restore();
}

void fillDataBar(QPainter& painter, const QRect& bar, const QColor& first, const QColor& second,
                 const DataBarGeometry& geometry)
{
    // QRect edges are inclusive, hence the + 1. A bar under two pixels, or one whose edges have
    // crossed, draws nothing, not even its border.
    const int w = bar.right() - bar.left() + 1;
    if (w < 2)
        return;
    if (!(geometry.flags & DataBarGeometry::Gradient)) {
        painter.fillRect(bar, first);
    } else if (!(geometry.flags & DataBarGeometry::RightToLeft)) {
        // The gradient ends a tenth of the width past the bar, so the far edge gets only about 91%
        // (1 / 1.1) of the way to the second colour.
        QLinearGradient gradient(QPointF(bar.left(), bar.top()), QPointF(bar.left() + 1.1 * w, bar.top()));
        gradient.setColorAt(0, first);
        gradient.setColorAt(1, second);
        painter.fillRect(bar, gradient);
    } else {
        // The mirror image: the first colour sits at the right edge and the overshoot lies to the
        // left.
        QLinearGradient gradient(QPointF(bar.left() - 0.1 * w, bar.top()), QPointF(bar.right(), bar.top()));
        gradient.setColorAt(0, second);
        gradient.setColorAt(1, first);
        painter.fillRect(bar, gradient);
    }
    if (geometry.flags & DataBarGeometry::Border) {
        painter.setPen(QPen(QColor::fromRgba(geometry.borderColor)));
        painter.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's size, so the
        // corner is pulled in to keep the border on the bar's own edge pixels.
        painter.drawRect(QRect(QPoint(bar.left(), bar.top()), QPoint(bar.right() - 1, bar.bottom() - 1)));
    }
}

void paintDataBar(QPainter& painter, const QRect& cell, const DataBarGeometry& bar)
{
    const int left = cell.left() + 2, top = cell.top() + 2;
    const int right = cell.right() - 3, bottom = cell.bottom() - 2;
    // A cell from 0 to 104 gives left 2, right 101 and width 100, so there one percent is one
    // pixel.
    const int width = cell.right() - cell.left() - 4;
    QColor first = QColor::fromRgba(bar.fillColor);
    QColor second = Qt::white;
    const int end = roundToInt(bar.barEnd * width / 100);
    const bool rightToLeft = bar.flags & DataBarGeometry::RightToLeft;
    auto span = [&](int from, int to) { return QRect(QPoint(from, top), QPoint(to, bottom)); };
    // Without an axis the bar grows from its starting edge and the sign of the value plays no
    // part.
    if (!(bar.flags & DataBarGeometry::Axis)) {
        fillDataBar(painter, rightToLeft ? span(right - end, right) : span(left, left + end), first, second,
                    bar);
        return;
    }
    const int axis = roundToInt(width * bar.axisPosition / 100);
    QRect box;
    // With width 100, left 2, axis 40 and bar end 60 the box runs from 43 to 62 and the axis
    // stands at 42. When the end equals the axis the box is empty and only the axis line appears.
    if (bar.flags & DataBarGeometry::NonNegative) {
        box = rightToLeft ? span(right - end, right - axis - 1) : span(left + axis + 1, left + end);
    } else {
        box = rightToLeft ? span(right - axis + 1, right - end) : span(left + end, left + axis - 1);
        // Keeps the full colour beside the axis and the white at the tip, as on the positive side.
        // A solid bar uses only the first colour, so swapping there would paint it white.
        if (bar.flags & DataBarGeometry::Gradient)
            std::swap(first, second);
    }
    fillDataBar(painter, box, first, second, bar);
    // Drawn after the bar, and over more of the cell's height, so the line shows above and below
    // it.
    QPen pen(QColor::fromRgba(bar.axisColor));
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    const int x = rightToLeft ? right - axis : left + axis;
    painter.drawLine(x, cell.top() + 1, x, cell.bottom());
}

} // namespace KS
