#pragma once

#include <QString>

namespace KS {

// A questionnaire link parsed: "qstp://" [[group "."] item "."] sheet,
// "qsth://" [[group "."] item "."] [pattern "?"] component ["." index],
// "qstc://" [sheet "!"] cell.
struct HyperlinkTarget
{
    enum Kind
    {
        ComponentLink = 0,
        SheetLink = 1,
        CellLink = 2,
    };
    enum Flag
    {
        HasGroup = 1,
        HasItem = 2,
        HasIndex = 4,
    };

    // False when the text is no questionnaire link or is malformed.
    bool parse(const QString& text);

    QString group;
    QString item;
    QString pattern;
    QString target;
    QString cellSheet;
    QString cellRef;
    int index = -1;
    int kind = ComponentLink;
    int flags = 0;
};

// Where a hyperlink cell leads.
enum class HyperlinkResult
{
    None = 0,
    Sheet = 1,
    Cell = 2,
    External = 3,
};

} // namespace KS
