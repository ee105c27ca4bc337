#include "sheet/chart/chart.h"

namespace KS {

CChart::~CChart() = default;

CChart* CChart::cloneForSheet(CSheet* sheet) const
{
    auto* copy = new CChart(sheet);
    copyPlacementTo(*copy);
    return copy;
}

void CChart::renameSheet(const QString&, const QString&) {}

} // namespace KS
