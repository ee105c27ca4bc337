/*
 * Holds what worksheet functions share: the constructor takes the row's names and flags,
 * setArgCount and setVolatile complete the object, and call() checks the argument count before
 * handing over to the derived evaluate().
 */
#include "sheet/formula/function.h"

#include "sheet/value/formula_error.h"

namespace KS {

namespace {

// Ids of the rows whose functions the compiler treats specially.
constexpr int kSubtotalId = 43;
constexpr int kFalseId = 72;
constexpr int kIfId = 73;
constexpr int kTrueId = 77;

// The id field is still 0 while the constructor runs, so special functions are recognised by
// comparing English names with the table row; a null row matches none.
bool sameEnglishName(const NameRow* row, int id)
{
    return row && (*row)[LanguageEN] == functionNameRow(id)[LanguageEN];
}

} // namespace

CFunction::CFunction(const NameRow* nameRow, const QString& category, bool isProduct, bool isMultiSheet,
                     bool isFutureName)
    : nameRow(nameRow), category(category), isSubtotal(sameEnglishName(nameRow, kSubtotalId)),
      isProduct(isProduct), isMultiSheet(isMultiSheet), isFutureName(isFutureName),
      isTrue(sameEnglishName(nameRow, kTrueId)), isFalse(sameEnglishName(nameRow, kFalseId)),
      isIf(sameEnglishName(nameRow, kIfId))
{
}

CFunction::~CFunction() = default;

void CFunction::setArgCount(qint32 min, qint32 max)
{
    // For example, (2, 0) accepts exactly 2 arguments, while (1, -1) keeps the -1 that
    // acceptsArgCount reads as unbounded.
    minArgs = min;
    maxArgs = max == 0 ? min : max;
}

void CFunction::setVolatile(bool isVolatileFunction)
{
    isVolatile = isVolatileFunction;
}

bool CFunction::acceptsArgCount(int count) const
{
    return count >= minArgs && (maxArgs == -1 || count <= maxArgs);
}

CValue CFunction::call(const FunctionArguments& arguments, const Cell& context) const
{
    if (!acceptsArgCount(int(arguments.size()))) {
        CValue error;
        error.setError(ErrorParam);
        return error;
    }
    return evaluate(arguments, context);
}

QString CFunction::name(int language) const
{
    return nameRow ? nameIn(*nameRow, language) : QString();
}

} // namespace KS
