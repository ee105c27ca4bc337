/*
 * Checks cells against formula rules and reports which cells a failed rule marks and with what
 * message. A constraint is defined at its anchor and serves other cells by offset: the distance
 * from the anchor to the asking cell is passed to a rule's formulas and to its relative targets.
 * The container owns the constraints and keeps an index from marked cells back to the cells that
 * carry a constraint. rebuildCellIndex fills that index from the cell store and checkCell reads
 * it, so changes to constraints, attachments or targets need a rebuild before the next checkCell.
 */
#include "sheet/rules/validation_constraint.h"

#include "core/localization/localization.h"
#include "sheet/formula/formula.h"
#include "sheet/formula/formula_sheet.h"
#include "sheet/formula/formula_workbook.h"
#include "sheet/store/cell_store.h"
#include "sheet/store/sheet_access.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/value_text.h"

#include <QStringList>
#include <algorithm>

namespace KS {

namespace {

// Two different sheet objects count as the same when their names match, and so do two null
// pointers; a null never matches a sheet.
bool sameSheet(const CSheet* a, const CSheet* b)
{
    return a == b || (a && b && sameSheetName(formulaSheet(a)->name(), formulaSheet(b)->name()));
}

QString plainText(const CValue& value, const CFormulaWorkbook* workbook)
{
    if (!workbook)
        return QString();
    bool ok = false;
    return valueToPlainTextWith(value, workbook->culture(), workbook->language(), ok);
}

} // namespace

// An absolute axis ignores its offset. When either axis leaves the grid the whole move is dropped,
// not clamped: a relative target at column 2, row 2 with offsets -2 and 3 would reach column 0, so
// column 2, row 2 is returned and the row move is lost too.
CellAddress ValidationTarget::resolved(int columnOffset, int rowOffset) const
{
    const int column = cellColumn(address) + (columnAbsolute ? 0 : columnOffset);
    const int row = cellRow(address) + (rowAbsolute ? 0 : rowOffset);
    if (column < 1 || column > kMaxColumn || row < 1 || row > kMaxRow)
        return address;
    return makeCellAddress(column, row);
}

CellOffset ValidationRule::offsetOf(const Cell& asking) const
{
    return owner ? owner->offsetTo(asking) : CellOffset();
}

// Completeness is tested first because the condition may be null. The result is one of the Result
// values, and checkAt and checkCell treat Incomplete differently from Fails.
int ValidationRule::evaluate(const Cell& asking) const
{
    if (!isComplete())
        return Incomplete;
    const CellOffset d = offsetOf(asking);
    const CValue result = condition->evaluate(&asking, false, d.columns, d.rows);
    // Text, errors and references fail outright, even text that reads as a number. A boolean
    // decides by itself, and what remains is compared with zero, so 5 passes and 0 fails.
    if (result.isString() || result.isError() || result.isReference())
        return Fails;
    if (result.isBoolean())
        return result.boolean() ? Passes : Fails;
    CValue zero;
    zero.setNumber(0.0);
    return CValue::compare(result, zero, false) == 0 ? Fails : Passes;
}

// A formula message gets the same offset as the condition, so it can speak about the asking cell;
// a constant message reads the same for every cell. Without a condition there is no message, even
// if one is stored.
QString ValidationRule::messageText(const Cell& asking) const
{
    if (!condition || !message || !asking.sheet)
        return QString();
    const CFormulaWorkbook* workbook = formulaWorkbook(asking.sheet);
    if (CFormula* f = message->formula()) {
        const CellOffset d = offsetOf(asking);
        return plainText(f->evaluate(&asking, false, d.columns, d.rows), workbook);
    }
    if (const CValue* v = message->value())
        return plainText(*v, workbook);
    return QString();
}

QString ValidationRule::conditionText(const Cell& asking, const CFormatSettings& settings, int language) const
{
    if (!condition)
        return QString();
    const CellOffset d = offsetOf(asking);
    return condition->toString(settings, language, true, d.columns, d.rows, formulaSheet(asking.sheet));
}

QString ValidationRule::conditionText(const Cell& asking) const
{
    const CFormulaWorkbook* workbook = formulaWorkbook(asking.sheet);
    return workbook ? conditionText(asking, workbook->culture(), workbook->language()) : QString();
}

QString ValidationRule::messageDefinitionText(const Cell& asking, const CFormatSettings& settings,
                                              int language) const
{
    if (!message)
        return QString();
    const CellOffset d = offsetOf(asking);
    return message->text(settings, language, d.columns, d.rows, formulaSheet(asking.sheet), true);
}

QString ValidationRule::messageDefinitionText(const Cell& asking) const
{
    const CFormulaWorkbook* workbook = formulaWorkbook(asking.sheet);
    return workbook ? messageDefinitionText(asking, workbook->culture(), workbook->language()) : QString();
}

std::vector<CellAddress> ValidationRule::targetCells(const Cell& asking) const
{
    const CellOffset d = offsetOf(asking);
    std::vector<CellAddress> out;
    out.reserve(targets.size());
    for (const ValidationTarget& t : targets)
        out.push_back(t.resolved(d.columns, d.rows));
    return out;
}

// Shows the addresses as resolved for the asking cell but with the stored absolute marks, joined
// by the semicolon that parseTargets splits on.
QString ValidationRule::targetsText(const Cell& asking) const
{
    const CellOffset d = offsetOf(asking);
    QStringList parts;
    for (const ValidationTarget& t : targets)
        parts.append(cellAddressText(t.resolved(d.columns, d.rows), t.columnAbsolute, t.rowAbsolute));
    return parts.join(QLatin1Char(';'));
}

// The previous targets are dropped even when the result is false. A part that does not read as a
// cell reference is skipped, so two good references around an unreadable part leave two targets
// and still give true.
bool ValidationRule::parseTargets(const QString& text, QString* error)
{
    targets.clear();
    for (const QString& part : text.split(QLatin1Char(';'))) {
        QString sheet;
        CellAddress address = 0;
        bool columnAbsolute = false, rowAbsolute = false;
        if (!parseSheetCellRef(part, sheet, address, columnAbsolute, rowAbsolute))
            continue;
        if (!sheet.isEmpty()) {
            if (error)
                *error = loadString("strInvalidTarget").arg(part);
            return false;
        }
        targets.push_back(ValidationTarget{address, quint8(columnAbsolute), quint8(rowAbsolute)});
    }
    return true;
}

void ValidationRule::set(const QString& targetsText, std::unique_ptr<CFormula> newCondition,
                         std::unique_ptr<CellContent> newMessage)
{
    condition.reset();
    message.reset();
    parseTargets(targetsText, nullptr);
    condition = std::move(newCondition);
    message = std::move(newMessage);
}

CValidationConstraint::~CValidationConstraint() = default;

// The caller owns the result, for instance to hand it to a container's add.
CValidationConstraint* CValidationConstraint::clone(const Cell& target) const
{
    auto* copy = new CValidationConstraint(target);
    CFormulaWorkbook* workbook = formulaWorkbook(target.sheet);
    copy->rules.reserve(rules.size());
    for (const ValidationRule& rule : rules) {
        // The copy is the owner, so the rule's offsets count from the new anchor. Targets are
        // copied as stored and get their shift only when resolved for an asking cell.
        ValidationRule r(copy);
        if (rule.condition)
            r.condition = rule.condition->clone(workbook ? workbook : rule.condition->workbook(), nullptr);
        if (rule.message)
            r.message = std::make_unique<CellContent>(rule.message->clone(workbook, false));
        r.targets = rule.targets;
        copy->rules.push_back(std::move(r));
    }
    return copy;
}

// The first rule that does not pass decides, so order matters: an incomplete rule ahead of a
// failing one gives Incomplete with its own index. With no rules the result is Incomplete and rule
// stays -1.
int CValidationConstraint::checkAt(const Cell& asking, int& rule) const
{
    rule = -1;
    if (rules.empty())
        return ValidationRule::Incomplete;
    for (size_t i = 0; i < rules.size(); ++i) {
        const int result = rules[i].evaluate(asking);
        if (result != ValidationRule::Passes) {
            rule = int(i);
            return result;
        }
    }
    return ValidationRule::Passes;
}

// Incomplete rules are stepped over here, unlike in checkAt, so a failing rule behind an
// incomplete one still supplies the message.
QString CValidationConstraint::messageAt(const Cell& asking) const
{
    for (const ValidationRule& rule : rules) {
        if (rule.evaluate(asking) == ValidationRule::Fails)
            return rule.messageText(asking);
    }
    return QString();
}

bool CValidationConstraint::isComplete() const
{
    // The empty test is needed because all_of is true for an empty range, which would call a
    // constraint without rules complete.
    return !rules.empty() &&
           std::all_of(rules.begin(), rules.end(), [](const ValidationRule& r) { return r.isComplete(); });
}

bool CValidationConstraint::addRule(const QString& conditionText, const QString& messageText,
                                    const std::vector<ValidationTarget>& targets, QString& error)
{
    CFormulaWorkbook* workbook = formulaWorkbook(anchor.sheet);
    if (conditionText.isEmpty() || messageText.isEmpty() || !workbook)
        return false;
    std::unique_ptr<CellContent> condition = CellContent::parse(workbook, conditionText, false, 0, error);
    if (!condition)
        return false;
    // A constant can parse without error, so it has to be turned away here with its own error
    // text.
    if (!condition->isFormula()) {
        error = loadString("strErrorInvalidFormula");
        return false;
    }
    std::unique_ptr<CellContent> message =
        CellContent::parse(workbook, messageText, false, CellContent::TextLiteralAsValue, error);
    if (!message)
        return false;
    // The rule is built aside and appended only once complete, so refused texts leave the list as
    // it was.
    ValidationRule rule(this);
    rule.condition.reset(condition->takeFormula());
    rule.message = std::move(message);
    rule.targets = targets;
    if (!rule.isComplete())
        return false;
    rules.push_back(std::move(rule));
    return true;
}

void CValidationConstraint::shiftReferences(CSheet* owner, CSheet* edited, const CellRange& area, int count)
{
    // Formulas can refer to other sheets and are offered every edit, while targets are cells of
    // the constraint's own sheet and move only when that sheet is the edited one.
    const bool ownSheet = sameSheet(owner, edited);
    const int r0 = cellRow(area.first), c1 = cellColumn(area.first), c2 = cellColumn(area.last);
    for (ValidationRule& rule : rules) {
        if (!rule.isComplete())
            continue;
        rule.condition->shiftReferences(formulaSheet(owner), formulaSheet(edited), area, count);
        if (CFormula* f = rule.message->formula())
            f->shiftReferences(formulaSheet(owner), formulaSheet(edited), area, count);
        if (!ownSheet)
            continue;
        for (ValidationTarget& t : rule.targets) {
            // Targets within the area's columns and at or below its first row move by count,
            // whatever their absolute marks. With an area starting at row 5 and a count of 2, row
            // 5 becomes 7 and row 4 stays.
            const int column = cellColumn(t.address), row = cellRow(t.address);
            if (row < r0 || column < c1 || column > c2)
                continue;
            if (row + count < 1 || row + count > kMaxRow)
                break;
            t.address = makeCellAddress(column, row + count);
        }
    }
}

void CValidationConstraint::renameSheet(const QString& oldName, const QString& newName)
{
    for (ValidationRule& rule : rules) {
        // Condition and message are tested separately because incomplete rules are renamed too,
        // whereas shiftReferences skips them.
        if (rule.condition)
            rule.condition->renameSheet(oldName, newName);
        if (CFormula* f = rule.message ? rule.message->formula() : nullptr)
            f->renameSheet(oldName, newName);
    }
}

// The one place that adds index entries: the container's add does not, so a new constraint stays
// unknown to checkCell until this has run. A container without a sheet ends up with an empty
// index.
void CValidationConstraint::rebuildCellIndex(CValidationContainer& container)
{
    container.m_index.clear();
    if (!container.m_sheet)
        return;
    cellStore(container.m_sheet)
        .validations.forEach([&](CellAddress cell, CValidationConstraint* constraint) {
            // The same constraint can sit in several cells, and each has its own offset, so its
            // relative targets resolve to different addresses for each of them.
            const CellOffset d = constraint->offsetTo(Cell{container.m_sheet, cell});
            for (const ValidationRule& rule : constraint->rules) {
                for (const ValidationTarget& target : rule.targets) {
                    std::vector<CValidationContainer::IndexEntry>& entries =
                        container.m_index[target.resolved(d.columns, d.rows)];
                    // Several rules, or several targets of one rule, can resolve to the same
                    // address; the pair of cell and constraint is still entered once, since
                    // checkCell runs all rules of an entry itself.
                    const bool known = std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
                        return e.cell == cell && e.constraint == constraint;
                    });
                    if (!known)
                        entries.push_back({cell, constraint});
                }
            }
        });
}

