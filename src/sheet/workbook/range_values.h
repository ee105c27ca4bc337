/*
 * Declares how aggregates read formula arguments: the walkers feed the values of one argument, or
 * of a list, to a caller's step, and the aggregates below are ready-made folds built the same way.
 * Once the accumulator holds an error no further value reaches the step, so the caller finds
 * either a result or that error in it.
 */
#pragma once

#include "sheet/value/value.h"

#include <vector>

namespace KS {

class CValueManager;

// Folds over argument values: the step changes the accumulator in place.
using ValueStep = void (*)(CValue& accumulator, const CValue& value, const CValueManager& manager,
                           void* userData);

// The accumulator must hold its start value on entry; userData reaches the step as given.
void forEachValue(const CValueManager& manager, CValue& accumulator, const CValue& value, ValueStep step,
                  void* userData);
// As forEachValue, passing over cells whose formulas call SUBTOTAL.
void forEachValueSkippingSubtotals(const CValueManager& manager, CValue& accumulator, const CValue& value,
                                   ValueStep step, void* userData);
// Arguments go in order into one accumulator, so an error from an earlier one leaves the later
// ones unread.
void forEachArgumentValue(const CValueManager& manager, CValue& accumulator,
                          const std::vector<CValue>& arguments, ValueStep step, void* userData);
void forEachArgumentValueSkippingSubtotals(const CValueManager& manager, CValue& accumulator,
                                           const std::vector<CValue>& arguments, ValueStep step,
                                           void* userData);

// The aggregates of COUNT, COUNTA, SUM, AVERAGEA, SUMSQ, MAX and MIN.
CValue countNumbers(const CValueManager& manager, const std::vector<CValue>& arguments);
CValue countNumbersSkippingSubtotals(const CValueManager& manager, const std::vector<CValue>& arguments);
// Counts what is not blank, errors included, apart from ErrorCircle, which becomes the result.
CValue countValues(const CValueManager& manager, const std::vector<CValue>& arguments);
CValue countValuesSkippingSubtotals(const CValueManager& manager, const std::vector<CValue>& arguments);
CValue sumNumbers(const CValueManager& manager, const std::vector<CValue>& arguments);
CValue sumNumbersSkippingSubtotals(const CValueManager& manager, const std::vector<CValue>& arguments);
CValue sumValuesA(const CValueManager& manager, const std::vector<CValue>& arguments);
CValue sumSquares(const CValueManager& manager, const std::vector<CValue>& arguments);
CValue maxNumber(const CValueManager& manager, const std::vector<CValue>& arguments);
// Empty when no number was met, where maxNumber gives 0.
CValue maxNumberSkippingSubtotals(const CValueManager& manager, const std::vector<CValue>& arguments);
CValue minNumber(const CValueManager& manager, const std::vector<CValue>& arguments);
CValue minNumberSkippingSubtotals(const CValueManager& manager, const std::vector<CValue>& arguments);

} // namespace KS
