#pragma once

#include <QRect>
#include <memory>

namespace KS {

class CSAXElement;
class CXmlWriter;

// "layout"/"manualLayout": placement by fractions of a reference rectangle.
struct ChartManualLayout
{
    double x = 0;
    quint8 xMode = 0; // 1 edge, 0 factor
    bool hasX = false;
    bool hasXMode = false;
    double y = 0;
    quint8 yMode = 0;
    bool hasY = false;
    bool hasYMode = false;
    double w = 0;
    quint8 wMode = 0; // edge: w is the right edge
    bool hasW = false;
    bool hasWMode = false;
    double h = 0;
    quint8 hMode = 0;
    bool hasH = false;
    bool hasHMode = false;
    bool innerTarget = false;

    void readXml(const CSAXElement& manualLayout);
    // "layout" holding "manualLayout".
    void writeXml(CXmlWriter& writer) const;
    void reset();
    std::unique_ptr<ChartManualLayout> clone() const;
    QRect place(const QRect& reference) const;
    QRect placeRelative(const QRect& reference, const QRect& defaultRect) const;
    // i: 0 x, 1 y, 2 w, 3 h.
    void setValue(int i, double value);
    void setMode(int i, quint8 mode);
    QRect scaledSize(const QRect& reference) const;
};

// "scaling" of an axis.
struct ChartAxisScaling
{
    double minimum = 0;
    double maximum = 0;
    bool maxMin = false;
    bool hasMinimum = false;
    bool hasMaximum = false;

    // Raises EChartUnsupportedException for a logarithmic scale.
    void readXml(const CSAXElement& scaling);
    // A percent axis holds its bounds multiplied by 100.
    void writeXml(CXmlWriter& writer, bool percent) const;
    void reset() { *this = ChartAxisScaling(); }
};

} // namespace KS
