#pragma once

// A questionnaire with one keyed pattern, filled line by line, for the merge
// engine's tests and benchmark.
#include "qst/qst_test_document.h"

#include "merge/diff/row_values.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "qst/undo/cancel_manager.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/workbook/workbook.h"

#include <QStringList>

namespace KSTest {

// Sheet1, pattern "People" over A5:F5 keyed by Key: A Key, B Name (described
// "Full name"), C Amount (number 0-1000), D Pick (list a;b;c), E File
// (attachment), F Total (a control computing C*2 when C is filled). A9 holds "below", under
// the pattern's lines until they grow. Columns: Key, Name, Amount, Pick, File, Total.
// Dated, the pattern also holds G Day (a date) and H Hour (a time), A5:H5.
inline QstPackage peoplePackage(bool keyed = true, const QString& pickConstraint = QString(),
                                bool dated = false)
{
    const QString key =
        keyed ? QStringLiteral("<key><components><c i=\"0\"/></components></key>") : QString();
    const QString when = dated ? QStringLiteral("<c t=\"d\" h=\"Day\"/><c t=\"t\" h=\"Hour\"/>") : QString();
    const QString whenCells =
        dated ? QStringLiteral("<c c=\"7\" f=\"4\" q=\"6\"/><c c=\"8\" f=\"5\" q=\"7\"/>") : QString();
    return QstPackage()
        .components("<c t=\"e\" h=\"Key\"/><c t=\"e\" h=\"Name\" d=\"Full name\"/>"
                    "<c t=\"e\" h=\"Amount\"><constraint type=\"2\" min=\"0\" max=\"1000\"/></c>"
                    "<c t=\"c\" h=\"Pick\"" +
                    pickConstraint + "/><c t=\"a\" h=\"File\"/><c t=\"o\" h=\"Total\"/>" + when)
        .sheet(0, "<datasources><s c=\"D5\" t=\"4\"><v t=\"3\">a</v><v t=\"3\">b</v><v t=\"3\">c</v></s>"
                  "</datasources>"
                  "<rows><r r=\"5\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/><c c=\"3\" q=\"2\"/>"
                  "<c c=\"4\" q=\"3\" d=\"0\"/><c c=\"5\" q=\"4\"/><c c=\"6\" "
                  "q=\"5\"><f>IF(C5=&quot;&quot;,&quot;&quot;,C5*2)</f></c>" +
                      whenCells +
                      "</r>"
                      "<r r=\"9\"><c c=\"1\"><v t=\"3\">below</v></c></r></rows>")
        .containers("<patterns><p s=\"0\" name=\"People\" range=\"" + QString(dated ? "A5:H5" : "A5:F5") +
                    "\" addline=\"1\" delline=\"1\">" + key + "</p></patterns>");
}

struct PeopleFixture
{
    // lines: "Key|Name|Amount|Pick" per line (dated: up to "Key|…|File|Total|Day|Hour");
    // an empty list leaves one empty line.
    explicit PeopleFixture(const QStringList& lines = QStringList(), bool keyed = true, bool dated = false)
        : doc(QStringLiteral("en-US"))
    {
        ok = doc.load(peoplePackage(keyed, QString(), dated)) == 0;
        if (!ok)
            return;
        book = doc.qst.workbook();
        sheet = static_cast<KS::CQstSheet*>(book->sheet(0));
        pattern = sheet->findPattern(QStringLiteral("People"));
        ok = pattern != nullptr;
        if (ok)
            fill(lines);
    }

    void fill(const QStringList& lines)
    {
        if (lines.size() > pattern->lineCount())
            pattern->appendLines(lines.size() - pattern->lineCount(), true);
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList texts = lines[i].split(QLatin1Char('|'));
            // An empty field leaves its cell never answered (and Total its formula).
            for (int c = 0; c < texts.size(); ++c) {
                if (!texts[c].isEmpty())
                    sheet->setCellInput(texts[c], c + 1, 5 + i);
            }
        }
        book->recalc(KS::RecalcAll, true);
        history().reset(false);
        doc.qst.modified = false;
    }

    KS::Cell cell(int column, int line) const
    {
        return KS::Cell{sheet, KS::makeCellAddress(column, 5 + line)};
    }
    KS::CCancelManager& history() { return doc.qst.cancelManager(); }

    // Every used cell of the sheet, row by row, as edit texts; what undo must give back.
    QStringList dump() const
    {
        QStringList rows;
        for (int r = 1; r <= sheet->maxUsedRow(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 8; ++c)
                cells << sheet->cellEditText(c, r);
            rows << QString::number(r) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Key|Name|Amount|Pick of each line, shown texts.
    QStringList lines() const
    {
        QStringList result;
        for (int i = 0; i < pattern->lineCount(); ++i) {
            QStringList cells;
            for (int c = 1; c <= 4; ++c)
                cells << sheet->cellEditText(c, 5 + i);
            result << cells.join(QLatin1Char('|'));
        }
        return result;
    }

    // A lock rule that always holds on the cell.
    void lock(const KS::Cell& target)
    {
        auto* rule = new KS::LockFormulaEntry(target);
        QString error;
        rule->condition.setFromText(KS::CConditionalFormula::Expression, 0, QStringLiteral("=TRUE"),
                                    QString(), error);
        sheet->lockRules().push_back(rule);
        target.setLockFormula(rule);
    }

    LoggedQst doc;
    KS::CQstWorkbook* book = nullptr;
    KS::CQstSheet* sheet = nullptr;
    KS::CQstPatternBuilder* pattern = nullptr;
    bool ok = false;
};

// "Key=1;Name=x" to a row.
inline KS::RowValues rowOf(const QString& text)
{
    KS::RowValues row;
    if (text.isEmpty())
        return row;
    for (const QString& pair : text.split(QLatin1Char(';'))) {
        const int eq = pair.indexOf(QLatin1Char('='));
        row.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return row;
}

inline QString textOf(const KS::RowValues& row)
{
    QStringList pairs;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        pairs << it.key() + QLatin1Char('=') + it.value();
    return pairs.join(QLatin1Char(';'));
}

} // namespace KSTest

#include "merge/diff/diffable.h"

namespace KSTest {

// Incoming rows as a plain table: rows of "Key=1;Name=x" with their key columns.
class RowTable : public KS::IDiffable
{
public:
    RowTable(const QStringList& rows, std::vector<QString> keys) : m_keys(std::move(keys))
    {
        for (const QString& text : rows)
            m_rows.push_back(rowOf(text));
    }
    KS::RowValues row(int row) const override { return m_rows[size_t(row)]; }
    int rowCount() const override { return int(m_rows.size()); }
    int columnCount() const override { return int(columnNames().size()); }
    std::vector<QString> columnNames() const override
    {
        std::vector<QString> names;
        for (const KS::RowValues& row : m_rows) {
            for (const QString& name : row.keys()) {
                if (std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
            }
        }
        return names;
    }
    std::vector<QString> keyColumns() const override { return m_keys; }

private:
    std::vector<KS::RowValues> m_rows;
    std::vector<QString> m_keys;
};

} // namespace KSTest
