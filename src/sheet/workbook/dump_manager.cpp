/*
 * Turns the content of a workbook into text files, one for each requested category, with rows in a
 * fixed order. dump() is the entry: it first marks volatile cells if asked, then passes over the
 * categories, collecting rows with rowsOf() and handing them to writeRows(), while defined names
 * take their own path through writeDefinedNames(). Both writers use DumpFile, which puts down the
 * byte order mark, encodes the lines and reports failed writes. The marks are shared state: they
 * must be filled before the rows of the two value categories are built, because isVolatile() reads
 * them there.
 */
#include "sheet/workbook/dump_manager.h"

#include "core/text/text_helpers.h"
#include "sheet/formula/formula.h"
#include "sheet/rules/conditioning.h"
#include "sheet/workbook/data_source.h"
#include "sheet/rules/hyperlink.h"
#include "sheet/rules/validation_constraint.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/workbook.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QTextStream>
#include <algorithm>

namespace KS {

namespace {

// A line feed inside a cell text would split one row over two lines of the file, so every DumpRow
// passes its text through here.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The leading decimal index of a text before its first tab; -1 when there is none.
qint64 leadingIndex(const QString& text)
{
    // "12\tabc" gives 12. A tab at position 0 leaves no digits to read, so it counts as no index,
    // just like a missing tab.
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab <= 0)
        return -1;
    bool ok = false;
    // toLongLong() accepts a sign, so "-3\tabc" would parse; the digit test turns it down, which
    // keeps -1 free to mean "no index". A number too large for qint64 clears ok and gives -1 too.
    const qint64 n = text.left(tab).toLongLong(&ok);
    const bool digitsOnly =
        std::all_of(text.begin(), text.begin() + tab, [](QChar c) { return c.isDigit(); });
    return ok && digitsOnly ? n : -1;
}

// Expects a single category bit, not a mask: a combination of bits matches no case and ends in the
// default.
const char* fileNamePart(int category)
{
    switch (category) {
    case CDumpManager::Values:
        return "Values";
    case CDumpManager::FormatedValues:
        return "FormatedValues";
    case CDumpManager::Formulas:
        return "Formulas";
    case CDumpManager::LockFormulas:
        return "LockFormulas";
    case CDumpManager::DataSources:
        return "DataSources";
    case CDumpManager::HLinks:
        return "HLinks";
    case CDumpManager::ValidationConstraints:
        return "ValidationConstraints";
    case CDumpManager::Conditionings:
        return "Conditionings";
    default:
        return "DefinedNames";
    }
}

// The file opened with its byte order mark, ready for lines.
class DumpFile
{
public:
    DumpFile(const QString& path, bool utf16) : m_file(path), m_stream(&m_file)
    {
        // Opened without QIODevice::Text, so the "\r\n" of writeLine() reaches the file unchanged
        // on every platform. The mark goes straight to m_file while the stream is still empty,
        // which puts it ahead of all lines.
        m_open = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        m_stream.setCodec(utf16 ? "UTF-16LE" : "UTF-8");
        // Written here, so that a file without lines still has its mark.
        if (m_open)
            m_file.write(utf16 ? QByteArray("\xFF\xFE", 2) : QByteArray("\xEF\xBB\xBF"));
    }
    bool isOpen() const { return m_open; }
    void writeLine(const QString& line) { m_stream << line << QStringLiteral("\r\n"); }
    // False when any byte failed to reach the file (a full disk).
    bool close()
    {
        // The order matters: the stream hands its buffer to the file, then the file hands its own
        // to the system, and only then do the states tell whether all lines got through. The
        // result is taken before closing because a close can reset the file's error; the last
        // check covers the close itself.
        m_stream.flush();
        const bool written =
            m_stream.status() == QTextStream::Ok && m_file.flush() && m_file.error() == QFileDevice::NoError;
        m_file.close();
        return written && m_file.error() == QFileDevice::NoError;
    }

private:
    // Must stay declared before m_stream: the stream is built on its address, and being destroyed
    // first it can still flush into a living file.
    QFile m_file;
    QTextStream m_stream;
    bool m_open = false;
};

} // namespace

