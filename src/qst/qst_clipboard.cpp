/*
 * Brings pasted, cleared and imported values into answer cells. The manager wraps each target in a
 * CQstClipboardValue, whose clipboardText rewrites the text for the target's component or refuses
 * it by dropping Pending and leaving a message. applyToCell then writes the cell and, for
 * attachments, the bytes. Copied blocks aimed at a pattern go through checkPatternBlockPaste,
 * which may add lines first. importCells runs the whole sequence: read, confirm file paths, record
 * undo, apply, report refusals. Confirmation must precede reading of files, and the undo step must
 * precede the writing.
 */
#include "qst/qst_clipboard.h"
#include "qst/paste_pattern_type_dialog.h"

#include "core/localization/localization.h"
#include "core/number/number_helpers.h"
#include "core/ui/message_box.h"
#include "qst/components/component_definition.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "sheet/clipboard/clipboard_formats.h"
#include "sheet/value/clipboard_error_text.h"
#include "sheet/value/localized_names.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "sheet/workbook/workbook_host.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace KS {

namespace {

// Null for a cell without a sheet, without questionnaire info or not bound to a component. Callers
// take null as a cell that is no answer.
CQstComponentDefinition* componentOf(const Cell& cell)
{
    const auto* info = cell.sheet ? dynamic_cast<const CQstCellInfo*>(cell.cellInfo()) : nullptr;
    return info ? info->component() : nullptr;
}

// The text of a cell without its leading apostrophe.
QString unquoted(const QString& text)
{
    return text.startsWith(QLatin1Char('\'')) ? text.mid(1) : text;
}

} // namespace

CQstClipboardValue::CQstClipboardValue() = default;

CQstClipboardValue::CQstClipboardValue(const Cell& target, const QString& text)
    : CClipboardValue(target, text), m_component(componentOf(target))
{
}

CQstClipboardValue::CQstClipboardValue(const Cell& target, const Cell& source, const CValue& sourceValue)
    : CClipboardValue(target, sourceValue), m_component(componentOf(target))
{
    const CCustomCellInfo* info = source.sheet ? source.cellInfo() : nullptr;
    // Bytes travel only with a source that shows something: a cell whose text was emptied hands
    // over none, even if its info still holds some.
    const bool blank = sourceValue.isEmpty() || (sourceValue.isString() && sourceValue.text().isEmpty());
    if (info && !blank && !info->data().isEmpty())
        m_data = info->data();
}

// Empty m_data tells a path from a copied attachment, whose text is just a file name because its
// bytes came along. Pending must still be set, so a refused value does not count.
bool CQstClipboardValue::isAttachmentPath() const
{
    auto* attachment = dynamic_cast<const CQstComponentAttachment*>(m_component);
    return attachment && !attachment->isReadOnly() && testFlag(Pending) && m_data.isEmpty() &&
           !m_text.isEmpty();
}

// importCells finds refused values by the missing Pending flag and shows this message next to the
// cell's reference.
void CQstClipboardValue::refuse(const QString& message)
{
    setFlag(Pending, false);
    m_message = message;
}

// Null for other components, so that applyToCell leaves the data of their cells alone.
CCustomCellInfo* CQstClipboardValue::attachment() const
{
    if (!dynamic_cast<const CQstComponentAttachment*>(m_component) || !m_target.sheet)
        return nullptr;
    return m_target.cellInfo();
}

// Turns a path into an attachment: m_text holds the path on entry and the bare file name
// afterwards, as /tmp/a.pdf becomes a.pdf, while the content goes to m_data.
void CQstClipboardValue::readAttachedFile()
{
    auto* component = static_cast<CQstComponentAttachment*>(m_component);
    const QString path = unquoted(m_text);
    QString message;
    QByteArray bytes;
    // Name, kind and size first: a directory, a device or a pipe is refused
    // before any byte is taken, and a file that grew since is not read on.
    if (!component->readFile(path, true, bytes, message)) {
        // The component's own reason is preferred; the general text with the path stands in when
        // it gives none.
        refuse(message.isEmpty() ? loadString("strCannotReadFile").arg(path) : message);
        return;
    }
    m_data = bytes;
    m_text = QFileInfo(path).fileName();
}

