#pragma once

#include "sheet/calc/functions/function_helpers.h"

namespace KS {

class CFuncSUM : public CFunction
{
public:
    explicit CFuncSUM(int id);
    // For variants that keep the SUM evaluation under another name.
    CFuncSUM(const NameRow* nameRow, const QString& category, bool isProduct, bool isMultiSheet);
    ~CFuncSUM() override;
    CValue evaluate(const FunctionArguments& arguments, const Cell& context) const override;
};

KS_TABLE_FUNCTION(CFuncPRODUCT)
KS_TABLE_FUNCTION(CFuncSUMSQ)
KS_TABLE_FUNCTION(CFuncSUMPRODUCT)
KS_TABLE_FUNCTION(CFuncSUMX2MY2)
KS_TABLE_FUNCTION(CFuncSUMX2PY2)
KS_TABLE_FUNCTION(CFuncSUMXMY2)
KS_TABLE_FUNCTION(CFuncSUMIF)
KS_TABLE_FUNCTION(CFuncSUMIFS)
KS_TABLE_FUNCTION(CFuncSUBTOTAL)

// Conditional sums; with average set, the mean of the numbers summed.
CValue sumIf(const FunctionArguments& arguments, const Cell& cell, bool average);
CValue sumIfs(const FunctionArguments& arguments, const Cell& cell, bool average);
// Term kinds: 0 x^2 - y^2, 1 x^2 + y^2, 2 (x - y)^2.
CValue sumOfPairTerms(const CValue& x, const CValue& y, int termKind);

// SUBTOTAL's aggregates over the values taken (cells calling SUBTOTAL left out).
CValue averageSkippingSubtotals(const FunctionArguments& arguments, const Cell& cell);
CValue productSkippingSubtotals(const FunctionArguments& arguments, const Cell& cell);
CValue varianceSkippingSubtotals(const FunctionArguments& arguments, const Cell& cell);
CValue populationVarianceSkippingSubtotals(const FunctionArguments& arguments, const Cell& cell);
CValue stdevSkippingSubtotals(const FunctionArguments& arguments, const Cell& cell);
CValue populationStdevSkippingSubtotals(const FunctionArguments& arguments, const Cell& cell);
CValue squaredDeviationsSkippingSubtotals(const FunctionArguments& arguments, const Cell& cell,
                                          const CValue& mean);

} // namespace KS
