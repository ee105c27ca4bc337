/*
 * Evaluates a formula's compiled codes on a value stack and works out the order in which pending
 * formulas must be evaluated. The evaluator walks the codes once, pushing operands and replacing
 * them with results; references stay unresolved on the stack until an operator or the end of the
 * formula needs their value. The ordering part walks from a formula through the cells it reads and
 * lists precedents before their readers. Both parts rely on the formula's evaluation state, which
 * moves from pending to ordered to settled, and both reuse buffers held per thread.
 */
#include "sheet/formula/formula.h"
#include "sheet/formula/formula_workbook.h"
#include "sheet/formula/function_registry.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/workbook/defined_name.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"

#include <memory>
#include <vector>

namespace KS {

namespace {

// Per thread: a workbook belongs to one thread, and importers evaluate on their own.
thread_local quint32 t_nestedEvaluations = 0;
// Number of evaluate calls now running on this thread past the depth check. It both enforces the
// depth limit and selects the entry of t_buffers, so it must be raised before a BufferLease is
// made.
thread_local int t_depth = 0;

struct DepthGuard
{
    DepthGuard() { ++t_depth; }
    ~DepthGuard() { --t_depth; }
};

// The value stack and argument list of an evaluation, one pair per nesting
// depth, kept so that a pass over many formulas does not allocate for each.
struct EvaluationBuffers
{
    std::vector<CValue> stack;
    FunctionArguments arguments;
    std::vector<const CFormula::IfTable*> ifs;
    std::vector<size_t> callees;
};

// Indexed by depth. The entries are pointers, so a deeper evaluation may grow this vector while
// outer ones still hold references into their own buffers.
thread_local std::vector<std::unique_ptr<EvaluationBuffers>> t_buffers;

// Lends the buffers of the current depth; they are handed back empty.
class BufferLease
{
public:
    // Takes the depth at construction and keeps the pointer, so the lease does not depend on
    // t_depth afterwards. Two leases at the same depth would share one set of buffers; a
    // DepthGuard in front of each lease prevents that.
    BufferLease()
    {
        const size_t depth = size_t(t_depth);
        if (t_buffers.size() <= depth)
            t_buffers.resize(depth + 1);
        if (!t_buffers[depth]) {
            t_buffers[depth] = std::make_unique<EvaluationBuffers>();
            t_buffers[depth]->stack.reserve(32);
            t_buffers[depth]->arguments.reserve(8);
        }
        m_buffers = t_buffers[depth].get();
    }
    // Clearing drops the values but keeps the capacity, which is the point of the buffers. It also
    // runs on the early returns of evaluate, where values may still lie on the stack.
    ~BufferLease()
    {
        m_buffers->stack.clear();
        m_buffers->arguments.clear();
        m_buffers->ifs.clear();
        m_buffers->callees.clear();
    }
    BufferLease(const BufferLease&) = delete;
    BufferLease& operator=(const BufferLease&) = delete;