// For bytes copied from another cell: the target's component may have other rules than the
// source's, so name and content are checked again.
void CQstClipboardValue::checkAttachedData()
{
    auto* component = static_cast<CQstComponentAttachment*>(m_component);
    QString message;
    if (!component->checkData(unquoted(m_text), m_data, true, message))
        refuse(message);
}

// Converts in a fixed order: read-only attachments, empty texts, the apostrophe, attachments, then
// the conversion by component kind. What comes out is put to the component's checkValue, except
// for empty texts and attachments, which leave earlier.
void CQstClipboardValue::clipboardText()
{
    if (!testFlag(Pending) || !m_target.sheet)
        return;
    auto* attachment = dynamic_cast<CQstComponentAttachment*>(m_component);
    auto* checkBox = dynamic_cast<CQstComponentCheckBox*>(m_component);
    auto* scrollBar = dynamic_cast<CQstComponentScrollBar*>(m_component);
    // Stands before the test for empty text, so clearing a read-only attachment is refused as
    // well.
    if (attachment && attachment->isReadOnly()) {
        refuse(loadString("strReadonlyAttachment"));
        return;
    }
    // An empty text clears the cell without going through checkValue. A scroll bar takes its
    // minimum instead, and a check box goes on, to become false below.
    if (m_text.isEmpty() && !checkBox) {
        if (scrollBar)
            m_text = QString::number(scrollBar->min());
        return;
    }
    CWorkbook* workbook = m_target.sheet->workbook();
    // A text marked with QuotePrefix that would parse as a number, such as 12, gets an apostrophe
    // to stay text. One that parses as a string needs none, nor does a cell in text format.
    if (testFlag(QuotePrefix) && !m_target.hasTextFormat()) {
        CValue parsed;
        m_target.parseInputValue(m_text, parsed);
        if (!parsed.isString())
            m_text.prepend(QLatin1Char('\''));
    }
    if (attachment) {
        // Both branches strip a leading apostrophe with unquoted, so one added just above does not
        // end up in the path or name.
        if (m_data.isEmpty())
            readAttachedFile();
        else
            checkAttachedData();
        return;
    }
    if (checkBox) {
        // Only 1 and the word for true in the workbook's language tick the box. Other texts, 2 or
        // an empty one among them, become the word for false.
        const QString yes = boolLiteral(true, workbook->language());
        m_text =
            (m_text == QLatin1String("1") || m_text == yes) ? yes : boolLiteral(false, workbook->language());
    } else if (m_component && m_component->kind() == CQstComponentDefinition::KindDate) {
        // A whole number is taken as a day serial and written as date text. Text that is no whole
        // number stays as it is for checkValue to judge.
        bool ok = false;
        const int serial = parseInt(m_text, &ok);
        if (ok) {
            CValue date;
            date.setNumber(serial);
            date.setDisplayKind(CValue::KindDate);
            m_text = valueToDisplayTextWith(date, workbook->culture(), workbook->language(), ok);
        }
    } else if (m_component && m_component->kind() == CQstComponentDefinition::KindTime) {
        bool ok = false;
        const double number = parseDouble(m_text, workbook->culture().m_DecimalSeparator, &ok);
        if (ok) {
            CValue time;
            // Only the part of the day counts: 1.75 gives 0.75, shown as 18:00. Because floor
            // rounds down, -0.25 gives 0.75 too and the result is not negative.
            time.setNumber(number - std::floor(number));
            time.setDisplayKind(CValue::KindTime);
            m_text = valueToDisplayTextWith(time, workbook->culture(), workbook->language(), ok);
        }
    } else if (m_component && !scrollBar &&
               (m_component->kind() == CQstComponentDefinition::KindCombo ||
                m_component->kind() == CQstComponentDefinition::KindRadioGroup)) {
        // A pasted 0.25 takes the text of an item written as 25%.
        const CDataSource* source = m_target.dataSource();
        // Items and pasted text are parsed the same way and compared as values. Items that are not
        // percentages are passed over, the first equal one wins, and without a match the text goes
        // to checkValue unchanged.
        if (source && source->kind == CDataSource::ValueList) {
            CValue pasted;
            m_target.parseInputValue(m_text, pasted);
            for (const QString& item : source->values) {
                CValue candidate;
                m_target.parseInputValue(item, candidate);
                if (candidate.displayKind() != CValue::KindPercent || candidate.isError() ||
                    candidate.isReference() || pasted.isError() || pasted.isReference())
                    continue;
                if (CValue::compare(candidate, pasted, false) == 0) {
                    bool ok = false;
                    m_text = valueToDisplayTextWith(candidate, workbook->culture(), workbook->language(), ok);
                    break;
                }
            }
        }
    }
    // Judges the text after conversion, so the component sees the form in which it would be
    // entered.
    if (m_component) {
        QString message;
        if (!m_component->checkValue(m_text, m_target, message))
            refuse(message);
    }
}

