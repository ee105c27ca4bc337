#pragma once

#include "sheet/style/cell_style.h"
#include "sheet/style/style_table.h"

#include <QBrush>
#include <QHash>

namespace KS {

// The workbook's style records and paint brushes: interned cell styles, styles
// derived for conditional formats and pivot styles, and brushes kept so that
// painting a cell never rebuilds an image.
class CStyleCache
{
public:
    struct PatternKey
    {
        QColor first;
        QColor second;
        int pattern;
        bool operator==(const PatternKey& other) const
        {
            return first == other.first && second == other.second && pattern == other.pattern;
        }
    };
    struct BorderKey
    {
        QColor colour;
        quint8 lineStyle;
        quint8 horizontal;
        bool operator==(const BorderKey& other) const
        {
            return colour == other.colour && lineStyle == other.lineStyle && horizontal == other.horizontal;
        }
    };

    CStyleCache();
    CStyleCache(const CStyleCache&) = delete;
    CStyleCache& operator=(const CStyleCache&) = delete;

    // Deletes every interned and derived record and every brush.
    void clear();

    QBrush patternBrush(int pattern, const QColor& first, const QColor& second);
    QBrush borderBrush(int lineStyle, const QColor& colour, bool horizontal);

    CStyleTable cellStyles;
    CStyleTable derivedStyles;
    QHash<PatternKey, QBrush> patternBrushes;
    QHash<BorderKey, QBrush> borderBrushes;
    CellStyle defaultStyle;
};

uint qHash(const CStyleCache::PatternKey& key, uint seed);
uint qHash(const CStyleCache::BorderKey& key, uint seed);

} // namespace KS
