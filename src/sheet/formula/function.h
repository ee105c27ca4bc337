#pragma once

#include "sheet/formula/function_table.h"
#include "sheet/value/cell_address.h"
#include "sheet/value/localized_names.h"
#include "sheet/value/value.h"

#include <QString>
#include <vector>

namespace KS {

// Argument values of a worksheet function call, first argument first.
using FunctionArguments = std::vector<CValue>;

// A worksheet function. One object per name row of the function table, owned by
// the registry; it keeps no per-call state, so nested calls are safe.
class CFunction
{
public:
    CFunction(const NameRow* nameRow, const QString& category, bool isProduct, bool isMultiSheet,
              bool isFutureName);
    CFunction(const CFunction&) = delete;
    CFunction& operator=(const CFunction&) = delete;

    // The function's own computation; arguments already hold an accepted count.
    virtual CValue evaluate(const FunctionArguments& arguments, const Cell& context) const = 0;
    virtual ~CFunction();

    // Max 0 means "exactly min"; -1 means no upper bound.
    void setArgCount(qint32 min, qint32 max);
    void setVolatile(bool isVolatileFunction);
    bool acceptsArgCount(int count) const;

    // Checks the argument count (#PARAM! when refused), then evaluates.
    CValue call(const FunctionArguments& arguments, const Cell& context) const;

    // The name in a formula language; empty for a language out of range.
    QString name(int language) const;

    const NameRow* nameRow;
    QString category;
    qint32 minArgs = 1;
    qint32 maxArgs = 1;
    quint16 id = 0;
    bool isVolatile = false;
    bool isSubtotal = false;
    bool isProduct = false;
    bool isMultiSheet = false;
    bool isFutureName = false;
    bool isTrue = false;
    bool isFalse = false;
    bool isIf = false;
};

} // namespace KS