DumpRow::DumpRow(const QString& sheet, CellAddress address, const QString& rowText)
    : sheetName(sheet), cell(address), text(oneLine(rowText))
{
}

// Column goes before row, so A10 comes before B1.
bool compareDumpRows(const DumpRow& a, const DumpRow& b)
{
    const int bySheet = a.sheetName.compare(b.sheetName, Qt::CaseInsensitive);
    if (bySheet != 0)
        return bySheet < 0;
    if (cellColumn(a.cell) != cellColumn(b.cell))
        return cellColumn(a.cell) < cellColumn(b.cell);
    if (cellRow(a.cell) != cellRow(b.cell))
        return cellRow(a.cell) < cellRow(b.cell);
    // Compared as numbers, so index 2 precedes index 10, which a text comparison would reverse.
    // Unless both rows have an index, neither is placed before the other.
    const qint64 ia = leadingIndex(a.text), ib = leadingIndex(b.text);
    return ia >= 0 && ib >= 0 && ia < ib;
}

// The workbook is borrowed and must outlive the manager; the settings are kept as a copy.
CDumpManager::CDumpManager(CWorkbook* workbook, const CFormatSettings& settings, int formulaLanguage,
                           int valueLanguage, bool markVolatile, bool includeUnformatted, bool utf16)
    : m_workbook(workbook), m_settings(settings), m_valueLanguage(quint8(valueLanguage)),
      m_formulaLanguage(quint8(formulaLanguage)), m_markVolatile(markVolatile),
      m_includeUnformatted(includeUnformatted), m_utf16(utf16)
{
}

CDumpManager::~CDumpManager() = default;

bool CDumpManager::dump(const QString& directory, const QString& prefix, const QString& suffix,
                        int categories, QString& error)
{
    // Marks of an earlier dump must not leak into this one. With no marks isVolatile() answers
    // false for every cell, which is how a dump without marking writes plain values.
    m_marks.clear();
    if (m_markVolatile && (categories & (Values | FormatedValues)))
        markVolatileCells();
    const QString folder = withTrailingChar(directory, QDir::separator());
    static const int order[] = {Values, FormatedValues,        Formulas,      LockFormulas, DataSources,
                                HLinks, ValidationConstraints, Conditionings, DefinedNames};
    for (int category : order) {
        if (!(categories & category))
            continue;
        const QString path = folder + prefix + QLatin1String(fileNamePart(category)) + suffix;
        if (category == DefinedNames) {
            // The first failure ends the dump; files written before it stay on disk.
            if (!writeDefinedNames(path, error))
                return false;
            continue;
        }
        std::vector<DumpRow> rows = rowsOf(category);
        if (!writeRows(path, rows, error, m_utf16))
            return false;
    }
    return true;
}

bool CDumpManager::writeRows(const QString& path, std::vector<DumpRow>& rows, QString& error, bool utf16)
{
    // The file is opened before the rows are looked at, so a category without rows still yields a
    // file holding just the mark.
    DumpFile file(path, utf16);
    if (!file.isOpen()) {
        error = QStringLiteral("Dumpvalues[err]: could not open file: ") + path;
        return false;
    }
    // Sorts the caller's vector in place.
    std::sort(rows.begin(), rows.end(), compareDumpRows);
    for (const DumpRow& row : rows)
        file.writeLine(sheetCellText(row.sheetName, row.cell, false, false) + QLatin1Char('\t') + row.text);
    if (!file.close()) {
        error = QStringLiteral("Dumpvalues[err]: could not write file: ") + path;
        return false;
    }
    return true;
}