void CQstClipboardValue::applyToCell()
{
    CClipboardValue::applyToCell();
    // Empty m_data is written too, which is how clearing an attachment cell, or pasting a blank
    // one over it, removes the old file.
    if (CCustomCellInfo* info = attachment())
        info->setData(m_data);
}

CQstClipboardManager::CQstClipboardManager(CWorkbook* workbook) : CClipboardManager(workbook) {}

QWidget* CQstClipboardManager::viewWidget() const
{
    return m_workbook->view() ? m_workbook->view()->widget() : nullptr;
}

// Cells without a component are closed to pasting. The no-import mark counts only when the caller
// asks for it, so clearing still reaches such cells.
bool CQstClipboardManager::isCellPastable(const Cell& cell, bool checkNoImport)
{
    const CQstComponentDefinition* component = componentOf(cell);
    if (!component)
        return false;
    const bool editable = component->isEditable();
    if (editable && checkNoImport)
        return !component->isNotImported();
    return editable;
}

// Both factories return the questionnaire's own value type, which confirmAttachmentPaths relies on
// when it casts the values back to find file paths.
std::unique_ptr<CClipboardValue>
CQstClipboardManager::createValueFromCell(const Cell& target, const Cell& source, const CValue& value)
{
    return std::make_unique<CQstClipboardValue>(target, source, value);
}

std::unique_ptr<CClipboardValue> CQstClipboardManager::createValueFromText(const Cell& target,
                                                                           const QString& text)
{
    return std::make_unique<CQstClipboardValue>(target, text);
}

// For copied cells the undo step is pushed here, together with the lines added to the pattern. For
// plain text it only sets a flag, which recordTextPasteUndo picks up once the values are known.
void CQstClipboardManager::recordPasteUndo(CSheet* sheet, const std::vector<Cell>& cells,
                                           CQstPatternBuilder* pattern, int addedLines, int line)
{
    auto* book = sheet ? dynamic_cast<CQstWorkbook*>(sheet->workbook()) : nullptr;
    if (!book || !book->qst())
        return;
    // Plain text hands over no cells: its step is recorded from the values.
    m_textPasteUndo = cells.empty();
    if (cells.empty())
        return;
    book->qst()->cancelManager().pushMultipleInputs(loadString("strPaste"), cells, pattern, line, addedLines);
}

// Does nothing unless recordPasteUndo announced a text paste, and drops the flag afterwards so
// that one paste gives one step. Called after the file question, it leaves out values the
// respondent turned down.
void CQstClipboardManager::recordTextPasteUndo(const ClipboardValueList& values)
{
    auto* book = dynamic_cast<CQstWorkbook*>(m_workbook);
    if (!m_textPasteUndo || values.empty() || !book || !book->qst())
        return;
    std::vector<Cell> cells;
    for (const std::unique_ptr<CClipboardValue>& value : values)
        cells.push_back(value->target());
    book->qst()->cancelManager().pushMultipleInputs(loadString("strPaste"), cells, nullptr, 0, 0);
    m_textPasteUndo = false;
}

