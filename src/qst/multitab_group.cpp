#include "qst/multitab_group.h"

#include "core/log/logger.h"
#include "core/xml/sax_element.h"
#include "qst/component_definition.h"
#include "qst/package/qst_document.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/value/a1_reference.h"

namespace KS {

CQstMultitabGroup::CQstMultitabGroup(CQst* owner) : CQstObject(owner) {}

CQstMultitabGroup::~CQstMultitabGroup() = default;

bool CQstMultitabGroup::readXml(const CSAXElement& element)
{
    m_name = element.attributeValue(QStringLiteral("name"));
    m_label = element.attributeValue(QStringLiteral("d"));
    m_itemSource = element.attributeValue(QStringLiteral("itemssrc"));
    if (qst()->properties.version >= 3) {
        m_canAddDelete = element.attributeBool(QStringLiteral("adddel"), false);
        m_canRename = m_canAddDelete || element.attributeBool(QStringLiteral("rename"), false);
    } else {
        m_canAddDelete = element.attributeBool(QStringLiteral("add"), false) ||
                         element.attributeBool(QStringLiteral("del"), false);
        m_canRename = false;
    }
    m_templateSheets.clear();
    CWorkbook* workbook = qst()->workbook();
    std::vector<CQstSheet*> sheets;
    if (const CSAXElement* list = element.findChild(QStringLiteral("sheets"))) {
        for (const auto& child : list->children) {
            const int index = child->attributeInt(QStringLiteral("i"), 0);
            if (index < 0 || index >= workbook->sheetCount()) {
                workbook->log(
                    LogWarning,
                    QStringLiteral("Multitab group %1 skipped: no sheet %2").arg(m_name).arg(index));
                return false;
            }
            sheets.push_back(static_cast<CQstSheet*>(workbook->sheet(index)));
        }
    }
    for (CQstSheet* sheet : sheets)
        addTemplateSheet(sheet);
    return true;
}

void CQstMultitabGroup::addTemplateSheet(CQstSheet* sheet)
{
    m_templateSheets.push_back(sheet);
    sheet->setMultitabGroup(this);
}

CQstSheet* CQstMultitabGroup::itemSheet(int templateIndex, const QString& itemName) const
{
    if (templateIndex < 0 || templateIndex >= int(m_itemSheetMaps.size()))
        return nullptr;
    return m_itemSheetMaps[size_t(templateIndex)].value(itemName, nullptr);
}

QString CQstMultitabGroup::itemSheetName(int templateIndex, const QString& itemName) const
{
    const int n = sheetsPerItem();
    if (n == 1 || templateIndex < 0 || templateIndex >= n)
        return sanitizeSheetName(itemName);
    const CQstSheet* sheet = m_templateSheets[size_t(templateIndex)];
    const QString qualified = itemName + QLatin1Char('-') + sheet->name();
    if (sheet->isHiddenSheet())
        return sanitizeSheetName(qualified);
    for (int k = 0; k < n; ++k) {
        if (k != templateIndex && !m_templateSheets[size_t(k)]->isHiddenSheet())
            return sanitizeSheetName(qualified);
    }
    return sanitizeSheetName(itemName);
}

void CQstMultitabGroup::registerItemSheet(int templateIndex, int itemIndex, const QString& itemName,
                                          CQstSheet* sheet)
{
    if (m_itemSheetMaps.empty())
        m_itemSheetMaps.resize(m_templateSheets.size());
    if (templateIndex < 0 || templateIndex >= int(m_itemSheetMaps.size()))
        return;
    m_itemSheetMaps[size_t(templateIndex)].insert(itemName, sheet);
    sheet->setMultitabItem(itemName, itemIndex);
}

int CQstMultitabGroup::firstSheetIndex() const
{
    const CWorkbook* workbook = qst()->workbook();
    for (int i = 0; i < workbook->sheetCount(); ++i) {
        if (static_cast<const CQstSheet*>(workbook->sheet(i))->multitabGroup() == this)
            return i;
    }
    return -1;
}

Cell CQstMultitabGroup::findItemNameCell(CQstSheet* sheet) const
{
    Cell found;
    sheet->store().cellInfos.forEach([&](CellAddress address, CCustomCellInfo* info) {
        if (found.sheet)
            return;
        auto* qstInfo = dynamic_cast<CQstCellInfo*>(info);
        CQstComponentDefinition* component = qstInfo ? qstInfo->component() : nullptr;
        if (component && component->isControl() && component->name() == m_name)
            found = Cell{sheet, address};
    });
    return found;
}

} // namespace KS
