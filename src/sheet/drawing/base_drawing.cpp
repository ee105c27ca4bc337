#include "sheet/drawing/base_drawing.h"

namespace KS {

CBaseDrawing::~CBaseDrawing() = default;

void CBaseDrawing::shiftReferences(CSheet*, const CellRange&, int) {}

} // namespace KS
