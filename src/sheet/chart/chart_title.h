#pragma once

#include "sheet/chart/chart_text.h"

#include <QColor>
#include <QRect>

namespace KS {

class CTextShape;

// The "title" of a chart: a chart text of 18 points and its overlay flag.
class ChartTitle : public CChartText
{
public:
    explicit ChartTitle(CChart* chart) : CChartText(chart, 1800) {}

    // The text's elements and "overlay" (its "val" true when missing).
    void readTitle(const CSAXElement& element);
    void writeTitle(CXmlWriter& writer) const;
    std::unique_ptr<ChartTitle> cloneFor(CChart* chart) const;

    // Its own text, else the only chart type's first series name, else the default title.
    QString titleText(QColor& colour) const;
    // Centred at the top of the chart, or where the manual layout puts it.
    QRect titleRect(bool useManualLayout) const;
    std::unique_ptr<CTextShape> makeTitleShape() const;

    bool overlay = false;
};

} // namespace KS
