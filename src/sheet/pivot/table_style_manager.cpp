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

// Until table styles carry their elements, styles from files are refused.
bool CTableStyleManager::readTableStyle(const CSAXElement&, const std::vector<CDifferentialStyle>&,
                                        QString& error)
{
    error = QStringLiteral("table styles are not supported yet");
    return false;
}

} // namespace KS