// The address is the cell that may be marked, not the one being validated. Both outputs are
// cleared first and filled only when the result is 1.
int CValidationConstraint::checkCell(const CValidationContainer& container, CellAddress address,
                                     QString* message, std::vector<CellAddress>* targets)
{
    if (message)
        message->clear();
    if (targets)
        targets->clear();
    const auto found = container.m_index.constFind(address);
    if (found == container.m_index.constEnd())
        return 3;
    for (const CValidationContainer::IndexEntry& e : found.value()) {
        // Rules are evaluated for the cell that carries the constraint, which gives them the same
        // offset the index was built with.
        const Cell cell{container.m_sheet, e.cell};
        for (const ValidationRule& rule : e.constraint->rules) {
            const int result = rule.evaluate(cell);
            if (result == ValidationRule::Passes)
                continue;
            // An incomplete rule ends the work on this constraint only; the next entry is still
            // tried.
            if (result == ValidationRule::Incomplete)
                break;
            // An entry says that some rule of the constraint targets the address, not that the
            // failing one does, so its own targets are looked up.
            const std::vector<CellAddress> cells = rule.targetCells(cell);
            if (std::find(cells.begin(), cells.end(), address) == cells.end())
                return 0;
            if (message)
                *message = rule.messageText(cell);
            if (targets)
                *targets = cells;
            return 1;
        }
    }
    return 0;
}

