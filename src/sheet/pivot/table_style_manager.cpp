#include "sheet/pivot/table_style_manager.h"

namespace KS {

CTableStyleManager::CTableStyleManager()
{
    loadDefaults();
}

void CTableStyleManager::reset()
{
    m_names.clear();
    loadDefaults();
}

// The default pivot styles arrive with the pivot resources; until then there are none.
void CTableStyleManager::loadDefaults() {}

} // namespace KS
