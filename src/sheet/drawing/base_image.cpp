#include "sheet/drawing/base_image.h"

#include "sheet/workbook/sheet.h"

namespace KS {

CBaseImage::~CBaseImage() = default;

CBaseImage* CBaseImage::cloneTo(CSheet* target) const
{
    CBaseImage* copy = target->createDrawing();
    copyContentTo(*copy);
    return copy;
}

void CBaseImage::copyContentTo(CBaseImage&) const {}

} // namespace KS
