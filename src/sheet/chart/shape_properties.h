#pragma once

#include "sheet/chart/shape_fill.h"

#include <QPen>
#include <memory>

namespace KS {

// Supplies the width (points) and cap (1 square, 2 round, 3 flat) of a line
// style that leaves them unset.
class IDefaultBorderStyleProvider
{
public:
    virtual ~IDefaultBorderStyleProvider();
    virtual double defaultBorderWidth() const = 0;
    virtual int defaultBorderStyle() const = 0;
};

// "headEnd" or "tailEnd" of a line.
struct LineEnd
{
    quint8 type = 0;   // none, arrow, diamond, oval, stealth, triangle
    quint8 length = 1; // lg, med, sm
    quint8 width = 1;  // lg, med, sm
};

// The "ln" of shape properties, without its fill.
class CShapeLineStyle
{
public:
    void readXml(const CSAXElement& element, CWorkbook* workbook);
    void writeAttributesAndChildren(CXmlWriter& writer, const CShapeFillStyle* lineFill,
                                    const CChart* chart) const;

    LineEnd headEnd;
    LineEnd tailEnd;
    qint32 width = 0;      // EMU; 0: the provider's default
    qint32 miterLimit = 0; // thousandths of a percent
    quint8 compound = 1;   // dbl, sng, thickThin, thinThick, tri
    quint8 cap = 0;        // unset, sq, rnd, flat
    quint8 join = 0;       // unset, miter, round, bevel
    quint8 dash = 0;       // solid, dot, dash, lgDash ... sysDashDotDot
    quint8 alignment = 0;  // ctr, in
    CSolidFill fill;       // the colour of the line; never written
};

using ShapeLinePtr = std::shared_ptr<CShapeLineStyle>;

// The pen of the line style at the zoom; its colour is the embedded fill's.
QPen linePen(const CShapeLineStyle& line, const IDefaultBorderStyleProvider* provider, double zoom);
void applyCapStyle(const CShapeLineStyle& line, QPen& pen, const IDefaultBorderStyleProvider* provider);

// The content of one "spPr". Parts supplied as defaults are never written.
class CShapeProperties
{
public:
    void readXml(const CSAXElement& element, CWorkbook* workbook);
    void writeXml(CXmlWriter& writer, const CChart* chart) const;
    // Supplies the missing parts, flagged as defaults; an invalid colour gives no fill.
    void ensureDefaults(const QColor& fillColour, const QColor& lineColour, double widthPoints);
    void clear();
    std::unique_ptr<CShapeProperties> clone() const;
    bool isEmpty() const { return !fill && !lineFill && !line; }

    ShapeFillPtr fill;
    ShapeFillPtr lineFill;
    ShapeLinePtr line;
    bool fillIsDefault = false;
    bool lineFillIsDefault = false;
    bool lineIsDefault = false;
};

// Base of chart parts that may carry an "spPr".
class CObjectWithOptionalShapeProperties
{
public:
    virtual ~CObjectWithOptionalShapeProperties();

    ShapeFillPtr fillStyle() const { return shapeProperties ? shapeProperties->fill : nullptr; }
    ShapeFillPtr lineFillStyle() const { return shapeProperties ? shapeProperties->lineFill : nullptr; }
    ShapeLinePtr lineStyle() const { return shapeProperties ? shapeProperties->line : nullptr; }

    std::unique_ptr<CShapeProperties> shapeProperties;
};

} // namespace KS
