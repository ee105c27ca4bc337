#pragma once

#include "qst/undo/cancel_manager.h"
#include "sheet/value/cell_address.h"
#include "sheet/value/value.h"

#include <QString>

#include <map>
#include <vector>

namespace KS {

class CNumberFormat;
class CQstPatternBuilder;
class CQstReader;
class CSAXElement;
class CXmlWriter;

// Per template cell of a pattern, the display texts its lines may show; a line
// showing another text in a column with a list is filtered out. The same class
// is the undo record of a filter change: applying swaps it with the pattern's.
class CQstPatternFilter : public ICancelData
{
public:
    struct AcceptedValue
    {
        QString text;
        CValue value;
        const CNumberFormat* format = nullptr;
    };
    // Accepted values by case-folded text; empty: no condition.
    using CellCondition = std::map<QString, AcceptedValue>;
    // By template cell; packed addresses order them by row, then column.
    using Conditions = std::map<CellAddress, CellCondition>;

    explicit CQstPatternFilter(CQstPatternBuilder* builder) : m_builder(builder) {}

    void reset();
    CellCondition* conditionAt(CellAddress address);
    std::vector<bool> visibleLines() const;
    // Marks the rows of hidden lines filtered out; true when a line stays shown.
    bool applyToSheet() const;
    bool leavesVisibleLine() const;
    bool isOverFiltered() const;
    void clear();
    bool isEmpty() const;
    CQstPatternFilter* clone() const;
    void assign(const CQstPatternFilter& other);
    void apply(bool undo) override;
    void shiftRows(int rows);
    void readXml(CQstReader* reader, const CSAXElement& element);
    void writeXml(CXmlWriter& writer) const;

    static void insert(CellCondition& condition, const AcceptedValue& value);
    static bool contains(const CellCondition& condition, const QString& text);

    const Conditions& conditions() const { return m_conditions; }

private:
    bool lineShown(int line) const;

    CQstPatternBuilder* m_builder;
    Conditions m_conditions;
};

} // namespace KS
