#pragma once

#include <QString>

namespace KS {

// The sheet as formulas see it: the name their references carry. The sheet
// derives from it, so that references move, shift and print by sheet name
// without the sheet itself; the name is read inline, as it is on the hot paths
// of structural edits, copies and printing.
class CFormulaSheet
{
public:
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

protected:
    CFormulaSheet() = default;
    ~CFormulaSheet() = default;
    CFormulaSheet(const CFormulaSheet&) = delete;
    CFormulaSheet& operator=(const CFormulaSheet&) = delete;

private:
    QString m_name;
};

} // namespace KS
