#pragma once

#include "sheet/store/custom_cell_info.h"

namespace KS {

class CQstComponentDefinition;

// What a questionnaire cell carries besides its content: the component it is
// bound to. The document owns the component; the cell only points to it.
class CQstCellInfo : public CCustomCellInfo
{
public:
    CQstCellInfo() = default;
    explicit CQstCellInfo(CQstComponentDefinition* component) : m_component(component) {}

    int controlKind() const override;
    CCustomCellInfo* clone() const override;
    bool isAnswerCell() const override;
    bool defaultValue(CValue& value) const override;
    bool isExportable() const override;

    CQstComponentDefinition* component() const { return m_component; }
    void setComponent(CQstComponentDefinition* component) { m_component = component; }

private:
    CQstComponentDefinition* m_component = nullptr;
};

} // namespace KS
