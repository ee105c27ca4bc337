#pragma once

// Converts EMF bytes and renders the SVG the way a picture does, for pixel probes.

#include "office/emf/emf_converter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace emftest {

struct Converted
{
    bool ok = false;
    QByteArray svg;
};

inline Converted convert(const QByteArray& emf)
{
    Converted c;
    QByteArray out;
    {
        QBuffer buffer(&out);
        KS::CEmfConverter converter;
        c.ok = converter.convert(emf, &buffer);
    }
    c.svg = out;
    return c;
}

// Renders the SVG onto white at the given size.
inline QImage render(const QByteArray& svg, QSize size = QSize(100, 100))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QImage();
    QPainter p(&image);
    renderer.render(&p);
    p.end();
    return image;
}

// Close enough for antialiased edges and colour rounding.
inline bool near(QRgb a, QColor b, int tolerance = 40)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance &&
           qAbs(qBlue(a) - b.blue()) <= tolerance;
}

inline QString describe(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// Attributes of the last group the generator opened: the state of the last drawing.
inline QString lastGroup(const QByteArray& svg)
{
    const int at = svg.lastIndexOf("<g ");
    if (at < 0)
        return QString();
    return QString::fromUtf8(svg.mid(at, svg.indexOf('>', at) - at));
}

} // namespace emftest

#define EMF_PROBE(image, x, y, colour)                                                                       \
    QVERIFY2(emftest::near((image).pixel((x), (y)), (colour)),                                               \
             qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")                                  \
                            .arg(x)                                                                          \
                            .arg(y)                                                                          \
                            .arg(emftest::describe((image).pixel((x), (y))))                                 \
                            .arg(QColor(colour).name())))
