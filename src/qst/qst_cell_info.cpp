#include "qst/qst_cell_info.h"

#include "qst/component_definition.h"

namespace KS {

int CQstCellInfo::controlKind() const
{
    return m_component ? m_component->kind() : -1;
}

CCustomCellInfo* CQstCellInfo::clone() const
{
    auto* copy = new CQstCellInfo(m_component);
    copy->setData(data());
    return copy;
}

bool CQstCellInfo::isAnswerCell() const
{
    return m_component && !m_component->isOutputOnly();
}

bool CQstCellInfo::defaultValue(CValue& value) const
{
    const CValue* v = m_component ? m_component->defaultValue() : nullptr;
    if (!v)
        return false;
    value = *v;
    return true;
}

bool CQstCellInfo::isExportable() const
{
    return !m_component || !m_component->isNotExported();
}

} // namespace KS
