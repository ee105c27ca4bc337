#pragma once

#include "sheet/drawing/drawing_anchor.h"
#include "sheet/value/cell_address.h"

#include <QString>

class QPainter;
class QRect;

namespace KS {

class CSheet;

// A picture or chart placed over a sheet; the sheet owns it.
class CBaseDrawing
{
public:
    explicit CBaseDrawing(CSheet* sheet) : m_sheet(sheet) {}
    virtual ~CBaseDrawing();
    CBaseDrawing(const CBaseDrawing&) = delete;
    CBaseDrawing& operator=(const CBaseDrawing&) = delete;

    virtual void setName(const QString& name) { m_name = name; }
    virtual void setAnchor(const DrawingAnchor& anchor) { m_anchor = anchor; }
    virtual void paint(QPainter* painter, const QRect& target);
    // The text shown for the pixel point under the mouse.
    virtual QString toolTipText(int x, int y) const;
    // Follows rows inserted (count > 0) or deleted (count < 0) at the block of the edited sheet.
    virtual void shiftReferences(CSheet* edited, const CellRange& block, int count);
    virtual void clicked() {}
    // The copy made when its sheet is copied, bound to the new sheet; the caller
    // owns it. None for a drawing that a sheet copy leaves behind.
    virtual CBaseDrawing* clone(CSheet* sheet) const;
    // Drawings that name sheets in their references follow a renamed sheet.
    virtual void renameSheet(const QString& oldName, const QString& newName);
    // Drawings that show cell values are laid out again after a recalculation.
    virtual void setDirty() {}

    CSheet* sheet() const { return m_sheet; }
    const DrawingAnchor& anchor() const { return m_anchor; }
    const QString& name() const { return m_name; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void setZOrder(int z) { m_zOrder = z; }
    int zOrder() const { return m_zOrder; }

protected:
    // Copies the placement, name, z-order and visibility.
    void copyPlacementTo(CBaseDrawing& target) const;

    CSheet* m_sheet;
    DrawingAnchor m_anchor;
    QString m_name;
    qint32 m_zOrder = 0;
    bool m_visible = true;
};

} // namespace KS
