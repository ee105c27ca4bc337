#pragma once

#include <QMap>
#include <QString>

#include <cstddef>

namespace KS {

// One row of named text columns, ordered by name. An absent column differs from
// an empty one. Restricted to the key columns, the same type is a row's key.
using RowValues = QMap<QString, QString>;

// A row search result: the row index (-1 when nothing was found) and its values.
struct FoundRow
{
    int row = -1;
    RowValues values;
};

// Hash of a row's names and texts in name order; equal maps hash equal.
struct RowValuesHash
{
    size_t operator()(const RowValues& values) const;
};

// True when the row has no entry or only empty texts.
bool hasOnlyEmptyTexts(const RowValues& values);

} // namespace KS
