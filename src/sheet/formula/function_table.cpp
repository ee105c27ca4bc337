/*
 * Answers questions about a function id from the static table: its row, its names as QString and
 * its category. Ids count from 1, so id n reads element n - 1, and each lookup checks the range
 * first.
 */
#include "sheet/formula/function_table.h"

#include <vector>

namespace KS {

const FunctionRow* functionRow(int id)
{
    return (id >= 1 && id <= kFunctionCount) ? &functionRows[id - 1] : nullptr;
}

const NameRow& functionNameRow(int id)
{
    static const NameRow empty;
    // Decoded from UTF-8 once, on the first call, and not changed afterwards, so CFunction can
    // keep a pointer to its row.
    static const std::vector<NameRow> rows = [] {
        std::vector<NameRow> built;
        built.reserve(kFunctionCount);
        for (const FunctionRow& f : functionRows) {
            NameRow row;
            for (int i = 0; i < kNameLanguageCount; ++i)
                row[i] = QString::fromUtf8(f.names[i]);
            built.push_back(row);
        }
        return built;
    }();
    if (id < 1 || id > kFunctionCount)
        return empty;
    return rows[id - 1];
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
    // The first block whose last id reaches the id wins, so the blocks must stay in ascending
    // order: 72 passes 55 and 70 and stops at 77, "Logic".
    for (const Block& b : blocks) {
        if (id <= b.lastId)
            return QString::fromLatin1(b.text);
    }
    return QString();
}

} // namespace KS
