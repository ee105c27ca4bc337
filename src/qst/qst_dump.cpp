// The questionnaire's own dump files: pattern key messages and components.
#include "qst/qst_dump.h"

#include "core/text/text_helpers.h"
#include "qst/components/component_definition.h"
#include "qst/multitab_group.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "sheet/formula/cell_content.h"
#include "sheet/value/localized_names.h"

#include <QDir>

namespace KS {

namespace {
QString kindName(const CQstComponentDefinition* component)
{
    if (dynamic_cast<const CQstComponentTime*>(component))
        return QStringLiteral("TIME");
    if (dynamic_cast<const CQstComponentDate*>(component))
        return QStringLiteral("DATE");
    if (dynamic_cast<const CQstComponentEdit*>(component))
        return QStringLiteral("EDIT");
    if (dynamic_cast<const CQstComponentCombo*>(component))
        return QStringLiteral("COMBO");
    if (dynamic_cast<const CQstComponentCheckBox*>(component))
        return QStringLiteral("CHECKBOX");
    if (dynamic_cast<const CQstComponentRadioGroup*>(component))
        return QStringLiteral("RADIOGROUP");
    if (dynamic_cast<const CQstComponentControl*>(component))
        return QStringLiteral("CTRL");
    if (dynamic_cast<const CQstComponentHyperlink*>(component))
        return QStringLiteral("HYPERLINK");
    if (dynamic_cast<const CQstComponentAttachment*>(component))
        return QStringLiteral("PJ");
    return QStringLiteral("????");
}

// Describes the value the cell holds now, independent of the component's kind. Emptiness is tested
// first, and only numbers are split further, by their display kind.
QString valueTypeName(const CValue& value)
{
    if (value.isEmpty())
        return QStringLiteral("NULL");
    if (value.isBoolean())
        return QStringLiteral("BOOLEAN");
    if (value.isNumber()) {
        // Dates and times are numbers told apart by display kind alone: a number of kind 4 is
        // reported as DATE, one of kind 0 as NUMBER.
        switch (value.displayKind()) {
        case 5:
            return QStringLiteral("TIME");
        case 4:
            return QStringLiteral("DATE");
        case 3:
            return QStringLiteral("DATETIME");
        default:
            return QStringLiteral("NUMBER");
        }
    }
    if (value.isString())
        return QStringLiteral("STRING");
    if (value.isError())
        return QStringLiteral("ERROR");
    return QStringLiteral("????");
}
} // namespace

CQstDumpManager::CQstDumpManager(CQstWorkbook* workbook, const CFormatSettings& settings, int formulaLanguage,
                                 int valueLanguage, bool markVolatile, bool includeUnformatted, bool utf16)
    : CDumpManager(workbook, settings, formulaLanguage, valueLanguage, markVolatile, includeUnformatted,
                   utf16),
      m_printSettings(settings), m_printLanguage(formulaLanguage)
{
}

// Lets the base write its files first and then adds the questionnaire's own. The first failure
// ends the call with false, so files written before it stay in the directory.
bool CQstDumpManager::dump(const QString& directory, const QString& prefix, const QString& suffix,
                           int categories, QString& error)
{
    // The base receives the whole mask, including the two questionnaire bits, and the directory as
    // the caller gave it.
    if (!CDumpManager::dump(directory, prefix, suffix, categories, error))
        return false;
    const QString dir = withTrailingChar(directory, QDir::separator());
    // The categories are independent bits, so one call may write both files. With prefix "a_" and
    // suffix ".txt" the names are "a_PatternKeys.txt" and "a_Components.txt".
    if ((categories & PatternKeys) &&
        !writePatternKeys(dir + prefix + QLatin1String("PatternKeys") + suffix, error))
        return false;
    if (categories & Components)
        return writeComponents(dir + prefix + QLatin1String("Components") + suffix, error);
    return true;
}

// Collects one row for each pattern line that has a key message and passes the list to writeRows
// even when it is empty.
bool CQstDumpManager::writePatternKeys(const QString& path, QString& error)
{
    std::vector<DumpRow> rows;
    CWorkbook* wb = workbook();
    for (int i = 0; i < wb->sheetCount(); ++i) {
        // The unchecked cast relies on the workbook being a CQstWorkbook, whose createSheet makes
        // CQstSheet objects.
        auto* sheet = static_cast<CQstSheet*>(wb->sheet(i));
        for (int p = 0; p < sheet->patternCount(); ++p) {
            const CQstPatternBuilder* pattern = sheet->pattern(p);
            const CQstPatternKey& key = pattern->key();
            if (key.components().empty())
                continue;
            const int height = pattern->lineHeight();
            for (int k = 0; k < pattern->lineCount(); ++k) {
                const CellAddress first = pattern->range().first;
                const Cell context{sheet, makeCellAddress(cellColumn(first), cellRow(first) + k * height)};
                const QString dup = key.duplicateMessageText(k, context, m_printSettings, m_printLanguage);
                const QString inv = key.invalidMessageText(k, context, m_printSettings, m_printLanguage);
                QString text;
                if (!dup.isEmpty())
                    text = QLatin1String("Duplicate: ") + dup;
                // Both messages share one row, separated by a tab; a single message comes without
                // the tab, so its prefix has to tell which one it is.
                if (!inv.isEmpty()) {
                    if (!text.isEmpty())
                        text += QLatin1Char('\t');
                    text += QLatin1String("Invalid: ") + inv;
                }
                if (text.isEmpty())
                    continue;
                rows.emplace_back(sheet->name(), context.address, text);
            }
        }
    }
    return writeRows(path, rows, error, utf16());
}

bool CQstDumpManager::writeComponents(const QString& path, QString& error)
{
    // The placeholder is taken in English whatever languages the dump was created with, so a
    // missing group or pattern looks the same in all dumps.
    const QString na = localizedName(ErrorNA, LanguageEN);
    std::vector<DumpRow> rows;
    CWorkbook* wb = workbook();
    for (int i = 0; i < wb->sheetCount(); ++i) {
        auto* sheet = static_cast<CQstSheet*>(wb->sheet(i));
        const QString group = sheet->multitabGroup() ? sheet->multitabGroup()->name() : na;
        // Infos of other types and infos without a component are passed over, so rows exist only
        // for cells with an answer component.
        sheet->store().cellInfos.forEach([&](CellAddress address, CCustomCellInfo* custom) {
            auto* info = dynamic_cast<CQstCellInfo*>(custom);
            const CQstComponentDefinition* component = info ? info->component() : nullptr;
            if (!component)
                return;
            const QString pattern = info->pattern() ? info->pattern()->name() : na;
            const QChar tab(QLatin1Char('\t'));
            // The text holds five tab-separated fields: group, pattern, component name, component
            // kind and value type. The last two may differ: an unanswered date cell shows DATE and
            // NULL.
            rows.emplace_back(sheet->name(), address,
                              group + tab + pattern + tab + component->name() + tab + kindName(component) +
                                  tab + valueTypeName(Cell{sheet, address}.value()));
        });
    }
    return writeRows(path, rows, error, utf16());
}

} // namespace KS