namespace {

// The merged ranges inside the block, relative to its top-left corner and sorted;
// false when the block cuts through a merged range.
bool relativeMerges(const CSheet* sheet, const CellRange& block, std::vector<CellRange>& out)
{
    // A range that has to grow to hold its merges whole is one that cuts through a merge.
    const CMergedCells& merges = sheet->store().mergedCells;
    if (merges.expandRange(block) != block)
        return false;
    out.clear();
    for (const CellRange& merge : merges.rangesWithin(block)) {
        // Positions count from 1 within the block: in a block starting at column 3, a merge
        // starting at column 4 gets column 2. Blocks at different places can then be compared
        // directly, which is also why the list is sorted.
        out.push_back(makeRange(cellColumn(merge.first) - cellColumn(block.first) + 1,
                                cellRow(merge.first) - cellRow(block.first) + 1,
                                cellColumn(merge.last) - cellColumn(block.first) + 1,
                                cellRow(merge.last) - cellRow(block.first) + 1));
    }
    sortRanges(out);
    return true;
}

// Lines inserted after line `after`; false when refused for want of rows, as
// the paste would then land on what lies below the pattern.
bool insertedLines(CQstPatternBuilder* pattern, int after, int count)
{
    // Success is read from the line count: 4 lines with 2 inserted must give 6.
    const int before = pattern->lineCount();
    pattern->insertLines(after, count);
    return pattern->lineCount() == before + count;
}

} // namespace

// Returns 0 when the paste may go on, 1 when the dialog was not accepted, and another code for a
// refusal. When lines were added, line is the one they follow, with 0 for the top, and addedLines
// their number. target may be moved to the new lines.
int CQstClipboardManager::checkPatternBlockPaste(CSheet* sourceSheet, const CellRange& source,
                                                 CSheet* targetSheet, CellRange& target,
                                                 CQstPatternBuilder*& pattern, int& addedLines, int& line)
{
    addedLines = 0;
    line = 0;
    pattern = nullptr;
    auto* sheet = dynamic_cast<CQstSheet*>(targetSheet);
    if (!sheet)
        return 0;
    CQstPatternBuilder* p = sheet->patternAt(cellColumn(target.first), cellRow(target.first), line);
    pattern = p;
    if (!p) {
        // The target's corner lies in no pattern, but its far side may still run into one, which
        // is refused. Clear of all patterns it is an ordinary paste.
        for (int i = 0; i < sheet->patternCount(); ++i) {
            CellRange overlap;
            if (intersectRanges(target, sheet->pattern(i)->extent(), overlap)) {
                pattern = sheet->pattern(i);
                return 11;
            }
        }
        return 0;
    }
    const int lastColumn = cellColumn(target.last);
    if (cellColumn(p->range().last) < lastColumn)
        return 12;
    const int h = p->lineHeight();
    const int n = cellRow(source.last) - cellRow(source.first) + 1;
    if (h > 1) {
        if (n < h) {
            int endLine = 0;
            CQstPatternBuilder* end =
                sheet->patternAt(cellColumn(target.first), cellRow(target.first) + n - 1, endLine);
            return end == p && endLine == line ? 0 : 13;
        }
        // Otherwise the block must consist of whole lines: with a height of 2, 6 rows pass and 5
        // do not.
        if (n % h != 0)
            return 14;
    }
    // The paste must also start at the top row of a line. In a pattern from row 10 with height 2,
    // row 12 passes and row 13 does not.
    if ((cellRow(target.first) - cellRow(p->range().first)) % h != 0)
        return 15;
    // The merges in the rows of the pattern's range, limited to the pasted columns, are the layout
    // that each source line has to match.
    const CellRange destination =
        makeRange(cellColumn(target.first), cellRow(p->range().first), lastColumn, cellRow(p->range().last));
    std::vector<CellRange> layout;
    if (!relativeMerges(targetSheet, destination, layout))
        return 16;
    // Each of the k source lines is compared by itself, so one line merged differently refuses the
    // whole paste before anything is inserted.
    const int k = n / h;
    for (int i = 0; i < k; ++i) {
        const CellRange block = makeRange(cellColumn(source.first), cellRow(source.first) + i * h,
                                          cellColumn(source.last), cellRow(source.first) + (i + 1) * h - 1);
        std::vector<CellRange> merges;
        if (!relativeMerges(sourceSheet, block, merges))
            return 17;
        if (merges != layout)
            return 18;
    }

    // The question runs outside the caller's update, so the view paints under it.
    m_workbook->endUpdate(RecalcNone, false);
    CPastePatternTypeDialog dialog(p->isSingleEmptyLine(), line == 1, p->addLine, viewWidget());
    const int answer = dialog.exec();
    const int choice = dialog.choice();
    // Comes before the answer is looked at, so that the caller's update is open again after a
    // cancel too.
    m_workbook->beginUpdate();
    if (answer != QDialog::Accepted)
        return 1;
    switch (choice) {
    case 0:
        if (!p->addLine)
            return 19;
        line = line - 1;
        addedLines = k;
        if (!insertedLines(p, line, k))
            return ClipboardDestinationOverflow;
        return 0;
    case 1:
        if (!p->addLine)
            return 19;
        addedLines = k;
        if (!insertedLines(p, line, k))
            return ClipboardDestinationOverflow;
        // The new lines lie below the chosen one, so target moves down by one line height: with a
        // height of 2, rows 12 to 13 become 14 to 15.
        target = makeRange(cellColumn(target.first), cellRow(target.first) + h, cellColumn(target.last),
                           cellRow(target.last) + h);
        return 0;
    case 2: {
        const int count = p->lineCount();
        if (line + k - 1 <= count)
            return 0;
        if (!p->addLine)
            return 19;
        addedLines = line + k - 1 - count;
        // Refused for want of rows: the paste would land on what lies below.
        if (!p->appendLines(addedLines, true)) {
            // Nothing was added, and the caller must not be told otherwise.
            addedLines = 0;
            return ClipboardDestinationOverflow;
        }
        line = count;
        return 0;
    }
    default:
        return 0;
    }
}

