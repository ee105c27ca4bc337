#pragma once

#include "sheet/rules/cell_anchored_object.h"
#include "sheet/value/value.h"

#include <memory>

namespace KS {

class CFormula;
class CFormatSettings;

// A link defined at its anchor cell whose target is a formula evaluated for the
// cell that shows the link, relative parts moved by that cell's offset.
class CHyperlink : public CCellAnchoredObject
{
public:
    explicit CHyperlink(const Cell& anchorCell);
    ~CHyperlink() override;
    CHyperlink(const CHyperlink&) = delete;
    CHyperlink& operator=(const CHyperlink&) = delete;

    // A new owned copy anchored at the target, its formula in the target's workbook.
    CHyperlink* clone(const Cell& target) const;
    // Replaces the target; a formula that does not compile stays as the target.
    bool setTargetText(const QString& text, const CFormatSettings& settings, int language,
                       bool strict = false);
    bool setTargetText(const QString& text, bool strict = false);

    CValue targetValue(const Cell& asking) const;
    QString targetText(const Cell& asking) const;
    QString targetTextIn(const Cell& asking, const CFormatSettings& settings, int language) const;

    void shiftReferences(CSheet* owner, CSheet* edited, const CellRange& area, int count) override;
    void renameSheet(const QString& oldName, const QString& newName) override;

    CFormula* target() const { return m_target.get(); }

private:
    std::unique_ptr<CFormula> m_target;
};

} // namespace KS
