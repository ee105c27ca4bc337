#pragma once

#include "sheet/value/value.h"

#include <QString>
#include <vector>

namespace KS {

class CPivotCacheField;
class CPivotTable;

// The aggregate of a cache field's values over records (indexes into the cache's
// records); a calculated field evaluates its formula over them instead.
CValue pivotAggregate(const CPivotTable& table, CPivotCacheField* field, const std::vector<quint32>& records,
                      quint32 kind);

// The caption of an aggregation ("Sum", "Count" ...); kind 0 reads "Total"
// unless the subtotal was asked for explicitly.
QString pivotFunctionCaption(quint32 kind, bool explicitKind);

// The records common to two ascending lists.
std::vector<quint32> intersectRecords(const std::vector<quint32>& a, const std::vector<quint32>& b);

} // namespace KS
