#include "sheet/formula/function_table.h"

namespace KS {

const FunctionRow* functionRow(int id)
{
    return (id >= 1 && id <= kFunctionCount) ? &functionRows[id - 1] : nullptr;
}

QString functionCategory(int id)
{
    // Registration runs category by category, so each one is a block of ids.
    struct Block
    {
        int lastId;
        const char* text;
    };
    static const Block blocks[] = {{55, "Math & Trigo"},       {70, "Information"}, {77, "Logic"},
                                   {90, "Lookup & Reference"}, {112, "Text"},       {132, "Date & Time"},
                                   {154, "Statistical"},       {156, "Financial"},  {185, "Ferlon"}};
    if (id < 1 || id > kFunctionCount)
        return QString();
    for (const Block& b : blocks) {
        if (id <= b.lastId)
            return QString::fromLatin1(b.text);
    }
    return QString();
}

} // namespace KS
