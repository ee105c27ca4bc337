#pragma once

#include "sheet/drawing/base_drawing.h"

namespace KS {

// A picture of a sheet.
class CBaseImage : public CBaseDrawing
{
public:
    explicit CBaseImage(CSheet* sheet) : CBaseDrawing(sheet) {}
    ~CBaseImage() override;

    // A new picture made by the target sheet's createDrawing, carrying this one's content.
    CBaseImage* cloneTo(CSheet* target) const;

protected:
    // Copies what the picture carries into a picture of another sheet.
    virtual void copyContentTo(CBaseImage& target) const;
};

} // namespace KS