// Relative paths are shown in full, without the apostrophe, so the respondent sees which files are
// meant. It has to run while the values are still pending and their files unread, as
// isAttachmentPath no longer finds them later.
bool CQstClipboardManager::confirmAttachmentPaths(ClipboardValueList& values, QWidget* parent)
{
    QStringList paths;
    for (const std::unique_ptr<CClipboardValue>& value : values) {
        auto* qstValue = dynamic_cast<CQstClipboardValue*>(value.get());
        if (qstValue && qstValue->isAttachmentPath())
            paths << QDir::toNativeSeparators(QFileInfo(unquoted(value->text())).absoluteFilePath());
    }
    if (paths.isEmpty())
        return true;
    if (KSUI::askYesNo(parent, loadString("strConfirmPasteFiles").arg(paths.join(QLatin1Char('\n')))))
        return true;
    // Takes out just the file paths; the other values stay in the list and can still be pasted.
    values.erase(std::remove_if(values.begin(), values.end(),
                                [](const std::unique_ptr<CClipboardValue>& value) {
                                    auto* qstValue = dynamic_cast<CQstClipboardValue*>(value.get());
                                    return qstValue && qstValue->isAttachmentPath();
                                }),
                 values.end());
    return false;
}

// Clearing is a paste of empty values, so the components' rules for empty text hold here too.
// Locked cells and rows hidden by a filter are left out of both the values and the undo step.
void CQstWorkbook::clearCells(CSheet* sheet)
{
    if (!sheet || sheet->selection().ranges().empty())
        return;
    CQstClipboardManager manager(this);
    ClipboardValueList values;
    std::vector<Cell> cells;
    for (const Cell& cell : sheet->selection().collectCells()) {
        if (!manager.isCellPastable(cell, false) || cell.isLocked() ||
            (sheet->rows().entry(cell.row()).flags & HeaderEntry::FilteredOut))
            continue;
        // The empty source cell has no sheet, so no attachment bytes come along.
        values.push_back(manager.createValueFromCell(cell, Cell{}, CValue()));
        cells.push_back(cell);
    }
    if (values.empty())
        return;
    // Recorded before applyValues changes the cells. A workbook without an owner clears without an
    // undo step.
    if (m_owner)
        m_owner->cancelManager().pushMultipleInputs(loadString("strClear"), cells, nullptr, 0, 0);
    manager.applyValues(values, RecalcDirty);
}

