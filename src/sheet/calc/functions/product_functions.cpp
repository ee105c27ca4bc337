/*
 * Evaluates the product's own sheet functions, which mostly ask the sheet or workbook for
 * something instead of calculating. Each evaluate checks its arguments, takes the sheet from the
 * calling cell or from a reference argument, and turns a missing sheet or a "not found" answer
 * into an error value. The functions keep no state of their own. The multi-sheet aggregates have
 * only their destructors here, since their evaluation is inherited. Registration at the end ties
 * all the classes to the function registry.
 */
#include "sheet/calc/functions/product_functions.h"

#include "sheet/formula/function_registry.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"
#include "sheet/workbook/workbook.h"

namespace KS {

KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncKSCONCATLIST)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncKSDISPLAYTEXT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncKSMOAXIS)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncKSMOAXISVAL)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncKSMOGETSHEETNAME)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncKSMOGETSHEETNAMEFROMITEMNUM)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncKSMOITEMNUM)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncKSPATNUM)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncKSVALIDMAILADDRESS)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncKSADMAILADDRESS)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncKSPJSIZE)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncKSHASH)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncKSISUSERCONNECTED)

CFuncKSMSSUM::~CFuncKSMSSUM() = default;
CFuncKSMSCOUNT::~CFuncKSMSCOUNT() = default;
CFuncKSMSCOUNTA::~CFuncKSMSCOUNTA() = default;
CFuncKSMSMIN::~CFuncKSMSMIN() = default;
CFuncKSMSMAX::~CFuncKSMSMAX() = default;
CFuncKSMSAVERAGE::~CFuncKSMSAVERAGE() = default;
CFuncKSMSCONCATENATE::~CFuncKSMSCONCATENATE() = default;

namespace {

// Taking text by reference matters: callers pass the string that the call in the first argument
// fills. It is read only in the body, after both arguments are evaluated, so their order makes no
// difference.
CValue textOrNotAvailable(bool found, const QString& text)
{
    return found ? CValue(text) : makeError(ErrorNA);
}

CWorkbook* workbookOf(const Cell& context)
{
    // Gives null for a cell without a sheet, so callers must test the result.
    return context.sheet ? context.sheet->workbook() : nullptr;
}

} // namespace

CValue CFuncKSCONCATLIST::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString separator, out;
    if (!a.text(0, separator))
        return a.error;
    // With a separator and nothing to join, the separator itself is the result.
    if (arguments.size() == 1)
        return CValue(separator);
    for (size_t i = 1; i < arguments.size(); ++i) {
        QString text;
        if (!a.text(i, text))
            return a.error;
        // Written before each item but the first, even when an item is empty: "," with "a", "" and
        // "b" gives "a,,b".
        if (i > 1)
            out += separator;
        out += text;
    }
    return CValue(out);
}

CValue CFuncKSDISPLAYTEXT::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    // Needs at least one argument. A plain value is refused because the text is rendered from a
    // cell, not from the value.
    if (!arguments[0].isReference() || !arguments[0].reference().sheet)
        return makeError(ErrorRef);
    ScalarArguments a(arguments, context);
    const CValue* ignored = nullptr;
    // The value is fetched only to let an error in the referenced cell come out as that error and
    // not as rendered text.
    if (!a.value(0, ignored))
        return a.error;
    const RangeRef ref = arguments[0].reference();
    CellRenderStyle style;
    // For a range only its first cell is rendered. The style has to be passed to renderText but is
    // dropped afterwards.
    return CValue(Cell{ref.sheet, ref.first}.renderText(style));
}

// The sheet answers group names with (group offset, name, 0, -, false) and item
// names with (0, -, item offset, name, true).
CValue CFuncKSMOAXIS::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    int offset = 0;
    if (!a.integer(0, offset, 0))
        return a.error;
    QString group, unused;
    // The && keeps a cell without a sheet from being dereferenced and leads to ErrorNA, as does a
    // name the sheet does not find.
    return textOrNotAvailable(
        context.sheet && context.sheet->multitabItemName(offset, group, 0, unused, false), group);
}

CValue CFuncKSMOAXISVAL::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    int offset = 0;
    if (!a.integer(0, offset, 0))
        return a.error;
    QString item, unused;
    return textOrNotAvailable(context.sheet && context.sheet->multitabItemName(0, unused, offset, item, true),
                              item);
}

CValue CFuncKSMOGETSHEETNAME::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString item, group, name;
    int n = 0;
    // The group is optional and stays empty when absent; has(1) keeps an absent argument from
    // being read as text. The chain stops at the first failure, so a.error belongs to that
    // argument.
    if (!a.text(0, item) || (a.has(1) && !a.text(1, group)) || !a.integer(2, n, 0))
        return a.error;
    // Argument errors have been returned by now, so ErrorNA here means no item name or no sheet.
    if (item.isEmpty() || !context.sheet)
        return makeError(ErrorNA);
    return textOrNotAvailable(context.sheet->findMultitabSheet(group, item, n, name), name);
}

