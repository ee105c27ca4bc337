/*
 * Fills one sheet of a document from its XML part or, in answers mode, lays the view saved in an
 * answers part over it. Parsing runs on a stack of state numbers: startElement derives an
 * element's state from its parent's and decides whether its subtree is collected, and endElement
 * pops the state and hands the finished tree to the matching read method. Cells refer by number to
 * tables of the package reader and to lists this part fills itself, so both must exist before the
 * rows. A bad reference costs the item that names it, not the sheet. When the part has parsed
 * without error, closeSheet does the work that needs all sections.
 */
#include "qst/package/qst_sheet_reader.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "core/xml/sax_element.h"
#include "qst/components/component_definition.h"
#include "qst/package/qst_chart_loading.h"
#include "qst/package/qst_document.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/chart/chart.h"
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/drawing/base_image.h"
#include "sheet/formula/cell_content.h"
#include "sheet/formula/formula.h"
#include "sheet/io/color_reference.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/rules/conditioning.h"
#include "sheet/rules/hyperlink.h"
#include "sheet/rules/validation_constraint.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/value_manager.h"

namespace KS {

namespace {
// A merge may not cover more cells than this; one forged range could otherwise
// mark most of the grid cell by cell.
constexpr qint64 kMaxMergeCells = qint64(1) << 24;

// Column and row are both 1-based, so 0 lies outside the grid. That leaves address 0 free to mean
// "no cell" in readAnchor.
bool inGrid(int column, int row)
{
    return column >= 1 && column <= kMaxColumn && row >= 1 && row <= kMaxRow;
}

// Gives the state of a direct child of the root. The numbers left out are reached in startElement:
// 1 is the root, 4, 7, 9 and 11 are the children of 3, 6, 8 and 10, and 18 and 19 lie below 17. An
// unknown name gives 0, and since no rule starts from parent 0, everything below it gets 0 too and
// is ignored.
int rootChildState(const QString& name)
{
    static const QHash<QString, int> states = {
        {QStringLiteral("view"), 2},
        {QStringLiteral("rows"), 3},
        {QStringLiteral("merges"), 5},
        {QStringLiteral("hyperlinks"), 6},
        {QStringLiteral("valconstraints"), 8},
        {QStringLiteral("datasources"), 10},
        {QStringLiteral("pictures"), 12},
        {QStringLiteral("charts"), 13},
        {QStringLiteral("pivotTables"), 14},
        {QStringLiteral("sheetProtection"), 15},
        {QStringLiteral("conditionalFormatting"), 16},
        {QStringLiteral("extLst"), 17},
    };
    return states.value(name, 0);
}
} // namespace

CSAXQstSheetReader::CSAXQstSheetReader(CQstSheet* sheet, CQstReader* reader, bool answersMode)
    : m_sheet(sheet), m_reader(reader), m_answersMode(answersMode)
{
}

// A part with broken XML keeps what was applied before the error, but closeSheet is not run for
// it, so its collapsed flags and rule index are not brought up to date here. finishPart runs in
// both cases, because the count of skipped references has to end with the part.
int CSAXQstSheetReader::readSheet(CQstSheet* sheet, CQstReader* reader, const QByteArray& bytes,
                                  bool answersMode)
{
    CSAXQstSheetReader sheetReader(sheet, reader, answersMode);
    const int code = sheetReader.parse(bytes);
    if (code == 0)
        sheetReader.closeSheet();
    else
        reader->workbook()->log(
            LogWarning,
            QStringLiteral("%1: malformed XML, the rest of the part is skipped").arg(sheetReader.partName()));
    reader->finishPart(sheetReader.partName());
    return toLoadResult(code);
}

// The name is built from the sheet's index in the workbook and serves the messages: index 3 gives
// "sheets/sheet3.xml", or "answers/sheets/sheet3.xml" in answers mode.
QString CSAXQstSheetReader::partName() const
{
    const int index = m_sheet->workbook()->sheetIndex(m_sheet);
    return (m_answersMode ? QStringLiteral("answers/sheets/sheet%1.xml")
                          : QStringLiteral("sheets/sheet%1.xml"))
        .arg(index);
}

// Reads "3..7" as 3 and 7, and a single number such as "5" as the span 5 to 5. The order of the
// two ends is not checked here; readHeader drops a span whose end lies before its start.
bool CSAXQstSheetReader::parseSpan(const QString& text, int& first, int& last)
{
    bool ok = false;
    const int dots = text.indexOf(QLatin1String(".."));
    if (dots < 0) {
        first = last = parseInt(text, &ok);
        return ok;
    }
    bool ok2 = false;
    first = parseInt(text.left(dots), &ok);
    last = parseInt(text.mid(dots + 2), &ok2);
    return ok && ok2;
}

// The state depends on the parent's state as well as the name, so a "rows" below the view is not
// taken for the sheet's "rows". Children of states 3, 6, 8 and 10 are accepted under any name.
void CSAXQstSheetReader::startElement(CSAXElement& element, bool& collect)
{
    const int parent = states.empty() ? -1 : states.back();
    int state = 0;
    if (element.isRoot)
        state = 1;
    else if (parent == 1)
        state = rootChildState(element.name);
    else if (parent == 3)
        state = 4;
    else if (parent == 6 || parent == 8 || parent == 10)
        state = parent + 1;
    else if (parent == 17)
        state = 18;
    else if (parent == 18 && element.prefix == QLatin1String("x14") &&
             element.name == QLatin1String("conditionalFormattings"))
        state = 19;
    // The containers 3, 6, 8, 10, 17 and 18 are left out on purpose: their children are collected
    // and handled one at a time, so a big sheet needs a tree for one row and not for all rows at
    // once.
    collect = state == 2 || state == 4 || state == 5 || state == 7 || state == 9 || state == 11 ||
              state == 12 || state == 13 || state == 14 || state == 15 || state == 16 || state == 19;
    // Pushed for unknown elements as well, since endElement pops one state for each element that
    // ends; skipping a push would shift the states of all the ancestors.
    states.push_back(state);
}

// The order of the tests matters. The view and both forms of conditional formatting are handled
// before the answers-mode return, so they apply in either mode; everything after it belongs to the
// definition and must not be changed by an answers part.
void CSAXQstSheetReader::endElement(CSAXElement& element)
{
    const int state = states.empty() ? 0 : states.back();
    if (!states.empty())
        states.pop_back();
    if (state == 2) {
        readView(element);
        // Nothing after the view is wanted from an answers part, so the parser is asked to stop
        // here.
        if (m_answersMode)
            stopRequested = true;
        return;
    }
    if (state == 16) {
        readConditionalFormatting(element, false);
        return;
    }
    // The extension block wraps several rule groups, so its children are read one by one with the
    // x14 flag set; children under other names are passed over.
    if (state == 19) {
        for (const auto& child : element.children) {
            if (child->name == QLatin1String("conditionalFormatting"))
                readConditionalFormatting(*child, true);
        }
        return;
    }
    if (m_answersMode)
        return;
    switch (state) {
    case 4:
        readRow(element);
        break;
    case 5:
        readMerges(element);
        break;
    case 7:
        readHyperlink(element);
        break;
    case 9:
        readConstraint(element);
        break;
    case 11:
        readDataSource(element);
        break;
    case 12:
        readPictures(element);
        break;
    case 13:
        readCharts(element);
        break;
    case 14:
        readPivotTables(element);
        break;
    case 15:
        m_sheet->protection().readXml(element);
        break;
    default:
        break;
    }
}

// Absent attributes are written as their defaults, not left at the value the sheet had: a view
// without "zoom" sets 100, one without "grid" turns the grid lines off, and one without
// "AllowCopyToClipBoard" permits copying. In answers mode this also replaces what the definition
// set.
void CSAXQstSheetReader::readView(const CSAXElement& element)
{
    CQstSheet* sheet = m_sheet;
    if (element.attributeBool(QStringLiteral("hidden"), false))
        sheet->setStateFlags(1);
    else
        sheet->clearStateFlags(1);
    sheet->setZoom(element.attributeInt(QStringLiteral("zoom"), 100));
    sheet->showHeaders = element.attributeBool(QStringLiteral("headers"), false);
    sheet->showFormulas = element.attributeBool(QStringLiteral("formulas"), false);
    sheet->showGridLines = element.attributeBool(QStringLiteral("grid"), false);
    sheet->scrollBars = quint8(element.attributeInt(QStringLiteral("scroll"), 0));
    sheet->showZeros = element.attributeBool(QStringLiteral("zero"), false);
    sheet->printable = element.attributeBool(QStringLiteral("printable"), false);
    const QString area = element.attributeValue(QStringLiteral("area"));
    // The area is parsed first and then widened over the merged cells the store holds at this
    // moment. Merges read later in the same part do not count. Text that does not parse, or an
    // empty area, skips the widening.
    if (sheet->printArea().setText(area) && !sheet->printArea().isEmpty()) {
        CellRange range = sheet->printArea().range();
        range = sheet->store().mergedCells.expandRange(range);
        sheet->printArea().setText(rangeText(range, 0));
    }
    sheet->tabColor = element.attributeColor(QStringLiteral("tabcolor"), QColor());
    sheet->hideKind = quint8(element.attributeInt(QStringLiteral("eit"), 0));
    // This and the row flag below must be set before the headers are read, because readHeader
    // receives them and, in answers mode, takes sizes only where resizing is allowed.
    sheet->allowResizeColumns = element.attributeBool(QStringLiteral("AllowResizeCols"), false);
    sheet->allowResizeRows = element.attributeBool(QStringLiteral("AllowResizeRows"), false);
    sheet->allowCopyToClipboard = element.attributeBool(QStringLiteral("AllowCopyToClipBoard"), true);

    const CSAXElement* cols = element.findChild(QStringLiteral("cols"));
    const CSAXElement* rows = element.findChild(QStringLiteral("rows"));
    if (cols)
        readHeader(*cols, sheet->columns(), sheet->allowResizeColumns, kMaxColumn);
    if (rows)
        readHeader(*rows, sheet->rows(), sheet->allowResizeRows, kMaxRow);
    if (!cols || !rows)
        m_reader->warnSkipped(QStringLiteral("%1: view without \"cols\" or \"rows\"").arg(partName()));
    const int frozenColumns = element.attributeInt(QStringLiteral("flapCol"), 0);
    const int frozenRows = element.attributeInt(QStringLiteral("flapRow"), 0);
    // A negative count leaves the present setting alone, whereas a missing attribute reads as 0
    // and sets the count to 0.
    if (frozenColumns >= 0)
        sheet->setFrozenColumnCount(frozenColumns);
    if (frozenRows >= 0)
        sheet->setFrozenRowCount(frozenRows);
    // The respondent's pivot choices, paired with the sheet's pivot tables by position.
    if (const CSAXElement* pivots = element.findChild(QStringLiteral("pivotTables"))) {
        CSheet::PivotTableList tables = sheet->pivotTables();
        // Surplus on either side is ignored: with three tables and two saved entries, the third
        // table keeps the filters it has.
        for (size_t i = 0; i < tables.size() && i < pivots->children.size(); ++i)
            tables[i]->readFilters(*pivots->children[i]);
    }
}

// Applies one header, columns or rows, in two independent halves: the sizes, governed by
// readSizes, and the hidden, outline and collapsed marks, governed by a flag on each entry.
// lastIndex is the last valid 1-based index of this header.
void CSAXQstSheetReader::readHeader(const CSAXElement& element, CHeaderModel& header, bool allowResize,
                                    int lastIndex)
{
    const int ppi = element.attributeInt(QStringLiteral("ppi"), 0);
    header.setMaxOutlineLevel(quint8(element.attributeInt(QStringLiteral("level"), 0)));
    const CQstProperties& properties = m_reader->document()->properties;
    // The definition's sizes are taken unconditionally. An answers part supplies sizes only if the
    // sheet lets the respondent resize and the part states the ppi they were measured at;
    // otherwise the sizes already in the header stay.
    const bool readSizes = !(m_answersMode && (!allowResize || ppi == 0));
    if (readSizes)
        header.setDefaultSize(properties.toScreenPixels(element.attributeInt(QStringLiteral("sz"), 0), ppi));
    for (const auto& entry : element.children) {
        int first = 0;
        int last = 0;
        if (!parseSpan(entry->attributeValue(QStringLiteral("span")), first, last)) {
            m_reader->warnSkipped(QStringLiteral("%1: header entry without a span").arg(partName()));
            continue;
        }
        // A reversed span covers nothing and is dropped without a warning, unlike one that lies
        // outside the grid.
        if (last < first)
            continue;
        // File indexes are 0-based, the header's 1-based; spans are clipped to the grid.
        const int from = qMax(first, 0) + 1;
        // The sum is made in 64 bits so that an end of 2147483647 cannot wrap before it is
        // clipped. For example, "2..4" gives 3 to 5, "-3..0" gives 1 to 1, and "-3..-1" gives 1 to
        // 0, which the next test reports as outside the grid.
        const int to = qMin(qint64(last) + 1, qint64(lastIndex));
        if (from > to) {
            m_reader->warnSkipped(QStringLiteral("%1: header span %2..%3 outside the grid")
                                      .arg(partName())
                                      .arg(first)
                                      .arg(last));
            continue;
        }
        const int sz = entry->attributeInt(QStringLiteral("sz"), -1);
        // An entry without "sz" falls back to the default size, which was set above when sizes are
        // read, so the loop then stores nothing for it.
        const int size = sz >= 0 ? properties.toScreenPixels(sz, ppi) : header.defaultSize();
        const bool hidden = entry->attributeBool(QStringLiteral("hidden"), false);
        const int level = entry->attributeInt(QStringLiteral("level"), 0);
        const bool collapsed = entry->attributeBool(QStringLiteral("collapsed"), false);
        // In the definition the marks count for each entry; in an answers part they count for an
        // entry that carries the "b3815" flag.
        const bool marks = entry->attributeBool(QStringLiteral("b3815"), false) || !m_answersMode;
        for (int i = from; i <= to; ++i) {
            if (readSizes && size != header.defaultSize())
                header.setSize(i, size);
            if (!marks)
                continue;
            // The marks are only ever switched on. An entry that is not hidden does not show a
            // line hidden earlier, and level 0 does not clear an earlier level.
            if (hidden)
                header.setVisible(i, false);
            if (level != 0)
                header.setOutlineLevel(i, level);
            if (collapsed)
                header.setCollapsed(i, true);
        }
    }
}

void CSAXQstSheetReader::readRow(const CSAXElement& element)
{
    // Row numbers are 1-based here, unlike the 0-based spans of the headers. A missing "r" reads
    // as 0, so the row is reported and all its cells are skipped.
    const int row = element.attributeInt(QStringLiteral("r"), 0);
    if (row < 1 || row > kMaxRow) {
        m_reader->warnSkipped(QStringLiteral("%1: row %2 outside the grid").arg(partName()).arg(row));
        return;
    }
    for (const auto& cell : element.children)
        readCell(*cell, row);
}

// Collects the attributes in one pass and then applies them one after another. A value of -1 means
// absent, and any other negative number is passed over in the same way. An index beyond its table
// is reported through miss, and the rest of the cell is still applied.
void CSAXQstSheetReader::readCell(const CSAXElement& element, int row)
{
    int column = kMaxColumn;
    int s = -1, f = -1, ct = -1, m = -1, l = -1, h = -1, d = -1, v = -1, q = -1;
    for (const CSAXAttribute& attribute : element.attributes) {
        const QString& name = attribute.name;
        if (name.size() == 1) {
            switch (name.at(0).unicode()) {
            case 'c':
                column = attribute.toInt();
                break;
            case 's':
                s = attribute.toInt();
                break;
            case 'f':
                f = attribute.toInt();
                break;
            case 'm':
                m = attribute.toInt();
                break;
            case 'l':
                l = attribute.toInt();
                break;
            case 'h':
                h = attribute.toInt();
                break;
            case 'd':
                d = attribute.toInt();
                break;
            case 'v':
                v = attribute.toInt();
                break;
            case 'q':
                q = attribute.toInt();
                break;
            default:
                break;
            }
        } else if (name == QLatin1String("ct")) {
            ct = attribute.toInt();
        }
    }
    if (!inGrid(column, row)) {
        m_reader->warnSkipped(QStringLiteral("%1: cell at column %2 of row %3 outside the grid")
                                  .arg(partName())
                                  .arg(column)
                                  .arg(row));
        return;
    }
    const Cell cell{m_sheet, makeCellAddress(column, row)};
    const QString at =
        QStringLiteral("%1: cell %2").arg(partName(), cellAddressText(column, row, false, false));
    // Builds one message form for all the tables, for instance "sheets/sheet1.xml: cell B3 names
    // no style 7".
    const auto miss = [this, &at](const char* what, int index) {
        m_reader->warnSkipped(QStringLiteral("%1 names no %2 %3").arg(at, QLatin1String(what)).arg(index));
    };
    if (s >= 0) {
        if (s < int(m_reader->cellStyles.size()))
            cell.setStyle(m_reader->cellStyles[size_t(s)]);
        else
            miss("style", s);
    }
    if (f >= 0) {
        // The null test covers more than a number past the end: a format of the styles part that
        // could not be read keeps its id with a null entry, and cells naming it are reported here.
        if (const CNumberFormat* format = m_reader->numberFormat(f))
            cell.setNumberFormat(format);
        else
            miss("number format", f);
    }
    if (ct >= 0) {
        if (ct < int(m_reader->cellComments.size()))
            cell.setComment(m_reader->cellComments[size_t(ct)]);
        else
            miss("comment", ct);
    }
    if (m >= 0) {
        // Set before the lookup, so closeSheet renumbers the priorities even when the list number
        // is unknown. An unknown list is passed over without a warning.
        m_cellRulesSeen = true;
        const auto list = m_reader->conditionalFormats.find(m);
        if (list != m_reader->conditionalFormats.end())
            m_sheet->conditionalFormats().appendCellFormat(makeCellAddress(column, row),
                                                           list->second.entries);
    }
    if (l >= 0) {
        if (l < int(m_reader->lockFormulas.size())) {
            // Several cells may name the same rule, and each gets a clone anchored at itself. The
            // sheet's list and the cell hold the same pointer, so the clone must not be freed
            // through both.
            LockFormulaEntry* rule = m_reader->lockFormulas[size_t(l)]->clone(cell);
            m_sheet->lockRules().push_back(rule);
            cell.setLockFormula(rule);
        } else {
            miss("lock rule", l);
        }
    }
    if (h >= 0) {
        // Hyperlinks, data sources and validation constraints are filled from this same part, and
        // the number is a 0-based position in the order they were added. A section that comes
        // after the rows is therefore too late: its numbers count as missing when the cell is
        // read.
        if (h < int(m_sheet->hyperlinks().size()))
            cell.setHyperlink(m_sheet->hyperlinks()[size_t(h)]);
        else
            miss("hyperlink", h);
    }
    if (d >= 0) {
        if (d < int(m_sheet->dataSources().size())) {
            // An entry of an unknown kind keeps its number and gives no data source.
            CDataSource* source = m_sheet->dataSources()[size_t(d)];
            if (source && source->kind != CDataSource::None)
                cell.setDataSource(source);
        } else {
            miss("data source", d);
        }
    }
    if (v >= 0) {
        if (v < m_sheet->validations().size())
            cell.setValidationConstraint(m_sheet->validations().at(v));
        else
            miss("validation constraint", v);
    }
    if (q >= 0) {
        const auto& components = m_reader->document()->components();
        if (q < int(components.size())) {
            // The cast gives null both for a cell without info and for info of another type, and
            // either case gets a new CQstCellInfo. Info that already has the right type is kept,
            // and just its component is replaced.
            auto* info = dynamic_cast<CQstCellInfo*>(cell.cellInfo());
            if (info) {
                info->setComponent(components[size_t(q)].get());
            } else {
                CCustomCellInfo* created = new CQstCellInfo(components[size_t(q)].get());
                cell.setCellInfo(created);
            }
        } else {
            miss("component", q);
        }
    }
    if (const CSAXElement* conds = element.findChild(QStringLiteral("conds")))
        readConditionings(*conds, cell);
    // The child elements "f" and "v" hold the formula text and the value; they are not the
    // attributes of the same letters, which are numbers of a format and a constraint. If a cell
    // has both children, the formula wins and the value is not read.
    if (const CSAXElement* formulaElement = element.findChild(QStringLiteral("f"))) {
        CQstWorkbook* wb = m_reader->workbook();
        // The formula is built for this sheet and address. The package stores its text without the
        // equals sign, so "A1+1" is parsed as "=A1+1".
        CFormula* formula = new CFormula(wb, m_sheet, cell.address);
        // Stored whatever the outcome: a formula that does not compile shows its error.
        CFormula::parse(*formula, QStringLiteral("=") + formulaElement->text, LanguageEN,
                        wb->invariantCulture(), false);
        cell.setFormula(formula);
    } else if (const CSAXElement* valueElement = element.findChild(QStringLiteral("v"))) {
        CValue value;
        value.readXml(*valueElement, m_reader->workbook()->invariantCulture());
        cell.setValue(std::move(value));
    }
}

// Compiles a formula tied to no sheet or cell, for the data sources and constraint rules, which
// hold their own anchor. The outcome of the parse is not checked, so the caller gets a formula
// object even for text that does not compile.
std::unique_ptr<CFormula> CSAXQstSheetReader::compileLoose(const QString& text) const
{
    CQstWorkbook* wb = m_reader->workbook();
    auto formula = std::make_unique<CFormula>(wb, nullptr, 0);
    CFormula::parse(*formula, QStringLiteral("=") + text, LanguageEN, wb->invariantCulture(), false);
    return formula;
}

// Takes just the position from the "c" attribute: a sheet name or absolute marks in it are parsed
// and dropped, so the anchor lies on the sheet being read. On failure the caller's cell is left as
// it was.
bool CSAXQstSheetReader::anchorCell(const CSAXElement& element, Cell& cell) const
{
    QString sheetName;
    CellAddress address = 0;
    bool columnAbsolute = false;
    bool rowAbsolute = false;
    if (!parseSheetCellRef(element.attributeValue(QStringLiteral("c")), sheetName, address, columnAbsolute,
                           rowAbsolute))
        return false;
    cell = Cell{m_sheet, address};
    return true;
}

void CSAXQstSheetReader::readConditionings(const CSAXElement& conds, const Cell& cell)
{
    CQstWorkbook* wb = m_reader->workbook();
    // The smart pointer owns the vector but not the conditionings in it, which are raw pointers.
    // The list is released to the cell as soon as it holds one entry, so the vector is freed here
    // only when it is empty.
    auto list = std::make_unique<std::vector<CConditioning*>>();
    for (const auto& child : conds.children) {
        const QString type = child->attributeValue(QStringLiteral("type"));
        const CSAXElement* cf = child->findChild(QStringLiteral("cf"));
        if (type != QLatin1String("s") && type != QLatin1String("h")) {
            wb->log(LogError, QStringLiteral("Invalid conditioning type: %1").arg(type));
            continue;
        }
        if (!cf) {
            m_reader->warnSkipped(QStringLiteral("%1: conditioning without a formula").arg(partName()));
            continue;
        }
        QString error;
        CConditioning* made = nullptr;
        if (type == QLatin1String("s")) {
            made = CSheetConditioning::create(cell, cf->text, wb->invariantCulture(), LanguageEN, error);
        } else {
            const QString target = child->attributeValue(QStringLiteral("target"));
            QString sheetName;
            CellRange range;
            RangeFlags flags = 0;
            // The target is tried as columns first and as rows only if that fails. The flags come
            // from the attempt that succeeded and go to create along with the range.
            if (!parseSheetColumnRange(target, sheetName, range, flags) &&
                !parseSheetRowRange(target, sheetName, range, flags)) {
                wb->log(LogError, QStringLiteral("Invalid header conditioning range: %1").arg(target));
                continue;
            }
            made = CHeaderConditioning::create(cell, cf->text, range, flags, wb->invariantCulture(),
                                               LanguageEN, error);
        }
        if (made)
            list->push_back(made);
        else
            m_reader->warnSkipped(QStringLiteral("%1: conditioning skipped: %2").arg(partName(), error));
    }
    if (!list->empty())
        cell.setConditionings(list.release());
}

void CSAXQstSheetReader::readHyperlink(const CSAXElement& element)
{
    Cell cell;
    if (!anchorCell(element, cell)) {
        m_reader->workbook()->log(LogError, QStringLiteral("Invalid hyperlink"));
        return;
    }
    const CSAXElement* target = element.findChild(QStringLiteral("f"));
    auto* link = new CHyperlink(cell);
    // Without a target the link keeps its number and leads nowhere.
    if (target)
        link->setTargetText(QStringLiteral("=") + target->text, m_reader->workbook()->invariantCulture(),
                            LanguageEN);
    else
        m_reader->warnSkipped(QStringLiteral("%1: hyperlink without a target").arg(partName()));
    m_sheet->hyperlinks().push_back(link);
}

// Each child is one rule: a condition plus a message, given as a formula or as a plain value. The
// constraint is added even if all its rules were skipped, because cells name constraints by
// position and the later ones would otherwise move up.
void CSAXQstSheetReader::readConstraint(const CSAXElement& element)
{
    Cell cell;
    if (!anchorCell(element, cell)) {
        m_reader->workbook()->log(LogError, QStringLiteral("Invalid constraint"));
        return;
    }
    auto* constraint = new CValidationConstraint(cell);
    for (const auto& child : element.children) {
        const CSAXElement* condition = child->findChild(QStringLiteral("f"));
        const CSAXElement* messageFormula = child->findChild(QStringLiteral("msgf"));
        const CSAXElement* messageValue = child->findChild(QStringLiteral("msgv"));
        if (!condition || (!messageFormula && !messageValue)) {
            m_reader->warnSkipped(QStringLiteral("%1: incomplete constraint rule at %2")
                                      .arg(partName(), cellAddressText(cell.address, false, false)));
            continue;
        }
        std::unique_ptr<CellContent> message;
        // The message formula is preferred if both forms are present. Its pointer is released into
        // the cell content, so it must not be freed here as well.
        if (messageFormula) {
            message = std::make_unique<CellContent>(
                CellContent::fromFormula(compileLoose(messageFormula->text).release()));
        } else {
            CValue value;
            value.readXml(*messageValue, m_reader->workbook()->invariantCulture());
            message = std::make_unique<CellContent>(CellContent::fromValue(std::move(value)));
        }
        // The rule is created with a pointer to its constraint, which is why the constraint is
        // allocated before its rules are read.
        ValidationRule rule(constraint);
        rule.set(child->attributeValue(QStringLiteral("t")), compileLoose(condition->text),
                 std::move(message));
        constraint->rules.push_back(std::move(rule));
    }
    m_sheet->validations().add(constraint);
}

void CSAXQstSheetReader::readDataSource(const CSAXElement& element)
{
    Cell cell;
    if (!anchorCell(element, cell)) {
        m_reader->workbook()->log(LogError, QStringLiteral("Invalid data source"));
        return;
    }
    // "v" is the attribute, else the text of a child of that name.
    QString text = element.attributeValue(QStringLiteral("v"));
    // The test asks whether the attribute exists, not whether it is empty: v="" stays an empty
    // text and the child is not consulted.
    if (!element.hasAttribute(QStringLiteral("v")))
        text = element.childText(QStringLiteral("v"));
    CQstWorkbook* wb = m_reader->workbook();
    const int kind = element.attributeInt(QStringLiteral("t"), 0);
    CDataSource* source = nullptr;
    switch (kind) {
    case CDataSource::NamedSource:
        source = new CDataSource(cell, CDataSource::NamedSource);
        source->name = text;
        break;
    case CDataSource::RangeReference: {
        source = new CDataSource(cell, CDataSource::RangeReference);
        QString sheetName;
        CellRange range;
        RangeFlags flags = 0;
        // If the reference does not parse, the source is still added with its range unset, so the
        // numbers of the later sources hold. Of the flags, the low four bits are kept: 0x13
        // becomes 0x3.
        if (parseSheetRangeRef(text, sheetName, range, flags)) {
            source->name = sheetName;
            source->rangeFirst = range.first;
            source->rangeLast = range.last;
            source->refFlags = RangeFlags(flags & 0xF);
        }
        break;
    }
    case CDataSource::Formula:
        source = new CDataSource(cell, CDataSource::Formula);
        // The first child is taken as the formula, whatever its name.
        if (!element.children.empty())
            source->formula = compileLoose(element.children.front()->text);
        else
            m_reader->warnSkipped(
                QStringLiteral("%1: formula data source without a formula").arg(partName()));
        break;
    case CDataSource::ValueList: {
        source = new CDataSource(cell, CDataSource::ValueList);
        const CNumberFormat* format = cell.numberFormat();
        const int displayKind = format ? format->displayKind() : 0;
        // List entries are stored as display text and not as typed values. A value that is not a
        // string takes the display kind of the cell's number format, if that is not 0, before it
        // is turned into text.
        for (const auto& child : element.children) {
            CValue value;
            value.readXml(*child, wb->invariantCulture());
            if (displayKind != 0 && !value.isString())
                value.setDisplayKind(quint8(displayKind));
            source->values.append(valueToDisplayText(wb->valueManager(), value));
        }
        break;
    }
    default:
        source = new CDataSource(cell, CDataSource::None);
        break;
    }
    m_sheet->dataSources().push_back(source);
}

// "r" holds first column, first row, last column and last row, all 1-based: "2,3,4,5" merges
// columns 2 to 4 with rows 3 to 5, nine cells. Malformed or reversed ranges are dropped silently,
// while those outside the grid or too large are reported.
void CSAXQstSheetReader::readMerges(const CSAXElement& element)
{
    for (const auto& child : element.children) {
        const QString text = child->attributeValue(QStringLiteral("r"));
        const QStringList parts = text.split(QLatin1Char(','));
        bool ok = parts.size() == 4;
        int n[4] = {0, 0, 0, 0};
        for (int i = 0; ok && i < 4; ++i)
            n[i] = parseInt(parts.at(i).trimmed(), &ok);
        if (!ok || n[2] < n[0] || n[3] < n[1])
            continue;
        if (!inGrid(n[0], n[1]) || !inGrid(n[2], n[3])) {
            m_reader->warnSkipped(QStringLiteral("%1: merge %2 outside the grid").arg(partName(), text));
            continue;
        }
        // Tested after the grid check, which keeps the differences small, and multiplied in 64
        // bits. The limit itself is allowed: 4096 by 4096 is exactly 16777216 cells and passes,
        // 4097 by 4096 does not.
        if (qint64(n[2] - n[0] + 1) * qint64(n[3] - n[1] + 1) > kMaxMergeCells) {
            m_reader->warnSkipped(QStringLiteral("%1: merge %2 too large").arg(partName(), text));
            continue;
        }
        m_sheet->store().mergedCells.add(makeRange(n[0], n[1], n[2], n[3]));
    }
}

// Rules refer to the differential styles of the package reader, so those must be loaded before any
// sheet. A rejected rule is logged as an error with its reason and does not stop the sheet.
void CSAXQstSheetReader::readConditionalFormatting(const CSAXElement& element, bool x14)
{
    QString reason;
    if (!m_sheet->conditionalFormats().readConditionalFormatting(
            element, x14, m_reader->differentialStyles, defaultIndexedPalette(), QVector<QColor>(), reason))
        m_reader->workbook()->log(
            LogError,
            QStringLiteral("Sheet: %1 => invalid conditional format: %2").arg(m_sheet->name(), reason));
}

// Fills the anchor from "sizesinfo" and returns false, after a warning, if the drawing cannot be
// placed; the callers then drop it.
bool CSAXQstSheetReader::readAnchor(const CSAXElement* element, DrawingAnchor& anchor)
{
    anchor = DrawingAnchor();
    if (!element) {
        m_reader->warnSkipped(QStringLiteral("%1: drawing without \"sizesinfo\" skipped").arg(partName()));
        return false;
    }
    // Reads "3,5" as column 3, row 5. Without a comma the row stays unparsed, so the result is
    // address 0 and a failure, the same as for a cell outside the grid.
    const auto cellOf = [](const QString& text, CellAddress& cell) {
        const int comma = text.indexOf(QLatin1Char(','));
        bool okColumn = false, okRow = false;
        const int column = parseInt(text.left(comma), &okColumn);
        const int row = comma >= 0 ? parseInt(text.mid(comma + 1), &okRow) : 0;
        cell = okColumn && okRow && inGrid(column, row) ? makeCellAddress(column, row) : 0;
        return cell != 0;
    };
    // Package lengths are pixels, drawings keep EMU; the bound keeps the product inside 32 bits.
    const auto length = [element](const char* name) {
        return pixelsToEmu(qBound(-200000, element->attributeInt(QString::fromLatin1(name), 0), 200000));
    };
    // Unknown types are pulled to the nearest valid one: 7 becomes 2 and -1 becomes 0. A two-cell
    // anchor without "bottomRight" is turned into a one-cell anchor below.
    anchor.kind = quint8(qBound(0, element->attributeInt(QStringLiteral("type"), 0), 2));
    bool ok = true;
    if (element->hasAttribute(QStringLiteral("topLeft")))
        ok = cellOf(element->attributeValue(QStringLiteral("topLeft")), anchor.from);
    if (element->hasAttribute(QStringLiteral("bottomRight")))
        ok = ok && cellOf(element->attributeValue(QStringLiteral("bottomRight")), anchor.to);
    else if (anchor.kind == DrawingAnchor::TwoCell)
        anchor.kind = DrawingAnchor::OneCell;
    // A corner that is given but invalid drops the drawing whatever its kind. A missing start cell
    // matters only for kinds that hang on a cell; an absolute drawing is placed by its offsets.
    if (!ok || (anchor.kind != DrawingAnchor::Absolute && anchor.from == 0)) {
        m_reader->warnSkipped(QStringLiteral("%1: drawing placed outside the grid skipped").arg(partName()));
        return false;
    }
    anchor.fromColumnOffset = length("offsetFromCol");
    anchor.fromRowOffset = length("offsetFromRow");
    anchor.toColumnOffset = length("offsetToCol");
    anchor.toRowOffset = length("offsetToRow");
    anchor.width = length("w");
    anchor.height = length("h");
    // Placed by its offsets alone, a drawing without a size covers no pixel: it
    // is kept, but the package's author hears of it.
    if (anchor.kind == DrawingAnchor::Absolute && (anchor.width <= 0 || anchor.height <= 0))
        m_reader->warnSkipped(QStringLiteral("%1: drawing placed without a size (\"sizesinfo\" type 0 needs "
                                             "\"w\" and \"h\") is not shown")
                                  .arg(partName()));
    return true;
}

void CSAXQstSheetReader::readPictures(const CSAXElement& element)
{
    for (const auto& child : element.children) {
        QString suffix;
        const CQstReader::Picture picture =
            m_reader->loadImage(child->attributeValue(QStringLiteral("target")), &suffix);
        DrawingAnchor anchor;
        if (!readAnchor(child->findChild(QStringLiteral("sizesinfo")), anchor))
            continue;
        std::unique_ptr<CBaseImage> drawing(m_sheet->createDrawing());
        drawing->setZOrder(child->attributeInt(QStringLiteral("zorder"), 0));
        drawing->setName(child->attributeValue(QStringLiteral("macro")));
        drawing->setAnchor(anchor);
        // Vector pictures are handed over as raw bytes because the package reader does not decode
        // them. If neither form could be loaded, the drawing is still added, with its place and
        // name but without an image.
        if (picture.vector)
            drawing->setImageData(picture.bytes);
        else if (!picture.image.isNull())
            drawing->setImage(picture.image, suffix);
        m_sheet->pictures().push_back(drawing.release());
    }
}

void CSAXQstSheetReader::readCharts(const CSAXElement& element)
{
    CQstWorkbook* wb = m_reader->workbook();
    CQstReader* reader = m_reader;
    // Pictures inside charts come from the package only while its charts are read.
    struct LoaderGuard
    {
        CWorkbook* workbook;
        // Runs on any way out of readCharts, exceptions included. The provider holds a raw pointer
        // to the package reader, which lives for one load, so it must not stay in the workbook
        // afterwards.
        ~LoaderGuard() { workbook->imageProvider = nullptr; }
    } guard{wb};
    wb->imageProvider = [reader, wb](const QString& name) {
        const CQstReader::Picture picture = reader->loadImage(name);
        if (picture.vector) {
            wb->log(LogWarning, QStringLiteral("Cannot load emf(%1) into charts").arg(name));
            return QImage();
        }
        return picture.image;
    };
    for (const auto& child : element.children) {
        const QString target = child->attributeValue(QStringLiteral("target"));
        const QByteArray bytes = m_reader->readRelativeEntry(target);
        std::unique_ptr<CChart> chart(new CChart(m_sheet));
        QString reason;
        // A chart that fails to load, by result or by a standard exception, is logged and left
        // out; the loop goes on with the next one.
        try {
            if (!loadChartPart(*chart, bytes, m_reader->chartNumberFormats, reason)) {
                wb->log(LogWarning, QStringLiteral("Cannot load chart %1: %2").arg(target, reason));
                continue;
            }
        } catch (const std::exception& e) {
            wb->log(LogWarning,
                    QStringLiteral("Cannot load chart %1: %2").arg(target, QString::fromLocal8Bit(e.what())));
            continue;
        }
        DrawingAnchor anchor;
        if (!readAnchor(child->findChild(QStringLiteral("sizesinfo")), anchor))
            continue;
        chart->setZOrder(child->attributeInt(QStringLiteral("zorder"), 0));
        chart->setName(child->attributeValue(QStringLiteral("macro")));
        chart->setAnchor(anchor);
        m_sheet->charts().push_back(chart.release());
    }
}

void CSAXQstSheetReader::readPivotTables(const CSAXElement& element)
{
    for (const auto& child : element.children) {
        std::unique_ptr<CPivotTable> table(new CPivotTable(m_sheet, QString()));
        const QByteArray bytes = m_reader->readRelativeEntry(child->attributeValue(QStringLiteral("target")));
        // A result of 0 means the definition was read. Any other result frees the table at the end
        // of the pass, so the sheet never holds a half-read one.
        if (table->readDefinition(bytes, m_reader, true) == 0)
            m_sheet->pivotTables().push_back(table.release());
    }
}

// Done at the end because merges may follow the rows in the part, and the rules of single cells
// can be widened over them only when all are known. The index is rebuilt last, since it has to
// reflect the final priorities and ranges.
void CSAXQstSheetReader::closeSheet()
{
    m_sheet->columns().normalizeCollapsedFlags();
    m_sheet->rows().normalizeCollapsedFlags();
    CSheetConditionalFormats& formats = m_sheet->conditionalFormats();
    if (m_cellRulesSeen) {
        formats.numberQuestionnairePriorities();
        formats.expandMergedRanges();
    }
    formats.rebuildIndex();
}

} // namespace KS
