#pragma once

#include "sheet/calc/functions/function_helpers.h"

namespace KS {

KS_TABLE_FUNCTION(CFuncDATE)
KS_TABLE_FUNCTION(CFuncDATEVALUE)
KS_TABLE_FUNCTION(CFuncDAY)
KS_TABLE_FUNCTION(CFuncDAYS360)
KS_TABLE_FUNCTION(CFuncEDATE)
KS_TABLE_FUNCTION(CFuncEOMONTH)
KS_TABLE_FUNCTION(CFuncHOUR)
KS_TABLE_FUNCTION(CFuncISOWEEKNUM)
KS_TABLE_FUNCTION(CFuncMINUTE)
KS_TABLE_FUNCTION(CFuncMONTH)
KS_TABLE_FUNCTION(CFuncNetworkDays)
KS_TABLE_FUNCTION(CFuncNetworkDaysIntl)
KS_TABLE_FUNCTION(CFuncNOW)
KS_TABLE_FUNCTION(CFuncSECOND)
KS_TABLE_FUNCTION(CFuncTIME)
KS_TABLE_FUNCTION(CFuncTIMEVALUE)
KS_TABLE_FUNCTION(CFuncTODAY)
KS_TABLE_FUNCTION(CFuncWEEKDAY)
KS_TABLE_FUNCTION(CFuncWEEKNUM)
KS_TABLE_FUNCTION(CFuncYEAR)

// Days from start to end (both whole serials) that are neither weekend days
// (weekend[0] Monday ... weekend[6] Sunday) nor holidays; negative when end
// precedes start. Counted in closed form, whatever the span.
qint64 countWorkingDays(qint64 start, qint64 end, const bool (&weekend)[7], std::vector<qint64> holidays);

} // namespace KS
