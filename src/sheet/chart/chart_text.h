#pragma once

#include "sheet/chart/chart_data_reference.h"
#include "sheet/chart/chart_layout.h"
#include "sheet/chart/shape_properties.h"
#include "sheet/style/drawing_color.h"

#include <QFont>
#include <QString>
#include <memory>

namespace KS {

class CChart;

// Text properties of a chart text ("txPr", "defRPr", "rPr"). Immutable once
// read; shared by pointer.
class CChartFont
{
public:
    enum Flag : quint8
    {
        RotationGiven = 0x01,
        Bold = 0x02,
        Italic = 0x04,
        Underline = 0x08,
        StrikeThrough = 0x10,
    };

    explicit CChartFont(int defaultSize = 1000);
    void reset();
    bool readTextProperties(const CSAXElement& element, CWorkbook* workbook);
    // False when the element carried nothing to read.
    bool readRunProperties(const CSAXElement& element, CWorkbook* workbook);
    void writeTextProperties(CXmlWriter& writer) const;
    void writeRunProperties(CXmlWriter& writer) const;
    QFont font(double zoom) const;
    bool hasFlag(Flag flag) const { return flags & flag; }

    CDrawingColor color;
    QString typeface;
    qint32 defaultSize;
    qint32 size;         // hundredths of a point
    qint32 rotation = 0; // 1/60000 degree
    qint8 charset = 0;
    qint8 pitchFamily = 0;
    quint8 flags = 0;
};

using ChartFontPtr = std::shared_ptr<CChartFont>;

// Whether the element has a "bodyPr" with attributes or children, or a
// "p"/"pPr"/"defRPr" chain.
bool hasTextPropertiesContent(const CSAXElement& element);

// "rich": paragraphs joined with "\n" and the font of the first run.
class CRichText
{
public:
    void readXml(const CSAXElement& rich, CWorkbook* workbook, int defaultSize);
    void writeXml(CXmlWriter& writer, bool questionnaire) const;

    QString text;
    ChartFontPtr font;
};

// The text of a title or data label: rich text or a cell reference, its font,
// shape properties and manual layout.
class CChartText : public CObjectWithOptionalShapeProperties
{
public:
    CChartText(CChart* chart, int defaultFontSize);
    ~CChartText() override;

    void clear();
    void copyFrom(const CChartText& other);
    // The owner's element (a "title" for example); children it does not know are left alone.
    void readXml(const CSAXElement& element);
    // The parts in schema order, with "overlay" after the layout when asked for.
    void writeXml(CXmlWriter& writer, bool withOverlay = false, bool overlay = false) const;
    void writeText(CXmlWriter& writer) const;
    void writeLayout(CXmlWriter& writer) const;
    void writeBox(CXmlWriter& writer) const;
    void writeFont(CXmlWriter& writer) const;
    bool hasText() const { return rich || textFromReference; }
    ChartFontPtr effectiveFont() const;
    // The colour comes back invalid unless a number or conditional format gives one.
    QString displayText(QColor& colour) const;
    void renameSheet(const QString& oldName, const QString& newName);
    void shiftReferences(const CSheet* sheet, const CellRange& area, int count);

    CChart* chart;
    std::unique_ptr<CRichText> rich;
    ChartDataReference textReference;
    std::unique_ptr<ChartManualLayout> manualLayout;
    ChartFontPtr font;
    qint32 defaultFontSize;
    bool textFromReference = false;
};

} // namespace KS
