#pragma once

#include "office/emf/emf_device_context.h"

#include <QPainter>
#include <QSvgGenerator>

#include <memory>

class QIODevice;

namespace KS {

class CEmfOutputLimiter;

// Header fields the output set-up needs.
struct EmfHeaderInfo
{
    QRect bounds;                   // inclusive device rectangle (left, top)-(right, bottom)
    qint32 frame[4] = {0, 0, 0, 0}; // left, top, right, bottom in 0.01 mm
    quint16 handles = 0;
    QSize device;
    QSize millimeters;
    QByteArray description;
};

struct EmfLogPenEx
{
    quint32 penStyle = 0;
    quint32 width = 0;
    quint32 brushStyle = 0;
    QColor color;
    quint32 brushHatch = 0;
    QVector<quint32> styleEntries;
};

struct EmfLogFont
{
    qint32 height = 0;
    qint32 width = 0;
    qint32 escapement = 0;
    qint32 orientation = 0;
    qint32 weight = 0;
    quint8 italic = 0;
    quint8 underline = 0;
    quint8 strikeOut = 0;
    quint8 charSet = 0;
    quint8 pitchAndFamily = 0;
    QString faceName;
};

struct EmfTriVertex
{
    qint32 x = 0;
    qint32 y = 0;
    quint16 red = 0;
    quint16 green = 0;
    quint16 blue = 0;
    quint16 alpha = 0;
};

// A position and size as a record gives them; may be negative or extreme.
struct EmfRect
{
    qint32 x = 0;
    qint32 y = 0;
    qint32 cx = 0;
    qint32 cy = 0;
};

struct EmfGradientRect
{
    quint32 upperLeft = 0;
    quint32 lowerRight = 0;
};

// Output surface of the converter: an SVG generator, its painter and the device
// context. Drawing is charged against a size budget so a hostile metafile cannot
// grow the document without bound; once over it, the surface draws nothing more.
class CEmfSvgGenerator
{
public:
    CEmfSvgGenerator();
    ~CEmfSvgGenerator();
    CEmfSvgGenerator(const CEmfSvgGenerator&) = delete;
    CEmfSvgGenerator& operator=(const CEmfSvgGenerator&) = delete;

    // maxBytes bounds the SVG written into the device.
    void setOutput(QIODevice* device, qint64 maxBytes);
    bool begin(const EmfHeaderInfo& header, bool hasExtentRecord);
    bool end();
    // True once the document grew past its bound.
    bool exhausted() const { return m_exhausted; }

    // Device context and output set-up.
    void setWindowExtEx(qint32 cx, qint32 cy);
    void setWindowOrgEx(qint32 x, qint32 y);
    void setViewportExtEx(qint32 cx, qint32 cy);
    void setViewportOrgEx(qint32 x, qint32 y);
    void scaleViewportExtEx(qint32 xNum, qint32 xDenom, qint32 yNum, qint32 yDenom);
    void setWorldTransform(const QTransform& xform);
    void modifyWorldTransform(const QTransform& xform, quint32 mode);
    void saveDC();
    void restoreDC(qint32 savedDC);
    void setBkMode(quint32 mode);
    void setBkColor(const QColor& color);
    void setTextColor(const QColor& color);
    void setTextAlign(quint32 flags);
    void setPolyFillMode(quint32 mode);
    void setArcDirection(qint32 direction);
    void setMiterLimit(qint32 limit);
    void setBrushOrgEx(qint32 x, qint32 y);
    void setLayout(quint32 layout);
    void setMapMode(quint32) {}
    void setStretchBltMode(quint32) {}
    void setICMMode(quint32) {}
    void setTextJustification(qint32, qint32) {}
    void setROP2(quint32) {}

    // Graphics objects.
    void createPen(quint32 ih, quint32 penStyle, const QPoint& width, const QColor& color);
    void extCreatePen(quint32 ih, const EmfLogPenEx& pen);
    void createBrushIndirect(quint32 ih, quint32 brushStyle, const QColor& color, quint32 hatch);
    void createDIBPatternBrushPt(quint32 ih, quint32 usage, const QImage& pattern);
    void createMonoBrush(quint32 ih, quint32 usage, const QImage& pattern);
    void extCreateFontIndirectW(quint32 ih, const EmfLogFont& logFont);
    void createPalette(quint32 ih, const QVector<QRgb>& entries);
    void selectObject(quint32 ih);
    void selectPalette(quint32 ih);
    void realizePalette() {}
    void deleteObject(quint32 ih);

