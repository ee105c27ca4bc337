/*
 * Declares the statistical worksheet functions together with the averaging, variance and
 * number-collecting helpers behind them, which other calculation code can call without a function
 * object.
 */
#pragma once

#include "sheet/calc/functions/function_helpers.h"

namespace KS {

KS_TABLE_FUNCTION(CFuncAVEDEV)
KS_TABLE_FUNCTION(CFuncAVERAGE)
KS_TABLE_FUNCTION(CFuncAVERAGEA)
KS_TABLE_FUNCTION(CFuncAVERAGEIF)
KS_TABLE_FUNCTION(CFuncAVERAGEIFS)
KS_TABLE_FUNCTION(CFuncCOUNT)
KS_TABLE_FUNCTION(CFuncCOUNTA)
KS_TABLE_FUNCTION(CFuncCOUNTBLANK)
KS_TABLE_FUNCTION(CFuncCOUNTIF)
KS_TABLE_FUNCTION(CFuncCOUNTIFS)
KS_TABLE_FUNCTION(CFuncCOVAR)
KS_TABLE_FUNCTION(CFuncDEVSQ)
KS_TABLE_FUNCTION(CFuncMAX)
KS_TABLE_FUNCTION(CFuncMAXA)
KS_TABLE_FUNCTION(CFuncMEDIAN)
KS_TABLE_FUNCTION(CFuncMIN)
KS_TABLE_FUNCTION(CFuncMINA)
KS_TABLE_FUNCTION(CFuncRANK)
KS_TABLE_FUNCTION(CFuncSTDEV)
KS_TABLE_FUNCTION(CFuncSTDEVP)
KS_TABLE_FUNCTION(CFuncVAR)
KS_TABLE_FUNCTION(CFuncVARP)

CValue averageOfNumbers(const FunctionArguments& arguments, const Cell& cell);
// Divides by n - 1, so fewer than two numbers give ErrorDivZero.
CValue sampleVariance(const FunctionArguments& arguments, const Cell& cell);
// Divides by n: a single number gives 0, and ErrorDivZero is left for no numbers.
CValue populationVariance(const FunctionArguments& arguments, const Cell& cell);
// The numbers of a reference's clipped range, column by column; false with the
// first error cell in error.
bool collectRangeNumbers(const CValue& reference, std::vector<double>& out, CValue& error);

} // namespace KS
