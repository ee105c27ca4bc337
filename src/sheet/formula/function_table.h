#pragma once

#include "sheet/value/localized_names.h"

#include <QString>
#include <QtGlobal>

namespace KS {

constexpr int kFunctionCount = 185;
constexpr int kFunctionNameLanguages = 11;

enum FunctionFlag : quint8
{
    FunctionVolatile = 0x1,
    FunctionProduct = 0x2,
    FunctionMultiSheet = 0x4,
    FunctionFutureName = 0x8, // written to files with the "_xlfn." prefix
};

// One worksheet function as registered: its class, accepted argument counts
// (maxArgs -1: no upper bound), flags and names in the eleven formula languages.
struct FunctionRow
{
    const char* className;
    qint32 minArgs;
    qint32 maxArgs;
    quint8 flags;
    const char* names[kFunctionNameLanguages]; // UTF-8
};

// Rows in registration order: the function with id n is element n - 1.
extern const FunctionRow functionRows[kFunctionCount];

// The row of a function id (1 to 185), null otherwise.
const FunctionRow* functionRow(int id);

// The category text of a function id ("Math & Trigo", ...), empty outside 1 to 185.
QString functionCategory(int id);

// Names of the function with this id (1-185); a row of empty texts otherwise.
const NameRow& functionNameRow(int id);

} // namespace KS