void CDumpManager::markVolatileCells()
{
    m_marks.clear();
    // One map per sheet, at the sheet's index; cells that are not set read as 0. The indexes hold
    // only while sheets are not added, removed or moved.
    for (int i = 0; i < m_workbook->sheetCount(); ++i)
        m_marks.push_back(std::make_unique<CCellMap<quint8>>(quint8(0)));
    auto mark = [this](const Cell& cell) {
        const int index = m_workbook->sheetIndex(cell.sheet);
        if (index >= 0 && size_t(index) < m_marks.size())
            m_marks[size_t(index)]->set(cell.column(), cell.row(), quint8(2));
    };
    // The volatile cells are the starting points; the formulas the propagation reaches from them
    // are marked as well, since their results can change along with them.
    const std::vector<Cell> volatiles = m_workbook->volatileCells();
    for (const Cell& cell : volatiles)
        mark(cell);
    QSet<CFormula*> reached;
    m_workbook->propagateDirty(volatiles, reached);
    for (CFormula* f : reached) {
        // Only a formula that its sheet's store really holds at that cell marks a cell; others
        // that were reached are passed over.
        if (f->belongsToCell() && f->owner()->store().formulas.findKey(f->cell()) == f)
            mark(f->place());
    }
}

bool CDumpManager::isVolatile(const CSheet* sheet, CellAddress cell) const
{
    // A sheet without a map, such as one added after marking, counts as not volatile.
    const int index = m_workbook->sheetIndex(sheet);
    if (index < 0 || size_t(index) >= m_marks.size())
        return false;
    return m_marks[size_t(index)]->findKey(cell) == 2;
}

std::vector<DumpRow> CDumpManager::rowsOf(int category)
{
    std::vector<DumpRow> rows;
    const QString marker = QLatin1String(volatileMarker());
    const FormulaLanguage savedLanguage = m_workbook->language();
    // formattedText() takes no language argument, so the workbook itself is switched for this
    // category. The returns further down leave only their lambdas, so the restoring step at the
    // end is still reached.
    if (category == FormatedValues)
        m_workbook->setLanguage(FormulaLanguage(m_valueLanguage));
    for (int i = 0; i < m_workbook->sheetCount(); ++i) {
        CSheet* sheet = m_workbook->sheet(i);
        const QString name = sheet->name();
        CCellStore& store = sheet->store();
        auto add = [&](CellAddress key, const QString& text) { rows.emplace_back(name, key, text); };
        switch (category) {
        case Values:
            store.values.forEach([&](CellAddress key, const CValue& value) {
                bool ok = false;
                add(key, isVolatile(sheet, key)
                             ? marker
                             : valueToDisplayTextNoPercentWith(value, m_settings, m_valueLanguage, ok));
            });
            break;
        case FormatedValues:
            store.values.forEach([&](CellAddress key, const CValue&) {
                const Cell cell{sheet, key};
                if (isVolatile(sheet, key)) {
                    add(key, marker);
                    return;
                }
                // This test comes after the volatile one, so a volatile cell gets its marker row
                // even without a number format.
                if (!cell.numberFormat() && !m_includeUnformatted)
                    return;
                QColor colour;
                const QString text = cell.formattedText(colour);
                // Red 255, green 128, blue 0 gives "0X00FF8000", a tab and the text. toUpper()
                // runs before the text is put in, so the text keeps its own case.
                if (colour.isValid())
                    add(key, QStringLiteral("0x00%1%2%3\t%4")
                                 .arg(colour.red(), 2, 16, QLatin1Char('0'))
                                 .arg(colour.green(), 2, 16, QLatin1Char('0'))
                                 .arg(colour.blue(), 2, 16, QLatin1Char('0'))
                                 .toUpper()
                                 .arg(text));
                else
                    add(key, text);
            });
            break;
        case Formulas:
            store.formulas.forEach([&](CellAddress key, CFormula* f) {
                add(key, f->toString(m_settings, m_formulaLanguage, true, 0, 0, sheet));
            });
            break;
        case LockFormulas:
            store.lockRules.forEach([&](CellAddress key, LockFormulaEntry* rule) {
                const Cell cell{sheet, key};
                add(key, rule->firstOperandText(m_settings, m_formulaLanguage, cell, true) +
                             QLatin1Char('\t') +
                             rule->secondOperandText(m_settings, m_formulaLanguage, cell, true));
            });
            break;
        case DataSources:
            store.dataSources.forEach([&](CellAddress key, CDataSource* source) {
                add(key, source->definitionText(Cell{sheet, key}, m_settings, m_formulaLanguage));
            });
            break;
        case HLinks:
            store.hyperlinks.forEach([&](CellAddress key, CHyperlink* link) {
                const Cell cell{sheet, key};
                bool ok = false;
                add(key, link->targetText(cell) + QLatin1Char('\t') +
                             valueToDisplayTextNoPercentWith(link->targetValue(cell), m_settings,
                                                             m_valueLanguage, ok));
            });
            break;
        case ValidationConstraints:
            store.validations.forEach([&](CellAddress key, CValidationConstraint* constraint) {
                // Incomplete constraints give no row.
                if (!constraint->isComplete())
                    return;
                const Cell cell{sheet, key};
                // checkAt() reports through this variable which rule decides for the cell; while
                // it stays -1 no rule gets the "(*)".
                int deciding = -1;
                constraint->checkAt(cell, deciding);
                for (size_t r = 0; r < constraint->rules.size(); ++r) {
                    const ValidationRule& rule = constraint->rules[r];
                    // The rule number leads the text so that compareDumpRows() keeps the rules of
                    // one cell in their order. The four texts go in with one arg() call, so a "%3"
                    // inside a condition is not taken for a placeholder.
                    add(key, QStringLiteral("%1\t%2\t%3\t%4\t%5")
                                 .arg(r)
                                 .arg(rule.conditionText(cell, m_settings, m_formulaLanguage),
                                      rule.messageDefinitionText(cell, m_settings, m_formulaLanguage),
                                      rule.targetsText(cell),
                                      int(r) == deciding ? QStringLiteral("(*)") : QString()));
                }
            });
            break;
        case Conditionings:
            store.conditionings.forEach([&](CellAddress key, ConditioningList* list) {
                for (const CConditioning* c : *list) {
                    // Without a formula the last column is empty, but its tab is still written, so
                    // the columns stay aligned.
                    const QString formula =
                        c->formula()
                            ? c->formula()->toString(m_settings, m_formulaLanguage, true, 0, 0, sheet)
                            : QString();
                    add(key,
                        c->typeName() + QLatin1Char('\t') + c->targetText() + QLatin1Char('\t') + formula);
                }
            });
            break;
        // DefinedNames does not get here, as dump() sends it to writeDefinedNames().
        default:
            break;
        }
    }
    // Must mirror the switch above, or the workbook would keep the dump's language.
    if (category == FormatedValues)
        m_workbook->setLanguage(savedLanguage);
    return rows;
}

