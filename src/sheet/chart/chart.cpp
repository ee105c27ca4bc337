#include "sheet/chart/chart.h"

namespace KS {

CChart::~CChart() = default;

CChart* CChart::cloneForSheet(CSheet* sheet) const
{
    return new CChart(sheet);
}

void CChart::renameSheet(const QString&, const QString&) {}

} // namespace KS