    std::vector<CValue>& stack() { return m_buffers->stack; }
    FunctionArguments& arguments() { return m_buffers->arguments; }
    std::vector<const CFormula::IfTable*>& ifs() { return m_buffers->ifs; }
    std::vector<size_t>& callees() { return m_buffers->callees; }

private:
    EvaluationBuffers* m_buffers;
};

// An empty name means the sheet the formula is read from. The result is null for a named sheet
// without a workbook, so callers must test it: the evaluator turns null into ErrorRef and the
// ordering walk skips the range.
CSheet* findSheet(const CFormulaWorkbook* workbook, const QString& name, CSheet* context)
{
    if (name.isEmpty())
        return context;
    return workbook ? workbook->sheetByName(name, context) : nullptr;
}

} // namespace

// Counts only the evaluations started without a context cell on the calling thread since the last
// reset.
quint32 nestedEvaluationCount()
{
    return t_nestedEvaluations;
}

void resetNestedEvaluationCount()
{
    t_nestedEvaluations = 0;
}

// Runs the codes against the context cell, or against the formula's own place when context is
// null. The offsets shift the references before they are looked up and are passed on to defined
// names. With keepReference a result that is a reference is returned as it is instead of being
// replaced by its value. Failures come back as error values.
CValue CFormula::evaluate(const Cell* context, bool keepReference, int columnOffset, int rowOffset)
{
    const Cell ctx = context ? *context : place();
    if (m_workbook)
        m_workbook->countEvaluation();
    if (!context)
        ++t_nestedEvaluations;

    // Still evaluating here means that the formula has reached itself. The first re-entry is let
    // through with a count of 1; the second makes it 2 and ends the recursion with ErrorCircle. An
    // entry in another state starts the count again from 0.
    if (m_state == StateEvaluating) {
        if (++m_reentryCount >= 2) {
            m_state = StateSettled;
            m_reentryCount = 0;
            return makeError(ErrorCircle);
        }
    } else {
        m_reentryCount = 0;
    }
    if (!m_valid) {
        m_state = StateSettled;
        return makeError(ErrorSyntax);
    }
    // Deep chains read on demand would overflow the stack; the state is kept so
    // that an ordered pass evaluates the formula properly later.
    if (t_depth >= kMaxEvaluationDepth)
        return makeError(ErrorUnknown);
    // Declared before the lease on purpose: the lease then picks the buffers of the raised depth,
    // and on return it empties them before the depth drops again.
    DepthGuard depth;
    m_state = StateEvaluating;

    const CValueManager& manager = valueManagerOf(ctx);
    BufferLease buffers;
    std::vector<CValue>& stack = buffers.stack();
    FunctionArguments& arguments = buffers.arguments();
    std::vector<const IfTable*>& ifs = buffers.ifs();
    // Stack slots holding a function id pushed by the code itself: only those may
    // be called, never a number a name or a cell produced.
    std::vector<size_t>& callees = buffers.callees();
    // Called once the condition of an IF is popped and the function id is on top. That slot is
    // about to receive a result, so it must lose its right to be called.
    auto dropCallee = [&] {
        if (!callees.empty() && callees.back() + 1 == stack.size())
            callees.pop_back();
    };
    auto resolve = [&](const CValue& v) -> const CValue& { return CValue::resolveReference(v, ctx, false); };
    // Ends a run that got past the checks above. A return that bypasses it would leave the state
    // at evaluating, and the next call would be taken for a re-entry.
    auto finish = [&](CValue v) {
        m_state = StateSettled;
        return v;
    };

    const size_t codeCount = m_codes.size();
    size_t p = 0;
    while (p < codeCount) {
        // An IF runs only the branch it needs, steered by its table. Take codes 0 function id, 1
        // condition, 2 true branch, 3 false branch, 4 call: entries 1, 2 and 3 of the table are
        // then 1, 2 and 4. Without a false branch the table has three entries and entry 2 is the
        // call itself. The innermost IF is the last in ifs, and it is tested before each code is
        // read.
        if (!ifs.empty()) {
            const IfTable& t = *ifs.back();
            if (t.size() < 3) {
                stack.clear();
                break;
            }
            // The condition has just been computed and lies above the function id, hence the two
            // values required. In the example this is p = 2.
            if (p == size_t(t[1] + 1) && stack.size() >= 2) {
                const CValue condition = resolve(stack.back());
                bool ok = false;
                const bool b = valueToBoolean(manager, condition, ok);
                if (!ok) {
                    // A condition that is an error, or cannot become a boolean, is the result of
                    // the whole IF. It replaces the function id and p moves past the call, to 5 in
                    // the example. The continue matters: the new position may be a boundary of an
                    // enclosing IF, which has to be tested first.
                    CValue outcome = condition.isError() ? condition : makeError(ErrorValue);
                    stack.pop_back();
                    dropCallee();
                    stack.back() = std::move(outcome);
                    ifs.pop_back();
                    p = size_t((t.size() >= 4 ? t.back() : t[2]) + 1);
                    continue;
                }
                // When true, the condition stays on the stack as the first argument and the true
                // branch follows. A table with four entries is kept, because the false branch
                // still has to be jumped over.
                if (b) {
                    if (t.size() != 4)
                        ifs.pop_back();
                } else if (t.size() == 3) {
                    // False without a false branch: the result is the boolean false and the call
                    // is skipped.
                    stack.pop_back();
                    dropCallee();
                    stack.back() = makeBoolean(false);
                    ifs.pop_back();
                    p = size_t(t[2] + 1);
                    continue;
                } else {
                    // The skipped true branch still needs a slot, since the call takes a fixed
                    // number of arguments. The error only fills that slot, and p goes to the first
                    // code of the false branch, 3 in the example.
                    stack.push_back(makeError(ErrorNotSupported));
                    ifs.pop_back();
                    p = size_t(t[2] + 1);
                    continue;
                }
            } else if (t.size() >= 4 && p == size_t(t[2] + 1)) {
                // The true branch is done. A filler takes the place of the false argument and p
                // goes to the call itself, 4 in the example, so the call finds condition, value
                // and filler. There is no continue because the call is executed in this same turn.
                stack.push_back(makeError(ErrorNotSupported));
                ifs.pop_back();
                p = size_t(t[3]);
            }
        }

        const quint16 code = m_codes[p];
        const int operand = formulaOperand(code);
        switch (formulaOpcode(code)) {
        case OpConstant:
            stack.push_back(m_constants && size_t(operand) < m_constants->size()
                                ? (*m_constants)[size_t(operand)]
                                : makeError(ErrorSyntax));
            break;
        case OpReserved:
        case OpParen:
        case OpUnaryPlus:
            break;
        case OpEmptyString:
            stack.push_back(CValue(QString()));
            stack.back().setString(QString());
            break;
        case OpChar:
            stack.push_back(CValue(QString(QChar(ushort(operand)))));
            break;
        case OpBoolean:
            stack.push_back(makeBoolean(operand != 0));
            break;
        case OpSmallInt:
            stack.push_back(makeNumber(operand));
            break;
        case OpError:
            stack.push_back(makeError(operand));
            break;
        case OpMissingArg:
            stack.emplace_back();
            break;
        case OpFunction: {
            const CFunction* function = CFunctionRegistry::instance()->functionById(operand);
            if (function && function->isIf) {
                if (const IfTable* table = ifTableAt(int(p)))
                    ifs.push_back(table);
            }
            // The size before the push is the index of the slot that the id is about to take.
            callees.push_back(stack.size());
            stack.push_back(makeNumber(operand));
            break;
        }
        case OpCellRef:
        case OpRangeRef: {
            if (size_t(operand) >= m_references.size()) {
                stack.push_back(makeError(ErrorRef));
                break;
            }
            // A copy, so that shifting it leaves the formula's own reference list unchanged for
            // the next evaluation.
            FormulaReference ref = m_references[size_t(operand)];
            if (columnOffset || rowOffset)
                ref.offset(ctx.sheet, columnOffset, rowOffset, true);
            CSheet* sheet = ref.isValid() ? findSheet(m_workbook, ref.sheetName, ctx.sheet) : nullptr;
            if (!sheet)
                stack.push_back(makeError(ErrorRef));
            else if (ref.first == ref.last)
                stack.push_back(CValue::fromCell(sheet, ref.first));
            else
                stack.push_back(CValue::fromRange(sheet, CellRange{ref.first, ref.last}));
            break;
        }
        case OpCall: {
            const size_t n = size_t(operand);
            // The call needs its n arguments and the function id below them. For two arguments the
            // stack ends with id, a, b; a and b are moved out and the id becomes the top, to be
            // replaced by the result.
            if (stack.size() < n + 1)
                return finish(makeError(ErrorValue));
            arguments.clear();
            for (size_t i = stack.size() - n; i < stack.size(); ++i)
                arguments.push_back(std::move(stack[i]));
            stack.resize(stack.size() - n);
            // Ids that lay among the arguments have left the stack. Their entries must go too, or
            // a later value in the same slot would count as callable.
            while (!callees.empty() && callees.back() >= stack.size())
                callees.pop_back();
            CValue& top = stack.back();
            const bool called = !callees.empty() && callees.back() + 1 == stack.size();
            if (called)
                callees.pop_back();
            if (!called || !top.isNumber()) {
                top = makeError(ErrorName);
                break;
            }
            // The function may evaluate other formulas while it runs. Those use the buffers of a
            // greater depth, so the arguments and the reference to the top slot stay valid.
            const CFunction* function = CFunctionRegistry::instance()->functionById(int(top.number()));
            if (!function)
                top = makeError(ErrorName);
            else
                top = function->call(arguments, ctx);
            break;
        }
        case OpAdd:
        case OpSub:
        case OpMul:
        case OpDiv:
        case OpPow:
        case OpConcat:
        case OpEq:
        case OpLt:
        case OpGt:
        case OpNe:
        case OpGe:
        case OpLe: {
            if (stack.size() < 2) {
                // Too few operands: the empty stack and the jump to the end lead to ErrorSyntax
                // after the loop.
                stack.clear();
                p = codeCount;
                continue;
            }
            // The right operand was pushed last. Both are copied, because resolve returns a
            // reference and the slots are popped or overwritten below.
            const CValue right = resolve(stack.back());
            stack.pop_back();
            const CValue left = resolve(stack.back());
            CValue& out = stack.back();
            const FormulaOpcode op = formulaOpcode(code);
            switch (op) {
            case OpAdd:
                out = addValues(manager, left, right);
                break;
            case OpSub:
                out = subtractValues(manager, left, right);
                break;
            case OpMul:
                out = multiplyValues(manager, left, right);
                break;
            case OpDiv:
                out = divideValues(manager, left, right);
                break;
            case OpPow:
                out = powerValues(manager, left, right);
                break;
            case OpConcat:
                if (left.isError())
                    out = left;
                else if (right.isError())
                    out = right;
                else
                    out = CValue(valueToPlainText(manager, left) + valueToPlainText(manager, right));
                break;
            default: {
                // Comparisons share this path. An error on the left wins over one on the right,
                // and an operand that is still a reference after resolving cannot be compared and
                // gives ErrorNA. Otherwise the sign of compare decides: r = -1 makes less, not
                // equal and less or equal true.
                if (left.isError()) {
                    out = left;
                } else if (right.isError()) {
                    out = right;
                } else if (left.isReference() || right.isReference()) {
                    out = makeError(ErrorNA);
                } else {
                    const int r = CValue::compare(left, right, false);
                    bool b = false;
                    switch (op) {
                    case OpEq:
                        b = r == 0;
                        break;
                    case OpLt:
                        b = r < 0;
                        break;
                    case OpGt:
                        b = r > 0;
                        break;
                    case OpNe:
                        b = r != 0;
                        break;
                    case OpGe:
                        b = r >= 0;
                        break;
                    default:
                        b = r <= 0;
                        break;
                    }
                    out = makeBoolean(b);
                }
                break;
            }
            }
            break;
        }
        case OpNegate:
            if (!stack.empty())
                stack.back() = negateValue(manager, CValue(resolve(stack.back())));
            break;
        case OpPercent:
            if (!stack.empty())
                stack.back() = multiplyValues(manager, CValue(resolve(stack.back())), makeNumber(0.01));
            break;
        case OpUnknownFunction:
            stack.push_back(makeError(ErrorName));
            break;
        case OpRange: {
            if (stack.size() < 2) {
                stack.clear();
                p = codeCount;
                continue;
            }
            // The operands are not resolved here, since the operator works on the places and not
            // on their values.
            CValue right = std::move(stack.back());
            stack.pop_back();
            CValue& left = stack.back();
            if (left.isError())
                break;
            if (right.isError()) {
                left = right;
                break;
            }
            if (left.isReference() && right.isReference() && left.reference().sheet &&
                left.reference().sheet == right.reference().sheet) {
                // The result is the smallest rectangle around both operands, in whatever order
                // they come. B2:C3 with A5 gives columns 1 to 3 and rows 2 to 5, that is A2:C5.
                const RangeRef a = left.reference(), b = right.reference();
                const int c1 = qMin(qMin(cellColumn(a.first), cellColumn(a.last)),
                                    qMin(cellColumn(b.first), cellColumn(b.last)));
                const int c2 = qMax(qMax(cellColumn(a.first), cellColumn(a.last)),
                                    qMax(cellColumn(b.first), cellColumn(b.last)));
                const int r1 =
                    qMin(qMin(cellRow(a.first), cellRow(a.last)), qMin(cellRow(b.first), cellRow(b.last)));
                const int r2 =
                    qMax(qMax(cellRow(a.first), cellRow(a.last)), qMax(cellRow(b.first), cellRow(b.last)));
                left =
                    CValue::fromRange(a.sheet, CellRange{makeCellAddress(c1, r1), makeCellAddress(c2, r2)});
            } else {
                left = makeError(ErrorRef);
            }
            break;
        }
        case OpName: {
            QString name;
            if (m_constants && size_t(operand) < m_constants->size() &&
                (*m_constants)[size_t(operand)].isString())
                name = (*m_constants)[size_t(operand)].text();
            DefinedNameInfo info;
            if (!m_workbook || !m_workbook->findName(name, ctx.sheet, info)) {
                stack.push_back(makeError(ErrorName));
            } else if (info.definedName) {
                // A name with its own definition is evaluated in the context of this cell, with
                // the same offsets. This is tested first, so a direct reference in info counts
                // only without a definition.
                stack.push_back(info.definedName->evaluate(ctx, columnOffset, rowOffset));
            } else if (info.kind == NameKindReference && info.reference.isValid()) {
                CSheet* sheet = findSheet(m_workbook, info.reference.sheetName, ctx.sheet);
                if (!sheet)
                    stack.push_back(makeError(ErrorRef));
                else if (info.reference.first == info.reference.last)
                    stack.push_back(CValue::fromCell(sheet, info.reference.first));
                else
                    stack.push_back(
                        CValue::fromRange(sheet, CellRange{info.reference.first, info.reference.last}));
            } else {
                stack.push_back(makeError(info.kind == NameKindReference ? ErrorRef : ErrorValue));
            }
            break;
        }
        case OpUnion:
            // Two operands become one error, which keeps the stack balanced for the codes that
            // follow.
            if (!stack.empty())
                stack.pop_back();
            if (!stack.empty())
                stack.back() = makeError(ErrorNotSupported);
            break;
        }
        ++p;
    }

    // A well-formed formula leaves exactly one value. This also catches the branches above that
    // cleared the stack.
    if (stack.size() != 1)
        return finish(makeError(ErrorSyntax));
    CValue v = std::move(stack.front());
    // An empty result is shown as the number 0. The flag keeps such a zero from taking on the
    // display kind of the cell's number format below.
    bool zeroFromEmpty = false;
    if (v.isEmpty()) {
        v = makeNumber(0);
        zeroFromEmpty = true;
    } else if (v.isReference() && !keepReference) {
        v = CValue(resolve(v));
        if (v.isEmpty()) {
            v = makeNumber(0);
            zeroFromEmpty = true;
        }
    }
    // The format is that of the formula's own cell, not of the context cell. Kind 0 leaves the
    // value's display kind as it is, and text is given kind 0 even in a formatted cell.
    if (!zeroFromEmpty && belongsToCell()) {
        const CNumberFormat* format =
            m_owner->store().numberFormats.find(cellColumn(m_cell), cellRow(m_cell));
        const int kind = format ? format->displayKind() : 0;
        if (kind != 0)
            v.setDisplayKind(v.isString() ? quint8(0) : quint8(kind));
    }
    return finish(std::move(v));
}

namespace {

// The sheet may be null when its name cannot be found; the walk passes over such a range.
struct OrderRange
{
    CSheet* sheet;
    CellAddress first;
    CellAddress last;
};

// One formula being ordered: the ranges it reads (its stretch of the shared
// range list) and where the walk stands.
struct OrderFrame
{
    // The stretch runs from begin up to, but not including, end, and next is the range to take up
    // next. While inRange is set, column and row are the cell to look at next, so the walk can
    // leave for a precedent and resume there.
    CFormula* formula;
    size_t begin = 0, next = 0, end = 0;
    bool inRange = false;
    CSheet* sheet = nullptr;
    int firstRow = 0, column = 0, row = 0, lastColumn = 0, lastRow = 0;
};

// The buffers of a walk, kept for the next one: a pass orders thousands of
// formulas and must not allocate for each.
struct OrderScratch
{
    std::vector<OrderFrame> frames;
    std::vector<OrderRange> ranges;
};

thread_local OrderScratch t_orderScratch;
constexpr size_t kKeptOrderFrames = 4096;

// Appends the ranges the formula reads to the list.
void rangesRead(CFormula* f, std::vector<OrderRange>& ranges)
{
    CFormulaWorkbook* workbook = f->workbook();
    for (const FormulaReference& ref : f->references()) {
        if (!ref.isValid())
            continue;
        ranges.push_back({findSheet(workbook, ref.sheetName, f->owner()), ref.first, ref.last});
    }
    if ((f->flags() & CFormula::UsesReferenceNames) && workbook && f->constants()) {
        for (quint16 code : f->codes()) {
            if (formulaOpcode(code) != OpName)
                continue;
            const size_t index = size_t(formulaOperand(code));
            if (index >= f->constants()->size() || !(*f->constants())[index].isString())
                continue;
            DefinedNameInfo info;
            if (!workbook->findName((*f->constants())[index].text(), f->owner(), info))
                continue;
            if (info.kind != NameKindReference || !info.reference.isValid())
                continue;
            ranges.push_back({findSheet(workbook, info.reference.sheetName, f->owner()), info.reference.first,
                              info.reference.last});
        }
    }
}

// False only when the range is small and holds no pending formula, self
// included: then no walk of this pass will find one there.
template <typename FormulaMap> bool holdsPendingFormula(const FormulaMap& formulas, const OrderRange& range)
{
    constexpr qint64 kSmallRange = 16;
    const int c1 = cellColumn(range.first), r1 = cellRow(range.first);
    const int c2 = qMin(cellColumn(range.last), formulas.maxColumn());
    const int r2 = qMin(cellRow(range.last), formulas.maxRow());
    if (c2 < c1 || r2 < r1)
        return false;
    if ((qint64(c2) - c1 + 1) * (qint64(r2) - r1 + 1) > kSmallRange)
        return true;
    for (int c = c1; c <= c2; ++c) {
        if (!formulas.mayHoldColumn(c))
            continue;
        for (int r = r1; r <= r2; ++r) {
            const CFormula* g = formulas.find(c, r);
            if (g && g->evaluationState() == CFormula::StatePending)
                return true;
        }
    }
    return false;
}

CFormula* pendingFormulaAt(CSheet* sheet, int column, int row, const CFormula* self)
{
    CFormula* g = sheet->store().formulas.find(column, row);
    return g && g != self && g->evaluationState() == CFormula::StatePending ? g : nullptr;
}

// The walk of collectEvaluationOrder with an explicit stack: the same order as
// visiting each pending precedent recursively, without the stack depth.
void orderFrom(CFormula* start, CCalcOrder& order)
{
    if (start->evaluationState() == CFormula::StateOrdered)
        return;
    // Taken, not borrowed, so that a walk started during this one gets buffers of its own.
    OrderScratch scratch = std::move(t_orderScratch);
    std::vector<OrderFrame>& frames = scratch.frames;
    std::vector<OrderRange>& ranges = scratch.ranges;
    auto pushFrame = [&](CFormula* f) {
        const size_t begin = ranges.size();
        rangesRead(f, ranges);
        frames.push_back(OrderFrame{f, begin, begin, ranges.size()});
    };
    pushFrame(start);
    while (!frames.empty()) {
        OrderFrame& frame = frames.back();
        CFormula* next = nullptr;
        while (!next) {
            if (frame.inRange) {
                if (frame.column > frame.lastColumn) {
                    frame.inRange = false;
                    continue;
                }
                // No formula can be in this column, so the walk goes straight to the top of the
                // next one.
                if (!frame.sheet->store().formulas.mayHoldColumn(frame.column)) {
                    frame.row = frame.firstRow;
                    ++frame.column;
                    continue;
                }
                next = pendingFormulaAt(frame.sheet, frame.column, frame.row, frame.formula);
                // The position moves on before the found formula is visited, so this frame
                // continues with the following cell afterwards. Cells are taken column by column:
                // B2, B3, C2, C3 for B2:C3.
                if (++frame.row > frame.lastRow) {
                    frame.row = frame.firstRow;
                    ++frame.column;
                }
                continue;
            }
            if (frame.next >= frame.end)
                break;
            const OrderRange range = ranges[frame.next++];
            if (!range.sheet)
                continue;
            const auto& formulas = range.sheet->store().formulas;
            if (range.first == range.last) {
                // A cell without a formula still to order never will have one in this
                // pass: it needs no mark, and most references are such cells. The
                // mark of a pending one is kept on the formula, not in a table.
                const int column = cellColumn(range.first);
                CFormula* g =
                    formulas.mayHoldColumn(column) ? formulas.find(column, cellRow(range.first)) : nullptr;
                if (!g || (g != frame.formula && g->evaluationState() != CFormula::StatePending) ||
                    g->isOrderMarked())
                    continue;
                g->setOrderMarked();
                if (g != frame.formula)
                    next = g;
                continue;
            }
            // Likewise a small range without a formula still to order: most
            // ranges are short rows or columns of plain values.
            if (!holdsPendingFormula(formulas, range))
                continue;
            // Each larger range is walked once per order, however many formulas read it.
            if (!order.visited.insert(RangeRef(range.sheet, range.first, range.last)))
                continue;
            frame.sheet = range.sheet;
            frame.column = cellColumn(range.first);
            frame.firstRow = frame.row = cellRow(range.first);
            frame.lastColumn = qMin(cellColumn(range.last), formulas.maxColumn());
            frame.lastRow = qMin(cellRow(range.last), formulas.maxRow());
            frame.inRange = frame.row <= frame.lastRow;
        }
        if (next) {
            // This may reallocate frames and leave the reference frame dangling, so the loop must
            // start over and fetch it again.
            pushFrame(next);
            continue;
        }
        // Taken out of the frame before it is popped. Later frames add their ranges behind this
        // one's and have already removed them, so cutting the list back to begin removes just the
        // stretch of this formula.
        CFormula* done = frame.formula;
        ranges.resize(frame.begin);
        frames.pop_back();
        // In a cycle a formula can have two frames. With A1 reading B1 and B1 reading A1, the walk
        // from A1 enters A1 again through B1; the inner frame lists it, and the outer one finds it
        // ordered and does not list it twice.
        if (done->evaluationState() == CFormula::StatePending) {
            done->setEvaluationState(CFormula::StateOrdered);
            order.formulas.push_back(done);
        }
    }
    // The buffers of a deep walk are let go rather than held by the thread.
    if (frames.capacity() <= kKeptOrderFrames && ranges.capacity() <= kKeptOrderFrames)
        t_orderScratch = std::move(scratch);
}

} // namespace

// Adds this formula after its pending precedents. One already ordered changes nothing, and one
// that is not pending is not listed itself, though its precedents are.
void CFormula::collectEvaluationOrder(CCalcOrder& order)
{
    orderFrom(this, order);
}

// Orders the pending formulas inside a range on behalf of this formula, which is itself left out.
// A range already in visited is not gone through again, nor is one without a sheet.
void CFormula::collectRangeFormulas(CCalcOrder& order, CSheet* sheet, CellAddress first, CellAddress last)
{
    if (!sheet)
        return;
    if (!order.visited.insert(RangeRef(sheet, first, last)))
        return;
    const auto& formulas = sheet->store().formulas;
    // A real range is cut to the extent of the formula map, so that a reference to whole columns
    // does not loop over empty rows. A single cell needs no cut.
    const int lastColumn = first == last ? cellColumn(first) : qMin(cellColumn(last), formulas.maxColumn());
    const int lastRow = first == last ? cellRow(first) : qMin(cellRow(last), formulas.maxRow());
    for (int c = cellColumn(first); c <= lastColumn; ++c) {
        for (int r = cellRow(first); r <= lastRow; ++r) {
            if (CFormula* g = pendingFormulaAt(sheet, c, r, this))
                orderFrom(g, order);
        }
    }
}

} // namespace KS
