// The check of a whole questionnaire before its answers leave the client.
#include "qst/qst_answer_checker.h"

#include "core/localization/localization.h"
#include "qst/components/component_definition.h"
#include "qst/package/qst_document.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/data_source.h"

#include <QSet>

namespace KS {

namespace {
QString labelOf(const CQstComponentDefinition& component)
{
    return component.label().isEmpty() ? component.name() : component.label();
}
} // namespace

// Refills the four result lists from scratch, so one checker can be run again and again.
// checkAnswers covers mandatory and list answers; the loops after it gather constraints, pattern
// keys and multitab items.
void CQstAnswerChecker::run(CQst& doc, bool recalculate)
{
    CQstWorkbook* wb = doc.workbook();
    // Recalculation comes ahead of the checks so that they judge the new results rather than the
    // values from before.
    if (recalculate) {
        wb->recalcVolatiles();
        wb->refreshView();
    }
    // checkAnswers takes the document from this field and returns without a word when it is null,
    // so it has to be set before that call.
    document = &doc;
    answerErrors.clear();
    constraintErrors.clear();
    keyProblems.clear();
    multitabProblems.clear();

    checkAnswers();

    for (const InvalidCell& invalid : wb->invalidCells())
        constraintErrors.push_back({invalid.cell, invalid.constraint, invalid.rule});

    // Hidden sheets take part here, while checkAnswers passes over them.
    for (int i = 0; i < wb->sheetCount(); ++i) {
        auto* sheet = static_cast<CQstSheet*>(wb->sheet(i));
        for (int p = 0; p < sheet->patternCount(); ++p)
            sheet->pattern(p)->key().checkAll(keyProblems, true);
    }

    for (const auto& group : doc.multitabGroups())
        group->checkItems(multitabProblems, true);
}

// Works in two passes over the visible sheets: the first gathers the patterns excused from
// mandatory answers, the second judges each cell. It clears its own list because it can also be
// called without run.
void CQstAnswerChecker::checkAnswers()
{
    answerErrors.clear();
    if (!document)
        return;
    CQstWorkbook* wb = document->workbook();
    // Lists are read from the sheets as they are now, and no stale set is left behind.
    wb->listValueCache().clear();

    QSet<const CQstPatternBuilder*> exempt;
    for (int i = 0; i < wb->sheetCount(); ++i) {
        auto* sheet = static_cast<CQstSheet*>(wb->sheet(i));
        if (sheet->isHidden())
            continue;
        for (int p = 0; p < sheet->patternCount(); ++p) {
            const CQstPatternBuilder* pattern = sheet->pattern(p);
            if (pattern->allowEmpty && pattern->isSingleEmptyLine())
                exempt.insert(pattern);
        }
    }

    for (int i = 0; i < wb->sheetCount(); ++i) {
        auto* sheet = static_cast<CQstSheet*>(wb->sheet(i));
        if (sheet->isHidden())
            continue;
        sheet->store().cellInfos.forEach([&](CellAddress address, CCustomCellInfo* custom) {
            auto* info = dynamic_cast<CQstCellInfo*>(custom);
            CQstComponentDefinition* component = info ? info->component() : nullptr;
            if (!component)
                return;
            const Cell cell{sheet, address};
            // A cell gets at most one error: a missing answer ends its check, and so does the
            // excuse of a pattern left as one empty line.
            if (!component->checkMandatory(sheet, cell.column(), cell.row())) {
                if (!exempt.contains(info->pattern()))
                    answerErrors.push_back({cell, loadString("strMandatoryAnswer")});
                return;
            }
            auto* combo = dynamic_cast<CQstComponentCombo*>(component);
            const CDataSource* source = combo ? cell.dataSource() : nullptr;
            // Of the combos, those fed by a plain value list or by no source end here without an
            // error.
            if (!source || source->kind == CDataSource::ValueList || source->kind == CDataSource::None)
                return;
            // A combo that takes typing is judged by its own checkValue on the displayed text, not
            // by membership in the list. An empty cell is passed as an empty text.
            if (combo->isEditableText()) {
                bool ok = false;
                const CValue& value = cell.value();
                const QString text = value.isEmpty()
                                         ? QString()
                                         : valueToDisplayTextWith(value, wb->culture(), wb->language(), ok);
                QString message;
                if (!combo->checkValue(text, cell, message))
                    answerErrors.push_back({cell, message});
                return;
            }
            QString text;
            if (!source->acceptsValueOf(cell, &text))
                answerErrors.push_back(
                    {cell, loadString("strItemsErrValueNoInSet").arg(text, labelOf(*combo))});
        });
    }
    wb->listValueCache().clear();
}

} // namespace KS
