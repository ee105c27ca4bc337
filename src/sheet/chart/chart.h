#pragma once

#include "sheet/drawing/base_drawing.h"

namespace KS {

// A chart drawing of a sheet.
class CChart : public CBaseDrawing
{
public:
    explicit CChart(CSheet* sheet) : CBaseDrawing(sheet) {}
    ~CChart() override;

    // A new owned chart of the given sheet with this chart's content.
    virtual CChart* cloneForSheet(CSheet* sheet) const;
    virtual void renameSheet(const QString& oldName, const QString& newName);
    // Marks the chart for new layout and painting.
    virtual void setDirty() { m_dirty = true; }
    bool isDirty() const { return m_dirty; }

private:
    bool m_dirty = true;
};

} // namespace KS