    // Lines, shapes, paths and fills.
    void setPixelV(const QPoint& p, const QColor& color);
    void moveToEx(const QPoint& p);
    void lineTo(const QPoint& p);
    void polyline(const QVector<QPoint>& points);
    void polylineTo(const QVector<QPoint>& points);
    void polyPolyline(const QVector<QPoint>& points, const QVector<quint32>& counts);
    void polygon(const QVector<QPoint>& points);
    void polyPolygon(const QVector<QPoint>& points, const QVector<quint32>& counts);
    void polyBezier(const QVector<QPoint>& points);
    void polyBezierTo(const QVector<QPoint>& points);
    void rectangle(const QRect& box);
    void roundRect(const QRect& box, const QSize& corner);
    void ellipse(const QRect& box);
    void arc(const QRect& box, const QPoint& start, const QPoint& end);
    void chord(const QRect& box, const QPoint& start, const QPoint& end);
    void pie(const QRect& box, const QPoint& start, const QPoint& end);
    void arcTo(const QRect& box, const QPoint& start, const QPoint& end);
    void beginPath();
    void endPath();
    void closeFigure();
    void abortPath();
    void fillPath();
    void strokeAndFillPath();
    void strokePath();
    void selectClipPath(quint32) {}
    void extSelectClipRgn(quint32) {}
    void intersectClipRect(const QRect&) {}
    void excludeClipRect(const QRect&) {}
    void offsetClipRgn(const QPoint&) {}
    void setMetaRgn() {}
    void gradientFill(const QVector<EmfTriVertex>& vertices, quint32 mode,
                      const QVector<EmfGradientRect>& rects);
    void emfPlusClear(const QColor& color);

    // Text and bitmaps.
    void extTextOut(const QPoint& reference, const QString& text, float exScale, float eyScale);
    void bitBlt(const EmfRect& dest, quint32 rop, const QTransform& xformSrc, quint32 usage,
                const QByteArray& dib);
    void stretchBlt(const EmfRect& dest, const EmfRect& src, const QTransform& xformSrc,
                    const QByteArray& dib);
    void stretchDIBits(const EmfRect& dest, const EmfRect& src, quint32 usage, QImage image);
    void alphaBlend(const EmfRect& dest, const EmfRect& src, quint8 constantAlpha, quint8 alphaFormat,
                    quint32 usage, const QByteArray& dib);
    void setDIBitsToDevice(const QPoint& dest, const EmfRect& src, quint32 usage, quint32 startScan,
                           quint32 scans, QImage image);

    // Charset of the selected font, for decoding 8-bit text.
    quint8 fontCharset() const { return dc.state.fontCharset; }

    // Members in the order the surface is torn down backwards: the painter is
    // ended first, then dc, painter and generator go.
    std::unique_ptr<CEmfOutputLimiter> limiter;
    QSvgGenerator generator;
    QPainter painter;
    QIODevice* output = nullptr;
    CEmfDeviceContext dc;

private:
    bool charge(qint64 bytes);
    bool slotIndexOk(quint32 ih) const;
    void applyPen();
    void applyBrush();
    void noBrush();
    void noPen();
    Qt::FillRule fillRule() const;
    void applyViewport();
    void applyWindow();
    void recomputeScale();
    QImage usePalette(QImage image, quint32 usage) const;
    void drawStretched(const EmfRect& dest, const EmfRect& src, const QImage& image);
    void drawImageInto(const QRectF& target, const QImage& image, const QRectF& source);
    void drawThroughTransform(const QImage& image, const QTransform& linear, const QRectF& source,
                              const QRectF& target);
    QBrush brushFrom(quint32 style, const QColor& color, quint32 hatch) const;
    void patternBrush(quint32 ih, quint32 usage, const QImage& pattern);

    qint64 m_cost = 0;
    qint64 m_maxBytes = 0;
    bool m_exhausted = false;
};

} // namespace KS
