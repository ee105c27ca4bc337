#pragma once

#include "sheet/chart/chart_text.h"

namespace KS {

// The "title" of a chart: a chart text of 18 points and its overlay flag.
class ChartTitle : public CChartText
{
public:
    explicit ChartTitle(CChart* chart) : CChartText(chart, 1800) {}

    // The text's elements and "overlay" (its "val" true when missing).
    void readTitle(const CSAXElement& element);
    void writeTitle(CXmlWriter& writer) const;
    std::unique_ptr<ChartTitle> cloneFor(CChart* chart) const;

    bool overlay = false;
};

} // namespace KS
