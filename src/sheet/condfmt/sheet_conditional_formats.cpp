#include "sheet/condfmt/sheet_conditional_formats.h"

namespace KS {

CSheetConditionalFormats::~CSheetConditionalFormats() = default;

void CSheetConditionalFormats::clear() {}

void CSheetConditionalFormats::copyFrom(const CSheetConditionalFormats&) {}

// Until conditional formats have rules, files' blocks are refused with a reason.
bool CSheetConditionalFormats::readConditionalFormatting(const CSAXElement&, bool,
                                                         const std::vector<CDifferentialStyle>&,
                                                         const QVector<QColor>&, const QVector<QColor>&,
                                                         QString& error)
{
    error = QStringLiteral("conditional formats are not supported yet");
    return false;
}

void rebuildConditionalFormatIndexes(CWorkbook*) {}

} // namespace KS
