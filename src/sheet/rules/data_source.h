#pragma once

#include "sheet/rules/cell_anchored_object.h"

#include <QStringList>

namespace KS {

// The list of choices of a combo or list cell, defined at its anchor.
class CDataSource : public CCellAnchoredObject
{
public:
    explicit CDataSource(const Cell& anchorCell) : CCellAnchoredObject(anchorCell) {}
    ~CDataSource() override;

    void shiftReferences(CSheet*, CSheet*, const CellRange&, int) override {}
    void renameSheet(const QString&, const QString&) override {}

    // A new owned copy anchored at the target.
    virtual CDataSource* clone(const Cell& target) const = 0;
    // The choices for the asking cell; resolved tells whether the source could be read.
    virtual QStringList listValues(const Cell& asking, bool* resolved = nullptr) const;
};

} // namespace KS
