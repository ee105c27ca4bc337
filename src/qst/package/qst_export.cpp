/*
 * Writes a questionnaire as an Excel workbook. The exported sheets get unique names within the
 * length limit, and each then adds names for its components, pattern footers and multitab item
 * cell to one shared XlsxExportOptions, which CXLSXWriter takes along with the workbook. The
 * options must be complete before FillCellsGuard is made, because the guard saves the value of
 * every cell listed in their cellTexts and puts it back when the function returns.
 */
#include "qst/package/qst_export.h"

#include "core/localization/localization.h"
#include "qst/components/component_definition.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "sheet/value/a1_reference.h"

#include <QSet>

#include <algorithm>

namespace KS {

namespace {

constexpr int kMaxSheetName = 31;

// A hidden sheet is still exported unless its hideKind is 2.
bool isExportedSheet(const CSheet* sheet)
{
    return !(sheet->isHidden() && sheet->hideKind == 2);
}

// The cell may show the item name: nothing of its own that the text would hide or change.
bool isFreeCell(const Cell& cell)
{
    const auto* info = dynamic_cast<const CQstCellInfo*>(cell.cellInfo());
    return !(info && info->component()) && cell.value().isEmpty() && !cell.hasFormula() &&
           cell.hasDefaultStyle() && !cell.comment() && !cell.numberFormat() && !cell.lockFormula() &&
           !cell.hasConditionalFormats() && cell.isUncovered();
}

// Puts back the cells that the export filled, whatever way the writing ends.
class FillCellsGuard
{
public:
    // Values are saved by position in cellTexts and restored by the same position, so that list
    // must not change while the guard lives.
    explicit FillCellsGuard(const XlsxExportOptions& options) : m_options(options)
    {
        for (const XlsxExportOptions::CellText& entry : options.cellTexts)
            m_saved.push_back(Cell{entry.sheet, entry.cell}.value());
    }
    ~FillCellsGuard()
    {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            const XlsxExportOptions::CellText& entry = m_options.cellTexts[i];
            Cell{entry.sheet, entry.cell}.setValue(m_saved[i]);
        }
    }
    FillCellsGuard(const FillCellsGuard&) = delete;
    FillCellsGuard& operator=(const FillCellsGuard&) = delete;

private:
    // Held by reference: the options must outlive the guard, so they have to be declared before
    // it.
    const XlsxExportOptions& m_options;
    std::vector<CValue> m_saved;
};

} // namespace

// Pattern "Lines" and component "Qty" give "Lines?Qty"; with an empty pattern name the name stands
// alone. Names on a sheet of a multitab group are marked local.
void addExportName(CQstSheet* sheet, const QString& name, const QString& patternName, CellAddress cell,
                   bool warn, std::vector<XlsxExportName>& names)
{
    XlsxExportName record;
    record.name = patternName.isEmpty() ? name : patternName + QLatin1Char('?') + name;
    record.sheet = sheet;
    record.cell = cell;
    record.localSheetId = -1;
    record.local = sheet->multitabGroup() != nullptr;
    record.reportInvalid = warn;
    names.push_back(std::move(record));
}

