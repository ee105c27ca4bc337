#include "sheet/condfmt/conditional_format_manager.h"

#include "sheet/style/cell_render_style.h"

namespace KS {

// The rules keep no cached result until the conditional formats carry rules.
void resetConditionalFormatResults(CConditionalFormatManager&) {}

// No rule applies until the conditional formats carry rules.
bool applyConditionalFormats(CConditionalFormatManager&, const Cell& cell, CellRenderStyle& style)
{
    style.reset(cell);
    return false;
}

} // namespace KS