CValue CFuncKSMOGETSHEETNAMEFROMITEMNUM::evaluate(const FunctionArguments& arguments,
                                                  const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString group, name;
    int item = 0, n = 0;
    if (!a.integer(0, item) || (a.has(1) && !a.text(1, group)) || !a.integer(2, n, 0))
        return a.error;
    // Item numbers start at 1 while n starts at 0, and anything lower is answered with ErrorNA
    // without asking the sheet.
    if (item < 1 || n < 0 || !context.sheet)
        return makeError(ErrorNA);
    return textOrNotAvailable(context.sheet->multitabSheetName(item, group, n, name), name);
}

CValue CFuncKSMOITEMNUM::evaluate(const FunctionArguments&, const Cell& context) const
{
    const int index = context.sheet ? context.sheet->currentItemIndex() : -1;
    // A missing sheet and a negative index share one path; index 0 is returned as a number.
    return index < 0 ? makeError(ErrorNA) : makeNumber(index);
}

CValue CFuncKSPATNUM::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    CSheet* sheet = context.sheet;
    CellAddress address = context.address;
    // Without an argument the function describes the cell it stands in. With one, the sheet and
    // the first cell of the reference replace both defaults together, so the address is not looked
    // up on the wrong sheet.
    if (!arguments.empty()) {
        if (!arguments[0].isReference() || !arguments[0].reference().sheet)
            return makeError(ErrorRef);
        sheet = arguments[0].reference().sheet;
        address = arguments[0].reference().first;
    }
    const int line = sheet ? sheet->patternLineNumber(cellColumn(address), cellRow(address)) : 0;
    return line == 0 ? makeError(ErrorNA) : makeNumber(line);
}

CValue CFuncKSPJSIZE::evaluate(const FunctionArguments& arguments, const Cell&) const
{
    if (!arguments[0].isReference() || !arguments[0].reference().sheet)
        return makeError(ErrorNA);
    const RangeRef ref = arguments[0].reference();
    // Unlike KSDISPLAYTEXT and KSPATNUM, which use the first cell of a range, this one refuses a
    // range of several cells.
    if (ref.first != ref.last)
        return makeError(ErrorValue);
    const int size = ref.sheet->attachmentSize(cellColumn(ref.first), cellRow(ref.first));
    // Only a negative size is an error, so a size of 0 is a valid result.
    return size < 0 ? makeError(ErrorValue) : makeNumber(size);
}

CValue CFuncKSVALIDMAILADDRESS::evaluate(const FunctionArguments&, const Cell& context) const
{
    const CWorkbook* workbook = workbookOf(context);
    // Without a workbook the result is an empty text and not an error.
    return CValue(workbook ? workbook->userMailAddress() : QString());
}

CValue CFuncKSADMAILADDRESS::evaluate(const FunctionArguments&, const Cell&) const
{
    // No provider of an administrator address is installed anywhere.
    return makeError(ErrorNA);
}

CValue CFuncKSISUSERCONNECTED::evaluate(const FunctionArguments&, const Cell& context) const
{
    const CWorkbook* workbook = workbookOf(context);
    // The session is checked only if there is a workbook; without one the answer is false.
    return makeBoolean(workbook && workbook->checkSession());
}

CValue CFuncKSHASH::evaluate(const FunctionArguments&, const Cell&) const
{
    return makeError(ErrorNotSupported);
}

void registerProductFunctions(CFunctionRegistry& registry)
{
    // The range 157 to 185 is wider than the list of 20 classes, so the two do not match one to
    // one.
    registerFamily(registry, 157, 185,
                   {KS_MEMBER(CFuncKSCONCATLIST),
                    KS_MEMBER(CFuncKSDISPLAYTEXT),
                    KS_MEMBER(CFuncKSMOAXIS),
                    KS_MEMBER(CFuncKSMOAXISVAL),
                    KS_MEMBER(CFuncKSMOGETSHEETNAME),
                    KS_MEMBER(CFuncKSMOITEMNUM),
                    KS_MEMBER(CFuncKSMOGETSHEETNAMEFROMITEMNUM),
                    KS_MEMBER(CFuncKSPATNUM),
                    KS_MEMBER(CFuncKSVALIDMAILADDRESS),
                    KS_MEMBER(CFuncKSADMAILADDRESS),
                    KS_MEMBER(CFuncKSPJSIZE),
                    KS_MEMBER(CFuncKSHASH),
                    KS_MEMBER(CFuncKSISUSERCONNECTED),
                    KS_MEMBER(CFuncKSMSSUM),
                    KS_MEMBER(CFuncKSMSCOUNT),
                    KS_MEMBER(CFuncKSMSCOUNTA),
                    KS_MEMBER(CFuncKSMSMIN),
                    KS_MEMBER(CFuncKSMSMAX),
                    KS_MEMBER(CFuncKSMSAVERAGE),
                    KS_MEMBER(CFuncKSMSCONCATENATE)});
}

} // namespace KS
