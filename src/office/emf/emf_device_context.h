#pragma once

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTransform>
#include <QVariant>
#include <QVector>

#include <vector>

namespace KS {

// Graphics state that EMR_SAVEDC copies and EMR_RESTOREDC brings back.
struct EmfDcState
{
    QSize viewportExtent{-1, -1};
    QPoint viewportOrigin{0, 0};
    QSize windowExtent{-1, -1};
    QPoint windowOrigin{0, 0};
    quint32 textAlign = 0;
    qint32 arcDirection = 0; // 2: clockwise
    QColor backgroundColor;
    QPoint currentPosition{0, 0};
    qint32 miterLimit = 2;
    QPainterPath path;
    bool pathOpen = false;
    qint32 windingFill = 0; // 1: Qt::WindingFill, 0: Qt::OddEvenFill
    QColor textColor;
    QTransform worldTransform;
    bool windowExtentSet = false;
    bool viewportExtentSet = false;
    double scaleX = 1.0;
    double scaleY = 1.0;
    qint32 fontEscapement = 0; // tenths of a degree
    QVector<QRgb> palette;
    quint8 fontCharset = 0; // LogFont CharSet of the selected font, for 8-bit text
};

// The playback device context: object table, selected pen and brush, state stack.
class CEmfDeviceContext
{
public:
    std::vector<QVariant> objects;
    std::vector<int> objectTags;
    // CharSet of the font held in each slot (fonts only).
    std::vector<quint8> objectCharsets;
    QBrush brush;
    QPen pen;
    QRect frameRect;
    EmfDcState state;
    QVector<EmfDcState> savedStates;
};

} // namespace KS
