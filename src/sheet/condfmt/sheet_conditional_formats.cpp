#include "sheet/condfmt/sheet_conditional_formats.h"

namespace KS {

CSheetConditionalFormats::~CSheetConditionalFormats() = default;

void CSheetConditionalFormats::clear() {}

void CSheetConditionalFormats::copyFrom(const CSheetConditionalFormats&) {}

} // namespace KS
