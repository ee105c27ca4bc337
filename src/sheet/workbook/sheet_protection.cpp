/*
 * Fills a sheet's protection fields from the attributes of one XML element, falling back to zero
 * or unprotected where a number or flag is absent.
 */
#include "core/xml/sax_element.h"
#include "sheet/value/spreadsheetml_vocabulary.h"
#include "sheet/workbook/sheet.h"

namespace KS {

void SheetProtection::readXml(const CSAXElement& element)
{
    saltValue = element.attributeValue(SML::saltValue);
    hashValue = element.attributeValue(SML::hashValue);
    spinCount = element.attributeInt(SML::spinCount, 0);
    isProtected = element.attributeBool(SML::sheet, false);
    options = element.attributeUnsigned(SML::sheetProtection, 0);
}

} // namespace KS