void CQstSheet::collectExportNames(CXLSXExportContext& options)
{
    CQstMultitabGroup* group = multitabGroup();
    bool hasItemCell = false;

    std::vector<CellAddress> addresses;
    store().cellInfos.forEach([&](CellAddress address, CCustomCellInfo* info) {
        const auto* qstInfo = dynamic_cast<const CQstCellInfo*>(info);
        if (qstInfo && qstInfo->component())
            addresses.push_back(address);
    });
    sortCellAddresses(addresses);
    for (CellAddress address : addresses) {
        // Only addresses whose info is a CQstCellInfo with a component were gathered, so neither
        // the cast nor component() is checked again.
        const auto* info =
            static_cast<const CQstCellInfo*>(cell(cellColumn(address), cellRow(address)).cellInfo());
        QString prefix;
        if (CQstPatternBuilder* pattern = info->pattern()) {
            // Only the first line of a pattern is named: ten lines with a "Qty" cell give one
            // name, not ten.
            if (pattern->lineOfRow(cellRow(address)).line != 1)
                continue;
            prefix = pattern->name();
        }
        QString name = info->component()->name();
        // A component named like the group, in any letter case, already marks the item cell, so no
        // free cell is searched for below.
        if (group && name.compare(group->name(), Qt::CaseInsensitive) == 0) {
            name += QStringLiteral(".MO");
            addExportName(this, name, prefix, address, true, options.extraNames);
            hasItemCell = true;
        } else {
            addExportName(this, name, prefix, address, false, options.extraNames);
        }
    }
    for (const auto& pattern : m_patterns) {
        const CellRange& extent = pattern->extent();
        // A pattern that ends on the last possible row has no row below it for a footer name.
        if (cellRow(extent.last) >= kMaxRow)
            continue;
        // The footer name points to the first column, one row below the extent: for B5:D9 that is
        // B10.
        addExportName(this, pattern->name() + QStringLiteral(".FOOTER"), QString(),
                      makeCellAddress(cellColumn(extent.first), cellRow(extent.last) + 1), true,
                      options.extraNames);
    }
    if (!group || hasItemCell)
        return;
    // Takes the first free cell, row by row from the top left, and lists the item name as its
    // text. If no cell is free, the sheet gets no item name.
    for (int row = 1; row <= kMaxRow; ++row) {
        for (int column = 1; column <= kMaxColumn; ++column) {
            const Cell candidate = cell(column, row);
            if (!isFreeCell(candidate))
                continue;
            addExportName(this, group->name() + QStringLiteral(".MO"), QString(), candidate.address, true,
                          options.extraNames);
            options.cellTexts.push_back(XlsxExportOptions::CellText{this, candidate.address, itemName()});
            return;
        }
    }
}

bool exportQuestionnaireToXlsx(CQst* document, const QString& path, QStringList& warnings, QString& errorText)
{
    warnings.clear();
    errorText.clear();
    CQstWorkbook* workbook = document->workbook();
    std::vector<CQstSheet*> sheets;
    for (int i = 0; i < workbook->sheetCount(); ++i) {
        auto* sheet = dynamic_cast<CQstSheet*>(workbook->sheet(i));
        if (sheet && isExportedSheet(sheet))
            sheets.push_back(sheet);
    }

    XlsxExportOptions options;
    for (CQstSheet* sheet : sheets) {
        for (int p = 0; p < sheet->patternCount(); ++p) {
            const CQstPatternBuilder* pattern = sheet->pattern(p);
            options.repeatedBlocks.push_back(
                XlsxExportOptions::RepeatedBlock{sheet, pattern->range(), pattern->extent()});
        }
    }

    // Kept in lower case because Excel does not tell sheet names apart by letter case.
    QSet<QString> used;
    for (CQstSheet* sheet : sheets) {
        const QString name = sheet->name();
        QString candidate = sanitizeSheetName(name).left(kMaxSheetName);
        if (used.contains(candidate.toLower())) {
            // Candidates: the first 28 characters and a counter, 0, 1, 2 ...
            const QString base = candidate.left(28);
            // With a 28-character base the counters 0 to 999 fit in 31 characters; 1000 would make
            // 32 and ends the export with an error. Cells have not been filled by then, so nothing
            // needs restoring.
            for (int counter = 0;; ++counter) {
                candidate = base + QString::number(counter);
                if (candidate.size() > kMaxSheetName) {
                    errorText = QStringLiteral("Cannot find name for sheet '%1'").arg(name);
                    return false;
                }
                if (!used.contains(candidate.toLower()))
                    break;
            }
        }
        // Only changed names are recorded, under the case-folded original name.
        if (candidate != name)
            options.sheetNames.insert(name.toCaseFolded(), candidate);
        used.insert(candidate.toLower());
        sheet->collectExportNames(options);
    }

    FillCellsGuard guard(options);
    CXLSXWriter writer(workbook, &options);
    if (writer.saveToFile(path) != 0) {
        errorText = QStringLiteral("File cannot be opened for saving.");
        return false;
    }
    // Messages are passed on only after a successful write; on failure the warnings stay empty.
    warnings = writer.messages;
    return true;
}

} // namespace KS