int CValidationContainer::indexOf(const CValidationConstraint* constraint) const
{
    const auto found = std::find_if(
        m_constraints.begin(), m_constraints.end(),
        [constraint](const std::unique_ptr<CValidationConstraint>& c) { return c.get() == constraint; });
    return found == m_constraints.end() ? -1 : int(found - m_constraints.begin());
}

// Null when nothing marks the target. The pointer leads into the index itself, so do not hold it
// across a rebuild, remove or clear.
const std::vector<CValidationContainer::IndexEntry>*
CValidationContainer::indexEntries(CellAddress target) const
{
    const auto found = m_index.constFind(target);
    return found == m_index.constEnd() ? nullptr : &found.value();
}

// An index out of range is ignored.
void CValidationContainer::remove(int index)
{
    if (index < 0 || index >= size())
        return;
    CValidationConstraint* gone = m_constraints[size_t(index)].get();
    // The index must not keep pointing at it.
    for (auto it = m_index.begin(); it != m_index.end();) {
        std::vector<IndexEntry>& entries = it.value();
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [gone](const IndexEntry& e) { return e.constraint == gone; }),
                      entries.end());
        // Emptied lists are erased with their key, so checkCell answers 3, not 0, for a cell that
        // nothing targets any more.
        it = entries.empty() ? m_index.erase(it) : std::next(it);
    }
    // This deletes the constraint and moves later ones down: after removing index 1, the former
    // index 2 is found at 1.
    m_constraints.erase(m_constraints.begin() + index);
}

void CValidationContainer::clear()
{
    // The entries hold plain pointers, so they go before the constraints they point to.
    m_index.clear();
    deleteBackToFront(m_constraints);
}

} // namespace KS