// A cancelled read ends silently, other failures show their error text. Values refused one by one
// do not stop the rest and are reported together at the end.
void CQstWorkbook::importCells(const Cell& target, int mode)
{
    CQstClipboardManager manager(this);
    ClipboardValueList values;
    QWidget* parent = view() ? view()->widget() : nullptr;
    const int code = manager.readClipboard(target, values, mode != 0);
    if (code == ClipboardCancel)
        return;
    if (code != ClipboardOK) {
        KSUI::showErrorBox(parent, clipboardErrorText(code));
        return;
    }
    // The result is not needed: refused paths are already out of the list, and the remaining
    // values are pasted.
    manager.confirmAttachmentPaths(values, parent);
    manager.recordTextPasteUndo(values);
    if (manager.applyValues(values, RecalcDirty) == 0)
        return;
    // A callback, when set, takes over the report and replaces the warning box below.
    if (refusedValuesCallback) {
        refusedValuesCallback(values, parent);
        return;
    }
    QStringList lines{loadString("strSomePasteFieldsFailed")};
    for (const std::unique_ptr<CClipboardValue>& value : values) {
        if (!value->testFlag(CClipboardValue::Pending))
            lines << value->target().referenceText() + QStringLiteral(": ") + value->message();
    }
    KSUI::showWarningBox(parent, lines.join(QLatin1Char('\n')));
}

CPastePatternTypeDialog::CPastePatternTypeDialog(bool singleEmptyLine, bool firstLine, bool canAddLines,
                                                 QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // Without a title the window system would show the process name.
    setWindowTitle(QString::fromLatin1(KSUI::kMessageBoxTitle));
    resize(400, 200);
    auto* layout = new QVBoxLayout(this);
    auto* above = new QRadioButton(loadString("strQstInsertAndPasteAbove"), this);
    auto* below = new QRadioButton(loadString("strQstInsertAndPasteBelow"), this);
    auto* replace = new QRadioButton(loadString("strQstPasteAndAdd"), this);
    above->setObjectName(QStringLiteral("insertAbove"));
    below->setObjectName(QStringLiteral("insertBelow"));
    replace->setObjectName(QStringLiteral("pasteReplace"));
    // Above is not offered on the first line, and neither insertion where the pattern may not
    // grow. Replacing stays open, as it may need no new lines.
    above->setEnabled(canAddLines && !firstLine);
    below->setEnabled(canAddLines);
    // These numbers are the cases that checkPatternBlockPaste switches on, so both must change
    // together.
    const std::pair<QRadioButton*, int> buttons[] = {{above, 0}, {below, 1}, {replace, 2}};
    for (const auto& entry : buttons) {
        const int value = entry.second;
        connect(entry.first, &QRadioButton::toggled, this, [this, value](bool on) {
            if (on)
                m_choice = value;
        });
        layout->addWidget(entry.first);
    }
    layout->addStretch();
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(loadString("strOK"), this);
    auto* cancel = new QPushButton(loadString("strCancel"), this);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    row->addWidget(ok);
    row->addStretch();
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (above->isEnabled())
        above->setChecked(true);
    else if (singleEmptyLine || !below->isEnabled())
        replace->setChecked(true);
    else
        below->setChecked(true);
}

} // namespace KS
