#pragma once

#include "sheet/style/drawing_color.h"

#include <QBrush>
#include <QImage>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

namespace KS {

class CChart;
class CSAXElement;
class CWorkbook;
class CXmlWriter;

// Flip of gradient and picture fills ("flip").
enum FillFlip : quint8
{
    FlipNone = 0,
    FlipX = 1,
    FlipY = 2,
    FlipXY = 3,
};

// An inset rectangle of a fill: left, top, right and bottom hold "l", "t", "r" and
// "b" in thousandths of a percent. The null QRect means unset.
QRect readInsetRect(const CSAXElement& element);
void writeInsetRect(CXmlWriter& writer, const QString& name, const QRect& inset);
bool isInsetRectSet(const QRect& inset);

// The fill of a DrawingML area or line. Immutable once read; shared by pointer.
class CShapeFillStyle
{
public:
    virtual ~CShapeFillStyle();
    // `other` is of the same kind.
    virtual void copyFrom(const CShapeFillStyle& other) = 0;
    virtual std::shared_ptr<CShapeFillStyle> clone() const = 0;
    virtual void readXml(const CSAXElement& element, CWorkbook* workbook) = 0;
    virtual void writeXml(CXmlWriter& writer, const CChart* chart) const = 0;
    virtual bool isNoFill() const { return false; }
    virtual bool isPlaceholder() const { return false; }
    virtual bool hasTransparency() const = 0;
    // The brush of the inclusive device rectangle at the zoom; only a stretched
    // picture fill narrows the rectangle.
    virtual QBrush brush(QRect& rect, double zoom) const = 0;
};

using ShapeFillPtr = std::shared_ptr<CShapeFillStyle>;

// The fill named by the element's local name; null for any other element.
ShapeFillPtr readShapeFill(const CSAXElement& element, CWorkbook* workbook);

class CNoFill : public CShapeFillStyle
{
public:
    void copyFrom(const CShapeFillStyle&) override {}
    ShapeFillPtr clone() const override;
    void readXml(const CSAXElement&, CWorkbook*) override {}
    void writeXml(CXmlWriter& writer, const CChart* chart) const override;
    bool isNoFill() const override { return true; }
    bool hasTransparency() const override { return true; }
    QBrush brush(QRect& rect, double zoom) const override;
};

class CSolidFill : public CShapeFillStyle
{
public:
    CSolidFill() = default;
    // Opaque: the colour's own alpha is dropped.
    explicit CSolidFill(const QColor& colour);
    void copyFrom(const CShapeFillStyle& other) override;
    ShapeFillPtr clone() const override;
    void readXml(const CSAXElement& element, CWorkbook* workbook) override;
    void writeXml(CXmlWriter& writer, const CChart* chart) const override;
    bool hasTransparency() const override;
    QBrush brush(QRect& rect, double zoom) const override;

    CDrawingColor color;
};

struct CGradientStop
{
    CDrawingColor color;
    qint32 position = 0; // thousandths of a percent
};

class CGradientFill : public CShapeFillStyle
{
public:
    enum Shading : quint8
    {
        ShadingNone = 0,
        ShadingLinear = 1,
        ShadingPath = 2,
    };
    enum PathShape : quint8
    {
        PathCircle = 0,
        PathRect = 1,
        PathShapeKind = 2,
    };

    void copyFrom(const CShapeFillStyle& other) override;
    ShapeFillPtr clone() const override;
    void readXml(const CSAXElement& element, CWorkbook* workbook) override;
    void writeXml(CXmlWriter& writer, const CChart* chart) const override;
    bool hasTransparency() const override;
    QBrush brush(QRect& rect, double zoom) const override;

    std::vector<CGradientStop> stops;
    quint8 shading = ShadingNone;
    bool scaled = false;
    qint32 angle = 0; // 1/60000 degree, clockwise
    quint8 pathShape = PathCircle;
    QRect fillToRect;
    QRect tileRect;
    quint8 flip = FlipNone;
};

class CPatternFill : public CShapeFillStyle
{
public:
    void copyFrom(const CShapeFillStyle& other) override;
    ShapeFillPtr clone() const override;
    void readXml(const CSAXElement& element, CWorkbook* workbook) override;
    void writeXml(CXmlWriter& writer, const CChart* chart) const override;
    bool hasTransparency() const override { return false; }
    QBrush brush(QRect& rect, double zoom) const override;

    CDrawingColor foreground;
    CDrawingColor background;
    quint8 preset = 0;

    static constexpr int presetCount = 54;
    // Index of a "prst" name, -1 when it is not in the table.
    static int presetIndex(const QString& name);
    static QString presetName(int index);
    // Eight rows, top first; the high bit is the leftmost pixel.
    static const quint8* presetBits(int index);
};

class CBlipFill : public CShapeFillStyle
{
public:
    void copyFrom(const CShapeFillStyle& other) override;
    ShapeFillPtr clone() const override;
    void readXml(const CSAXElement& element, CWorkbook* workbook) override;
    void writeXml(CXmlWriter& writer, const CChart* chart) const override;
    bool hasTransparency() const override { return false; }
    QBrush brush(QRect& rect, double zoom) const override;

    // Device pixels of a picture marker at the zoom.
    int pictureWidth(double zoom) const;
    int pictureHeight(double zoom) const;

    QImage image;
    qint32 tileScaleX = 0;
    qint32 tileScaleY = 0;
    qint32 tileOffsetX = 0;
    qint32 tileOffsetY = 0;
    QString format;
    quint8 flip = FlipNone;
    qint32 imageDpiX = 1;
    qint32 imageDpiY = 1;
    qint32 alphaAmount = 0; // thousandths of a percent, 0: unchanged
    QRect fillRect;
    bool stretch = false;
};

} // namespace KS