bool CDumpManager::writeDefinedNames(const QString& path, QString& error) const
{
    QStringList lines;
    auto addTable = [&](CDefinedNameTable& table, const CSheet* owner) {
        std::vector<CDefinedName*> names = table.entries();
        // Sorting is per table: the workbook's names come first, then those of each sheet in sheet
        // order.
        std::sort(names.begin(), names.end(), [](const CDefinedName* a, const CDefinedName* b) {
            return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
        });
        for (const CDefinedName* n : names) {
            bool ok = false;
            QString line = n->name;
            // Names of a sheet carry an extra column: name, sheet, definition, against name,
            // definition for those of the workbook.
            if (owner)
                line += QLatin1Char('\t') + owner->name();
            lines.append(line + QLatin1Char('\t') + n->fileText(m_workbook, nullptr, ok));
        }
    };
    addTable(m_workbook->names(), nullptr);
    for (int i = 0; i < m_workbook->sheetCount(); ++i)
        addTable(m_workbook->sheetNames(m_workbook->sheet(i)), m_workbook->sheet(i));

    DumpFile file(path, m_utf16);
    if (!file.isOpen()) {
        error = QStringLiteral("DefinedNames[err]: could not open file: ") + path;
        return false;
    }
    for (const QString& line : lines)
        file.writeLine(line);
    if (!file.close()) {
        error = QStringLiteral("DefinedNames[err]: could not write file: ") + path;
        return false;
    }
    return true;
}

} // namespace KS
