// The answers part: answers typed into a builder package are saved, and the
// package reopened gives back values, formulas, lines, items, attachments, the
// comment, the active sheet and the views; the entries, their names and their
// refusals.
#include "qst/qst_test_document.h"
#include "support/zip_headers.h"

#include "core/number/units.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_pivot_cache.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/patterns/pattern_filter.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/formula/formula.h"
#include "sheet/pivot/pivot_field_filter.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/store/pivot_cell_info.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <set>
#include <sys/stat.h>

using KSTest::QstPackage;
using namespace KS;

namespace {
// Sheet "Intro": Name (edit) at A1 and again at A5, Agreed (check box) at B2,
// File (attachment) at C3 and C4. Sheet "Data": pattern Visits over A2:C2 with
// two initial lines: Day (date), Place (combo), Count (number edit).
QstPackage answerPackage(int version = 8)
{
    // The q attribute is a zero-based position in the component list, so q="5" is Count and q="0"
    // is Name. Name has two cells, A1 and A5, which is why its answers are two records in one
    // component. The "default" text at A5 belongs to the definition; fewerLinesAndDefaults relies
    // on it coming back.
    return QstPackage()
        .props(QStringLiteral("version=\"%1\" ppi=\"96\"").arg(version))
        .serverInfo(QStringLiteral("csntId=\"1\" qsntId=\"2\""))
        .sheets({"Intro", "Data"})
        .components("<c t=\"e\" h=\"Name\"/><c t=\"k\" h=\"Agreed\"/><c t=\"a\" h=\"File\"/>"
                    "<c t=\"d\" h=\"Day\"/><c t=\"c\" h=\"Place\"/><c t=\"e\" h=\"Count\"/>")
        .sheet(0, "<rows><r r=\"1\"><c c=\"1\" q=\"0\"/></r><r r=\"2\"><c c=\"2\" q=\"1\"/></r>"
                  "<r r=\"3\"><c c=\"3\" q=\"2\"/></r><r r=\"4\"><c c=\"3\" q=\"2\"/></r>"
                  "<r r=\"5\"><c c=\"1\" q=\"0\"><v t=\"3\">default</v></c></r></rows>")
        .sheet(1, "<rows><r r=\"2\"><c c=\"1\" q=\"3\"/><c c=\"2\" q=\"4\"/><c c=\"3\" q=\"5\"/></r></rows>")
        .containers("<patterns><p s=\"1\" name=\"Visits\" range=\"A2:C2\" irange=\"A2:C3\" addline=\"1\" "
                    "delline=\"1\"/></patterns>");
}

// The same with a multitab group "Site" over a third sheet "Tpl" holding Name at A1 and a pattern.
QstPackage groupPackage()
{
    // The group's template sheet does not show up under its own name once loaded: the workbook
    // reads Intro, Data, Site1, Site2, Site3. Tests on this package therefore use workbook indexes
    // 2 to 4 for the items, while s="2" here is the index of Tpl in the definition.
    return answerPackage()
        .sheets({"Intro", "Data", "Tpl"})
        .sheet(2, "<rows><r r=\"1\"><c c=\"1\" q=\"0\"/></r><r r=\"3\"><c c=\"2\" q=\"5\"/></r></rows>")
        .containers("<patterns><p s=\"1\" name=\"Visits\" range=\"A2:C2\" irange=\"A2:C3\"/>"
                    "<p s=\"2\" name=\"Rooms\" range=\"A3:B3\"/></patterns>"
                    "<multitabs><g name=\"Site\"><sheets><s i=\"2\"/></sheets></g></multitabs>");
}

// The sheet argument is the zero-based index in the loaded workbook, not in the package
// definition. With groupPackage() index 3 is Site2, an item sheet that the definition does not
// list.
Cell cellAt(const CQst& qst, int sheet, const QString& a1)
{
    return Cell{qst.workbook()->sheet(sheet), a1Address(a1)};
}

// The default kind gives an ordinary number; pass KindDate, KindPercent, KindTime or KindNone to
// check that the display kind survives a save. The kind is stored in eight bits, hence the cast.
CValue number(double n, int kind = CValue::KindNumber)
{
    CValue v;
    v.setNumber(n);
    v.setDisplayKind(quint8(kind));
    return v;
}

CValue boolean(bool b)
{
    CValue v;
    v.setBoolean(b);
    return v;
}

CValue error(int code)
{
    CValue v;
    v.setError(code);
    return v;
}

// A cell without a component yields the text "(no info)" instead of a null dereference, so a lost
// binding shows up in the comparison message of the calling test.
QByteArray attachedBytes(const CQst& qst, int sheet, const QString& a1)
{
    CCustomCellInfo* info = cellAt(qst, sheet, a1).cellInfo();
    return info ? info->data() : QByteArray("(no info)");
}

// Turns a cell into one comparable string. A formula cell gives its English formula text and
// leaves out its computed result, so a test that cares about the result must compare it
// separately, as roundTrip does for C5.
QString describe(const CQst& qst, int sheet, const QString& a1)
{
    const Cell cell = cellAt(qst, sheet, a1);
    if (CFormula* formula = cell.formula())
        return formula->toString(qst.workbook()->invariantCulture(), LanguageEN, true);
    // Only numbers keep a display kind in the answers part.
    const CValue& v = cell.value();
    // Type, display kind and text are joined so that a value returning with the right text but the
    // wrong type still differs. For a text, boolean or error the kind is written as 0, since a
    // difference there would not be a loss.
    return QStringLiteral("%1:%2:%3").arg(v.type()).arg(v.isNumber() ? v.displayKind() : 0).arg(v.text());
}

// Names come in the order of the archive's directory, which lets roundTrip compare the entry order
// too. The optional flag list grows in step with the names, so the index of a name is also the
// index of its flag. An archive that does not open gives an empty list.
QStringList entryNames(const QByteArray& bytes, QList<bool>* utf8 = nullptr)
{
    // QBuffer works on a non-const array, so the const input is copied first; the copy must
    // outlive the buffer and the zip reader declared after it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    QStringList names;
    if (!zip.open(QuaZip::mdUnzip))
        return names;
    for (const QuaZipFileInfo64& info : zip.getFileInfoList64()) {
        names.append(info.name);
        // Bit 11 (0x800) of a zip entry's general purpose flags says that the entry name is
        // encoded in UTF-8.
        if (utf8)
            utf8->append(info.flags & 0x800);
    }
    return names;
}

// Failures come back as marker texts, not as an empty array, so an entry that is absent or
// unreadable cannot be mistaken for one that is empty.
QByteArray entryBytes(const QByteArray& bytes, const QString& name)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return QByteArray("(absent)");
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("(unreadable)");
    return file.readAll();
}

// Puts the answers a save wrote into package, where the next open reads them;
// `except` is left for the test to put.
void putSavedAnswers(QstPackage& package, const QByteArray& saved, const QString& except = QString())
{
    // Entries outside "answers/" are skipped: the definition stays the one package was built with,
    // so a test can pair saved answers with a definition of its own. The prefix test is
    // case-sensitive.
    for (const QString& name : entryNames(saved)) {
        if (name.startsWith("answers/") && name != except)
            package.part(name, entryBytes(saved, name));
    }
}

// The same package with one entry under another name.
QByteArray withEntryRenamed(const QByteArray& bytes, const QString& from, const QString& to)
{
    // Rebuilds the archive entry by entry in the original order, with the contents unpacked and
    // packed again. Only names and bytes carry over; header details such as flags are those of the
    // new writer. A failure returns an empty array.
    QByteArray out;
    QBuffer outBuffer(&out);
    QuaZip target(&outBuffer);
    if (!target.open(QuaZip::mdCreate))
        return QByteArray();
    for (const QString& name : entryNames(bytes)) {
        QuaZipFile file(&target);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name == from ? to : name)))
            return QByteArray();
        file.write(entryBytes(bytes, name));
        file.close();
    }
    // Closing writes the zip's central directory into the buffer. Returning before this would give
    // bytes without the directory that readers look entries up in.
    target.close();
    return out;
}

// Sheet "Data": pattern Top over A2:B2 and, below it within its columns,
// pattern Below over A5:B5, each of edits Name and Count.
QstPackage stackedPackage()
{
    // Both patterns start with a single line and use the same two components, so Name and Count
    // each have cells in rows 2 and 5. Rows 3 and 4 are free, and lines added to Top push Below
    // down by the same number of rows.
    return QstPackage()
        .props(QStringLiteral("version=\"8\" ppi=\"96\""))
        .sheets({"Data"})
        .components("<c t=\"e\" h=\"Name\"/><c t=\"e\" h=\"Count\"/>")
        .sheet(0, "<rows><r r=\"2\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/></r>"
                  "<r r=\"5\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/></r></rows>")
        .containers("<patterns><p s=\"0\" name=\"Top\" range=\"A2:B2\" addline=\"1\" delline=\"1\"/>"
                    "<p s=\"0\" name=\"Below\" range=\"A5:B5\" addline=\"1\" delline=\"1\"/></patterns>");
}

// Saves to memory and loads the bytes into target. A failing save returns 100 plus its code, so a
// refusal with code 2 shows as 102 and cannot be confused with a load result. When bytes is given
// it is filled before the load, so it holds the archive even if the load then fails.
int reopen(const CQst& saved, LoggedQst& target, QByteArray* bytes = nullptr)
{
    QByteArray data;
    // Saving is not a const operation on CQst, while callers pass a document they regard as
    // unchanged; the cast bridges the two.
    const int result = const_cast<CQst&>(saved).saveToData(data);
    if (result != 0)
        return 100 + result;
    if (bytes)
        *bytes = data;
    // Clearing the text first means that whatever it holds afterwards comes from this load.
    target.errorText.clear();
    return target.qst.loadFromData(data, target.errorText);
}
} // namespace

// Each test builds its own documents, so the slots do not depend on one another's order. Most
// follow one path: load a package, type answers, save, load the result into a second document and
// compare. A slot whose name ends in _data supplies the rows for the slot of the same name without
// that ending, which runs once for each row.
class TestQstAnswers : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs this once before the other slots. The packages declare ppi="96", and the override
    // keeps the logical resolution the same whatever screen the test machine has.
    void initTestCase() { setLogicalDpiOverride(96); }

    // The package has no answers part, which is what makes it a preview; roundTrip checks that the
    // flag is gone after a save. The extent A2:C3 follows irange (two lines), not range (one
    // line).
    void freshPackageOpensInPreviewWithInitialLines()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(answerPackage()), 0);
        QVERIFY(doc.qst.isPreview());
        QCOMPARE(rangeText(doc.qst.findPattern("Visits")->extent(), 0), QStringLiteral("A2:C3"));
    }

    // An entry under "answerS/" is not part of the answers (the folder's case
    // counts), yet once saved it must not sit beside the new "answers/" entry
    // of the same name: the package would no longer open.
    void answersFolderInAnotherCase()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(answerPackage()), 0);
        cellAt(doc.qst, 0, "A1").setValue(CValue(QStringLiteral("first")));
        QByteArray saved;
        QCOMPARE(doc.qst.saveToData(saved), 0);

        LoggedQst other;
        // Only the information entry is moved to the other spelling. The remaining entries keep
        // their "answers/" names, and the load must still succeed with that one entry missing from
        // the folder.
        const int loaded =
            other.qst.loadFromData(withEntryRenamed(saved, QStringLiteral("answers/##infos##.xml"),
                                                    QStringLiteral("answerS/##infos##.xml")),
                                   other.errorText);
        QVERIFY2(loaded == 0, qPrintable(other.errorText));
        cellAt(other.qst, 0, "A1").setValue(CValue(QStringLiteral("typed again")));
        LoggedQst again;
        QByteArray resaved;
        QCOMPARE(reopen(other.qst, again, &resaved), 0);
        QCOMPARE(cellAt(again.qst, 0, "A1").value().text(), QStringLiteral("typed again"));
        // Case-folded names are collected one by one, and a repeat means that two entries differ
        // by case alone. The old "answerS/##infos##.xml" beside a newly written
        // "answers/##infos##.xml" would be such a pair.
        QSet<QString> folded;
        for (const QString& name : entryNames(resaved)) {
            QVERIFY2(!folded.contains(name.toCaseFolded()), qPrintable(name));
            folded.insert(name.toCaseFolded());
        }
    }

    // Every value type and display kind, a formula, a component on two cells,
    // shared attachment bytes, more lines, the comment and the active sheet.
    void roundTrip()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(answerPackage()), 0);
        CQst& qst = doc.qst;
        CQstPatternBuilder* visits = qst.findPattern("Visits");
        // The pattern starts with two lines from irange A2:C3, so two more give rows 2 to 5.
        visits->appendLines(2, true); // four lines: A2:C5
        // Quotes, angle brackets and the ampersand need escaping in XML, and é is outside ASCII,
        // so this one text tests both escaping and encoding.
        cellAt(qst, 0, "A1").setValue(CValue(QStringLiteral("Anne \"A\" <x> & é")));
        cellAt(qst, 0, "A5").setValue(CValue(QStringLiteral("second")));
        cellAt(qst, 0, "B2").setValue(boolean(true));
        // Equal bytes on two cells must end up as one media entry; the expected entry list below
        // holds "answers/medias/0" and no second one.
        cellAt(qst, 0, "C3").cellInfo()->setData(QByteArray("same bytes"));
        cellAt(qst, 0, "C4").cellInfo()->setData(QByteArray("same bytes"));
        // clang-format off
        cellAt(qst, 1, "A2").setValue(number(46000, CValue::KindDate));
        cellAt(qst, 1, "B2").setValue(CValue(QStringLiteral("Paris")));
        cellAt(qst, 1, "C2").setValue(number(12.5));
        cellAt(qst, 1, "C3").setValue(number(0.25, CValue::KindPercent));
        cellAt(qst, 1, "C4").setValue(number(1.5, CValue::KindNone));
        cellAt(qst, 1, "A5").setValue(number(0.5, CValue::KindTime));
        cellAt(qst, 1, "B4").setValue(error(ErrorDivZero));
        // clang-format on
        CFormula* formula = new CFormula(qst.workbook(), qst.workbook()->sheet(1), a1Address("C5"));
        // The formula is created with C5 as its home cell before parsing. It sits in the last line
        // of the pattern and refers to the three lines above it.
        QVERIFY(CFormula::parse(*formula, "=SUM(C2:C4)*2", LanguageEN, qst.workbook()->invariantCulture(),
                                false));
        cellAt(qst, 1, "C5").setFormula(formula);
        // The sum is 12.5 + 0.25 + 1.5 = 14.25, and doubled it is 28.5, the value checked after
        // reopening. Percent and plain display kinds do not change the number that is summed.
        qst.workbook()->recalc(RecalcAll, true);
        qst.comment = QStringLiteral("checked twice");
        qst.workbook()->setActiveSheetIndex(1);

        LoggedQst back;
        QByteArray saved;
        QCOMPARE(reopen(qst, back, &saved), 0);
        QVERIFY(!back.qst.isPreview());
        QCOMPARE(rangeText(back.qst.findPattern("Visits")->extent(), 0), QStringLiteral("A2:C5"));
        const QStringList cells = {"0:A1", "0:A5", "0:B2", "1:A2", "1:B2", "1:C2",
                                   "1:C3", "1:C4", "1:A5", "1:B4", "1:C5"};
        // Each string is a one-digit sheet index, a colon and an address: "1:C3" splits into sheet
        // 1 and cell C3. The reopened cell is compared with the original one, both through
        // describe().
        for (const QString& at : cells) {
            const int sheet = at.left(1).toInt();
            QCOMPARE(describe(back.qst, sheet, at.mid(2)), describe(qst, sheet, at.mid(2)));
        }
        // The loop above would pass if both documents had the same wrong formula text, so C5 is
        // also compared with a literal.
        QCOMPARE(describe(back.qst, 1, "C5"), QStringLiteral("=SUM(C2:C4)*2"));
        // cell() takes the column first: (3, 5) is C5.
        QCOMPARE(back.qst.workbook()->sheet(1)->cell(3, 5).value().number(), 28.5);
        QCOMPARE(attachedBytes(back.qst, 0, "C3"), QByteArray("same bytes"));
        QCOMPARE(attachedBytes(back.qst, 0, "C4"), QByteArray("same bytes"));
        QCOMPARE(back.qst.comment, QStringLiteral("checked twice"));
        QCOMPARE(back.qst.workbook()->activeSheetIndex(), 1);

        // The definition entries as they were, then the answers part.
        const QStringList expected =
            answerPackage().zip().names() +
            QStringList{"answers/##infos##.xml", "answers/medias/0",          "answers/##root##.xml",
                        "answers/Visits.xml",    "answers/sheets/sheet0.xml", "answers/sheets/sheet1.xml"};
        // The order matters as well as the names: the definition entries come first and unchanged,
        // then the information entry, the media, the root file, the pattern files and the sheet
        // views.
        QCOMPARE(entryNames(saved), expected);
        const QString root = QString::fromUtf8(entryBytes(saved, "answers/##root##.xml"));
        // Component 2 is File. Its two cells give two records, and both point at media 0, which is
        // how the shared bytes are stored once.
        QVERIFY2(root.contains("<c i=\"2\"><r a=\"0\"/><r a=\"0\"/></c>"), qPrintable(root));

        // Saved again from the reopened document: the same answers part.
        LoggedQst third;
        QByteArray savedAgain;
        // Saving what was just read must give the same bytes, otherwise files would drift with
        // each open and save. The information entry is not compared, since it carries a time
        // stamp.
        QCOMPARE(reopen(back.qst, third, &savedAgain), 0);
        for (const QString& name :
             QStringList{"answers/##root##.xml", "answers/Visits.xml", "answers/sheets/sheet1.xml"})
            QCOMPARE(entryBytes(savedAgain, name), entryBytes(saved, name));
    }

    // An attachment read back from a package holds its own bytes, whatever size
    // its entry's header claims: a header claiming more sized the buffer by the
    // claim, and each attached cell kept the slack.
    void attachmentHeldAtItsBytes_data()
    {
        // The claimed size is what the zip header will say, and size is what the entry really
        // unpacks to. The two rows with an exact claim show that ordinary entries also stay within
        // the limit on slack.
        QTest::addColumn<int>("size");
        QTest::addColumn<quint32>("claimed");
        QTest::newRow("claim exact") << 10 << quint32(10);
        QTest::newRow("10 bytes claiming 60,000") << 10 << quint32(60000);
        QTest::newRow("100,000 bytes claiming 160,000") << 100000 << quint32(160000);
        QTest::newRow("100,000 bytes, claim exact") << 100000 << quint32(100000);
    }
    void attachmentHeldAtItsBytes()
    {
        QFETCH(int, size);
        QFETCH(quint32, claimed);
        QByteArray bytes(size, Qt::Uninitialized);
        // Multiplying by 7 alone repeats after 256 bytes. Adding i / 251 shifts the sequence every
        // 251 bytes, so a block that is dropped, repeated or moved changes the contents.
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + i / 251);
        LoggedQst doc;
        QCOMPARE(doc.load(answerPackage()), 0);
        cellAt(doc.qst, 0, "C3").cellInfo()->setData(bytes);
        QByteArray saved;
        QCOMPARE(doc.qst.saveToData(saved), 0);

        QstPackage package = answerPackage();
        // The media entry is held back here and added by hand next, with the correct deflated data
        // and checksum. The claimed size is then the one thing that can be wrong in it.
        putSavedAnswers(package, saved, "answers/medias/0");
        package.zip().addRawDeflated("answers/medias/0", KSTest::PackageBuilder::rawDeflate(bytes), claimed,
                                     KSTest::PackageBuilder::crc32Of(bytes));
        LoggedQst back;
        QCOMPARE(back.load(package), 0);
        const QByteArray held = attachedBytes(back.qst, 0, "C3");
        QCOMPARE(held, bytes);
        // Capacity shows the memory really held, which size() would hide. For 10 bytes the limit
        // is 26, far below a claim of 60,000; for 100,000 bytes it is 100,016, below a claim of
        // 160,000.
        QVERIFY2(held.capacity() <= held.size() + 16,
                 qPrintable(QStringLiteral("%1 bytes held for %2").arg(held.capacity()).arg(held.size())));
    }

    // Lines added above another pattern move its cells down by a multiple of
    // the cell maps' bucket count for some counts (127 with a few cells): the
    // pattern below keeps its components, so its answers are saved, and the
    // reopened document, growing the pattern again, binds them once more.
    void patternBelowKeepsAnswersAfterGrowth_data()
    {
        // The rows sit at the suspected count and on both sides of it, 126, 127 and 128, plus its
        // double, 254. One added line is the ordinary case to compare them with.
        QTest::addColumn<int>("added");
        QTest::newRow("1 line") << 1;
        QTest::newRow("126 lines") << 126;
        QTest::newRow("127 lines") << 127;
        QTest::newRow("128 lines") << 128;
        QTest::newRow("254 lines") << 254;
    }
    void patternBelowKeepsAnswersAfterGrowth()
    {
        QFETCH(int, added);
        LoggedQst doc;
        QCOMPARE(doc.load(stackedPackage()), 0);
        CQst& qst = doc.qst;
        qst.findPattern("Top")->appendLines(added, true);
        // Below starts at row 5 and moves by the number of lines added: one line puts it at row 6,
        // and 127 lines put it at row 132.
        const int row = 5 + added;
        QCOMPARE(cellRow(qst.findPattern("Below")->range().first), row);
        const QString name = QStringLiteral("A%1").arg(row), count = QStringLiteral("B%1").arg(row);
        // The component binding is checked before anything is typed. Without it the cell would
        // still take a value, but the value would have no component to be saved under.
        QVERIFY(cellAt(qst, 0, name).cellInfo());
        QVERIFY(cellAt(qst, 0, count).cellInfo());
        cellAt(qst, 0, "A2").setValue(CValue(QStringLiteral("first")));
        // Top starts at row 2 with one line, so its last line is at row 2 + added: A129 for 127
        // lines. Typing in the first and last lines checks both ends of the grown range.
        cellAt(qst, 0, QStringLiteral("A%1").arg(2 + added)).setValue(CValue(QStringLiteral("last")));
        cellAt(qst, 0, name).setValue(CValue(QStringLiteral("below")));
        cellAt(qst, 0, count).setValue(number(7));

        LoggedQst back;
        QCOMPARE(reopen(qst, back), 0);
        // Top has no irange in its definition and opens with one line, so the extra lines can only
        // come from the answers.
        QCOMPARE(back.qst.findPattern("Top")->lineCount(), added + 1);
        QCOMPARE(cellRow(back.qst.findPattern("Below")->range().first), row);
        QCOMPARE(cellAt(back.qst, 0, "A2").value().text(), QStringLiteral("first"));
        QCOMPARE(cellAt(back.qst, 0, QStringLiteral("A%1").arg(2 + added)).value().text(),
                 QStringLiteral("last"));
        QCOMPARE(cellAt(back.qst, 0, name).value().text(), QStringLiteral("below"));
        QCOMPARE(cellAt(back.qst, 0, count).value().number(), 7.0);
        // Values alone could return without their components. Checking the binding again shows
        // that the reopened document can save these answers once more.
        QVERIFY(cellAt(back.qst, 0, name).cellInfo());
        QVERIFY(cellAt(back.qst, 0, count).cellInfo());
    }

    void fewerLinesAndDefaults()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(answerPackage()), 0);
        // One line is fewer than the two the definition opens with. The reopened pattern must
        // follow the answers and not grow back to irange.
        doc.qst.findPattern("Visits")->removeLastLines(1);
        cellAt(doc.qst, 0, "A5").setValue(CValue(QStringLiteral("typed")));
        LoggedQst back;
        QCOMPARE(reopen(doc.qst, back), 0);
        QCOMPARE(back.qst.findPattern("Visits")->lineCount(), 1);
        QCOMPARE(cellAt(back.qst, 0, "A5").value().text(), QStringLiteral("typed"));

        // A record without "f" and "v" keeps the definition's content.
        CFormula* none = nullptr;
        // With formula and value both cleared, the saved record for A5 has nothing in it. A cell
        // emptied by the respondent therefore reopens with the definition's "default", not as
        // blank.
        cellAt(back.qst, 0, "A5").setFormula(none);
        cellAt(back.qst, 0, "A5").setValue(CValue());
        LoggedQst third;
        QCOMPARE(reopen(back.qst, third), 0);
        QCOMPARE(cellAt(third.qst, 0, "A5").value().text(), QStringLiteral("default"));
    }

    void multitabItems()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(groupPackage()), 0);
        QCOMPARE(doc.sheetNames(), (QStringList{"Intro", "Data", "Site1", "Site2", "Site3"}));
        // The group is defined as "Site"; the lookup finds it whatever the case of the name.
        CQstMultitabGroup* group = doc.qst.findMultitabGroup("site");
        QVERIFY(group);
        // Site2 is the second item, and its sheet follows Intro, Data and Site1, hence workbook
        // index 3.
        QCOMPARE(group->itemSheet(0, "Site2"), static_cast<CQstSheet*>(doc.qst.workbook()->sheet(3)));
        cellAt(doc.qst, 3, "A1").setValue(CValue(QStringLiteral("second site")));
        // Patterns are looked up on the item's own sheet because each item has a pattern called
        // Rooms. It starts with one line at row 3, so two more make rows 3 to 5, and B5, filled
        // next, is in the last of them.
        static_cast<CQstSheet*>(doc.qst.workbook()->sheet(4))->findPattern("Rooms")->appendLines(2, true);
        cellAt(doc.qst, 4, "B5").setValue(number(7));

        LoggedQst back;
        QByteArray saved;
        QCOMPARE(reopen(doc.qst, back, &saved), 0);
        QCOMPARE(back.sheetNames(), (QStringList{"Intro", "Data", "Site1", "Site2", "Site3"}));
        QCOMPARE(cellAt(back.qst, 3, "A1").value().text(), QStringLiteral("second site"));
        // Site1 has to stay empty: answers belong to one item and must not spread to the other
        // copies of the template. The line counts below check the same for patterns, three in
        // Site3 and one in Site1.
        QCOMPARE(cellAt(back.qst, 2, "A1").value().text(), QString());
        QCOMPARE(static_cast<CQstSheet*>(back.qst.workbook()->sheet(4))->findPattern("Rooms")->lineCount(),
                 3);
        QCOMPARE(static_cast<CQstSheet*>(back.qst.workbook()->sheet(2))->findPattern("Rooms")->lineCount(),
                 1);
        QCOMPARE(cellAt(back.qst, 4, "B5").value().number(), 7.0);
        const QStringList names = entryNames(saved);
        // Item folders are numbered from zero in the order of the list, whatever the items are
        // called: item1 holds Site2 and item2 holds Site3. Visits is outside the group and stays
        // directly under "answers/".
        for (const QString& name : QStringList{"answers/Site/items.xml", "answers/Site/item1/##root##.xml",
                                               "answers/Site/item2/Rooms.xml", "answers/Visits.xml"})
            QVERIFY2(names.contains(name), qPrintable(name));
        // The names are stored in their own entry, as the folder numbers do not carry them.
        QCOMPARE(QString::fromUtf8(entryBytes(saved, "answers/Site/items.xml"))
                     .contains("<root><item>Site1</item><item>Site2</item><item>Site3</item></root>"),
                 true);
    }

    // A formula read from the answers is bound to its sheet's multitab group, to none outside groups.
    void formulaAnswersKeepTheirGroup()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(groupPackage()), 0);
        // Sheet 0 is outside the group and sheet 3 is the item Site2. A1 holds the component Name
        // on both, so the same cell is tested in both situations.
        for (int sheet : {0, 3}) {
            const Cell cell = cellAt(doc.qst, sheet, "A1");
            CValue value;
            // parseInput hands back a formula for text that is one, and would otherwise fill
            // value. The result is checked before it is set, so plain text would fail here.
            CFormula* typed = cell.parseInput(QStringLiteral("=1+2"), value);
            QVERIFY(typed);
            cell.setFormula(typed);
        }
        LoggedQst back;
        QCOMPARE(reopen(doc.qst, back), 0);
        QCOMPARE(back.sheetNames(), (QStringList{"Intro", "Data", "Site1", "Site2", "Site3"}));
        CFormula* inItem = cellAt(back.qst, 3, "A1").formula();
        CFormula* outside = cellAt(back.qst, 0, "A1").formula();
        QVERIFY(inItem && outside);
        // The group must be the one of the reopened document, not of the document the formula was
        // typed in; comparing pointers tells the two apart although the names are equal.
        QCOMPARE(inItem->multitabGroup(), static_cast<CMultitabGroup*>(back.qst.findMultitabGroup("Site")));
        QCOMPARE(outside->multitabGroup(), static_cast<CMultitabGroup*>(nullptr));
    }

    // Each item sheet gets the template's pivot tables: a source outside the group
    // keeps its one cache, a source inside it moves to the item's own pattern.
    void multitabItemPivotTables()
    {
        // The two definitions differ in name and source alone. Both say cacheId 0, so it is the
        // source that has to decide which cache a table ends up with.
        const auto definition = [](const QString& name, const QString& ref) {
            return QStringLiteral("<pivotTableDefinition name=\"%1\" cacheId=\"0\" compact=\"0\">"
                                  "<location ref=\"H1:I3\" firstHeaderRow=\"1\" firstDataRow=\"1\" "
                                  "firstDataCol=\"1\"/><qst><ref>%2</ref></qst></pivotTableDefinition>")
                .arg(name, ref)
                .toUtf8();
        };
        LoggedQst doc;
        QCOMPARE(doc.load(groupPackage()
                              .part("pivotTables/pivotTable1.xml", definition("Outside", "Data!A1:C2"))
                              .part("pivotTables/pivotTable2.xml", definition("Inside", "Tpl!A2:B3"))
                              .sheet(2, "<pivotTables><t target=\"../pivotTables/pivotTable1.xml\"/>"
                                        "<t target=\"../pivotTables/pivotTable2.xml\"/></pivotTables>"
                                        "<rows><r r=\"1\"><c c=\"1\" q=\"0\"/></r><r r=\"3\"><c c=\"2\" "
                                        "q=\"5\"/></r></rows>")),
                 0);
        QCOMPARE(doc.sheetNames(), (QStringList{"Intro", "Data", "Site1", "Site2", "Site3"}));
        // Collecting the caches in a set counts distinct objects: three at the end means that no
        // two items share the one over their own pattern.
        std::set<const CPivotCacheDefinition*> insideCaches;
        const CPivotCacheDefinition* outside = nullptr;
        // Workbook sheets 2 to 4 are Site1, Site2 and Site3.
        for (int i = 2; i <= 4; ++i) {
            auto* item = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(i));
            QCOMPARE(int(item->pivotTables().size()), 2);
            const CPivotTable* first = item->pivotTables()[0];
            const CPivotTable* second = item->pivotTables()[1];
            QCOMPARE(first->name, QStringLiteral("Outside"));
            QCOMPARE(first->sheet, static_cast<CSheet*>(item));
            // The first item sets the reference, and the items after it must point at the very
            // same cache object.
            if (!outside)
                outside = first->cacheDefinition.get();
            QCOMPARE(first->cacheDefinition.get(), outside);
            auto* cache = dynamic_cast<const CQstPivotCacheDefinition*>(second->cacheDefinition.get());
            QVERIFY(cache);
            // The source was written against the template sheet, Tpl!A2:B3. In an item it must
            // lead to that item's Rooms pattern, otherwise every copy would show the same data.
            QCOMPARE(cache->sourcePattern(), item->findPattern("Rooms"));
            // The definitions all carry id 0. A table moved to a new cache has to take over that
            // cache's id, or the two would disagree.
            QCOMPARE(int(second->cacheId), cache->cacheId());
            insideCaches.insert(cache);
        }
        QCOMPARE(int(insideCaches.size()), 3);
        // Data!A1:C2 is a header row and the first line of the pattern, and it resolves to Visits,
        // whose range starts at A2.
        QCOMPARE(dynamic_cast<const CQstPivotCacheDefinition*>(outside)->sourcePattern(),
                 doc.qst.findPattern("Visits"));
        QVERIFY(!doc.logHas("ERR assignPivotTables internal error: cannot find localPB"));
    }

    // The respondent's pivot choices (shown items, multiple selection, sort) travel in
    // the saved sheet view and come back on reopening.
    void pivotChoicesSurviveReopen()
    {
        // Field 0 (Region) is on the rows, field 1 (Product) is the page filter and field 2
        // (Amount) is summed. The table starts at A5, and the page filter's value is shown above
        // it in B3, the cell this test reads and changes.
        const QByteArray definition =
            "<pivotTableDefinition name=\"PT\" cacheId=\"0\" compact=\"0\" compactData=\"0\">"
            "<location ref=\"A5\" firstHeaderRow=\"1\" firstDataRow=\"1\" firstDataCol=\"1\" "
            "rowPageCount=\"1\" "
            "colPageCount=\"1\"/><pivotFields count=\"3\"><pivotField axis=\"axisRow\" showAll=\"0\"/>"
            "<pivotField axis=\"axisPage\" showAll=\"0\"/><pivotField dataField=\"1\"/></pivotFields>"
            "<rowFields count=\"1\"><field x=\"0\"/></rowFields><pageFields count=\"1\"><pageField fld=\"1\" "
            "hier=\"-1\"/></pageFields><dataFields count=\"1\"><dataField name=\"Sum of Amount\" fld=\"2\"/>"
            "</dataFields><qst><ref>Data!A1:C2</ref></qst></pivotTableDefinition>";
        // Sheet "Data": headers in row 1 above pattern Sales, four lines of Region, Product, Amount.
        const QstPackage package =
            QstPackage()
                .props("version=\"8\" ppi=\"96\"")
                .serverInfo("csntId=\"1\" qsntId=\"2\"")
                .sheets({"Data", "Report"})
                .components("<c t=\"e\" h=\"Region\"/><c t=\"e\" h=\"Product\"/><c t=\"e\" h=\"Amount\"/>")
                .sheet(0, "<rows><r r=\"1\"><c c=\"1\"><v t=\"3\">Region</v></c><c c=\"2\"><v "
                          "t=\"3\">Product</v></c>"
                          "<c c=\"3\"><v t=\"3\">Amount</v></c></r><r r=\"2\"><c c=\"1\" q=\"0\"/><c c=\"2\" "
                          "q=\"1\"/>"
                          "<c c=\"3\" q=\"2\"/></r></rows>")
                .sheet(1, "<pivotTables><t target=\"../pivotTables/pivotTable1.xml\"/></pivotTables>")
                .containers(
                    "<patterns><p s=\"0\" name=\"Sales\" range=\"A2:C2\" irange=\"A2:C5\"/></patterns>")
                .part("pivotTables/pivotTable1.xml", definition);
        LoggedQst doc;
        QCOMPARE(doc.load(package), 0);
        // Each string is one line of the pattern. Line r goes to row r + 2, below the headers in
        // row 1, so "East;Pen;10" fills A2:C2. Pen comes first and Ink third, so Ink is the second
        // distinct product, index 1 in the saved view.
        const QStringList lines = {"East;Pen;10", "West;Pen;20", "East;Ink;5", "North;Ink;3"};
        for (int r = 0; r < lines.size(); ++r) {
            const QStringList cells = lines[r].split(QLatin1Char(';'));
            for (int c = 0; c < cells.size(); ++c)
                doc.qst.workbook()->sheet(0)->setCellInput(cells[c], c + 1, r + 2);
        }
        // The table was loaded while the pattern had no answers. Recalculating brings the typed
        // lines into it, so that Pen and Ink exist as items to choose from.
        doc.qst.workbook()->recalc(RecalcAll, false);
        CSheet* report = doc.qst.workbook()->sheet(1);
        const auto shown = [](CSheet* sheet, const char* a1) {
            QColor colour;
            return Cell{sheet, a1Address(a1)}.formattedText(colour);
        };
        // Makes sure that the later comparison proves something: before the choice, B3 must not
        // already read Ink.
        QVERIFY(shown(report, "B3") != QStringLiteral("Ink"));
        const Cell button{report, a1Address("B3")};
        QVERIFY(button.pivotHeader());
        CPivotFieldFilter* filter = button.pivotHeader()->filterField();
        QVERIFY(filter);
        // items() is copied, changed and handed back through setItems(). Marking entries in the
        // copy has no effect until then.
        std::vector<PivotFilterItem> items = filter->items();
        for (PivotFilterItem& item : items)
            item.shown = item.text == QLatin1String("Ink");
        // The sort order is set on the field first, and setItems() comes after it, so both are in
        // place when the table is shown and saved. The second argument is the multiple selection
        // that the saved view has to repeat.
        filter->pivotField()->sortType = PivotSortDescending;
        filter->setItems(items, true);
        QCOMPARE(shown(report, "B3"), QStringLiteral("Ink"));

        LoggedQst back;
        QByteArray saved;
        QCOMPARE(reopen(doc.qst, back, &saved), 0);
        const QString view = QString::fromUtf8(entryBytes(saved, "answers/sheets/sheet1.xml"));
        // There is one filter element per axis field: Region, with no choice made, stays empty,
        // and Product carries the selection. Shown items are written as indexes, x="1" being Ink.
        QVERIFY2(view.contains(
                     "<pivotTables><pivotTableDefinition><qstPivotFilter><items/></qstPivotFilter>"
                     "<qstPivotFilter multipleItemSelectionAllowed=\"1\" sortType=\"descending\">"
                     "<items><i x=\"1\"/></items></qstPivotFilter></pivotTableDefinition></pivotTables>"),
                 qPrintable(view));
        CSheet* backReport = back.qst.workbook()->sheet(1);
        const Cell backButton{backReport, a1Address("B3")};
        QVERIFY(backButton.pivotHeader());
        CPivotFieldFilter* backFilter = backButton.pivotHeader()->filterField();
        QVERIFY(backFilter);
        // The reopened filter is checked in three parts, items, multiple selection and sort order,
        // and then through the text of B3, because a setting could be read and still not be
        // applied to the table.
        QCOMPARE(backFilter->shownItems, (QSet<qint32>{1}));
        QCOMPARE(backFilter->pivotField()->multipleItemSelectionAllowed, true);
        QCOMPARE(int(backFilter->pivotField()->sortType), int(PivotSortDescending));
        QCOMPARE(shown(backReport, "B3"), QStringLiteral("Ink"));
    }

    // Tables that share a cache but list other calculated fields are logged; the cache stays in use.
    void sharedCacheDisagreementLogged()
    {
        // The third argument is placed inside the qst element, next to the source. Filling it for
        // one table and leaving it empty for the other produces the disagreement.
        const auto definition = [](const QString& name, const QString& location, const QString& fields) {
            return QStringLiteral(
                       "<pivotTableDefinition name=\"%1\" cacheId=\"0\" compact=\"0\">"
                       "<location ref=\"%2\" firstHeaderRow=\"1\" firstDataRow=\"1\" "
                       "firstDataCol=\"1\"/><qst><ref>Data!A2:C2</ref>%3</qst></pivotTableDefinition>")
                .arg(name, location, fields)
                .toUtf8();
        };
        LoggedQst doc;
        QCOMPARE(doc.load(answerPackage()
                              .part("pivotTables/pivotTable1.xml",
                                    definition("One", "H1:I3",
                                               "<cacheFields><cacheField name=\"Twice\" formula=\"Count*2\"/>"
                                               "</cacheFields>"))
                              .part("pivotTables/pivotTable2.xml", definition("Two", "H10:I12", QString()))
                              .sheet(0, "<pivotTables><t target=\"../pivotTables/pivotTable1.xml\"/>"
                                        "<t target=\"../pivotTables/pivotTable2.xml\"/></pivotTables>"
                                        "<rows><r r=\"1\"><c c=\"1\" q=\"0\"/></r></rows>")),
                 0);
        // Table One lists one calculated field, Twice, and table Two lists none, which gives "1 vs
        // 0". The load itself still returns 0.
        QVERIFY(doc.logHas("ERR Internal error: calculated fields: Different sizes: 1 vs 0"));
        CSheet* intro = doc.qst.workbook()->sheet(0);
        QCOMPARE(int(intro->pivotTables().size()), 2);
        QVERIFY(intro->pivotTables()[0]->cacheDefinition);
        // Comparing the pointers shows that the tables share one cache; the check before it rules
        // out that both are null.
        QCOMPARE(intro->pivotTables()[0]->cacheDefinition, intro->pivotTables()[1]->cacheDefinition);
    }

    // The document's lookups: a group's position, and the patterns of the sheets not hidden.
    void documentLookups()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(groupPackage()), 0);
        LoggedQst other;
        QCOMPARE(other.load(groupPackage()), 0);
        QCOMPARE(doc.qst.multitabGroupIndex(doc.qst.findMultitabGroup("SITE")), 0);
        // The other document has a group of the same name, yet the answer is -1: the position is
        // found by the object, not by its name. A null pointer gives -1 too.
        QCOMPARE(doc.qst.multitabGroupIndex(other.qst.findMultitabGroup("Site")), -1);
        QCOMPARE(doc.qst.multitabGroupIndex(nullptr), -1);
        // Visits is on Data, and Rooms appears once for each of the three item sheets. The list
        // follows sheet order and keeps repeated names.
        QCOMPARE(doc.qst.patternNames(), (QStringList{"Visits", "Rooms", "Rooms", "Rooms"}));
        // Hiding Data removes Visits and leaves the patterns of the visible sheets as they were.
        doc.qst.workbook()->sheet(1)->setStateFlags(CSheet::StateHidden);
        QCOMPARE(doc.qst.patternNames(), (QStringList{"Rooms", "Rooms", "Rooms"}));
    }

    void itemsFromTheItemsEntry()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(groupPackage()), 0);
        QByteArray saved;
        QCOMPARE(doc.qst.saveToData(saved), 0);
        // Replace the items list: two items named X and Y.
        QstPackage package = groupPackage();
        // The saved entries are put first, and the items list is then put again under the same
        // name, which takes its place. The saved folders stay as written for three items, although
        // the new list has two.
        putSavedAnswers(package, saved);
        package.part("answers/Site/items.xml", QstPackage::document("root", "<item>X</item><item>Y</item>"));
        LoggedQst back;
        QCOMPARE(back.load(package), 0);
        // The number and names of the item sheets come from the list, not from the definition,
        // which would give Site1 to Site3.
        QCOMPARE(back.sheetNames(), (QStringList{"Intro", "Data", "X", "Y"}));

        package.part("answers/Site/items.xml", QstPackage::document("root", "<item>X</item><item>X</item>"));
        LoggedQst twice;
        // Two items of one name in a group would give two sheets of the same name, so the package
        // is refused with code 5 and a message naming both item and group.
        QCOMPARE(twice.load(package), 5);
        QCOMPARE(twice.errorText,
                 QStringLiteral("load error : invalid package: item 'X' listed twice in group 'Site'"));
    }

    // Media names and the UTF-8 name flag by package version.
    void entryNamesByVersion_data()
    {
        // Versions 6 and 7 differ in the media name, 7 and 8 in the flag. Together the three rows
        // pin down where each change begins.
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("media");
        QTest::addColumn<bool>("utf8");
        // clang-format off
        QTest::newRow("version 6") << 6 << "answers/medias/0.bin" << false;
        QTest::newRow("version 7") << 7 << "answers/medias/0"     << false;
        QTest::newRow("version 8") << 8 << "answers/medias/0"     << true;
        // clang-format on
    }

    void entryNamesByVersion()
    {
        QFETCH(int, version);
        QFETCH(QString, media);
        QFETCH(bool, utf8);
        LoggedQst doc;
        QCOMPARE(doc.load(answerPackage(version)), 0);
        cellAt(doc.qst, 0, "C3").cellInfo()->setData(QByteArray("picture"));
        QByteArray saved;
        QCOMPARE(doc.qst.saveToData(saved), 0);
        QList<bool> flags;
        const QStringList names = entryNames(saved, &flags);
        QVERIFY2(names.contains(media), qPrintable(names.join(',')));
        // The media name is plain ASCII in all three versions, so the flag follows the version and
        // not the characters in the name.
        QCOMPARE(flags.at(names.indexOf(media)), utf8);
        LoggedQst back;
        // The reader has to find the attachment under either form of the name, with or without the
        // flag.
        QCOMPARE(back.qst.loadFromData(saved, back.errorText), 0);
        QCOMPARE(attachedBytes(back.qst, 0, "C3"), QByteArray("picture"));
    }

    void infosEntry()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(answerPackage()), 0);
        doc.qst.sendMode = 1;
        // The provider is a static member shared by the whole program, so what is set here would
        // also be seen by later tests. It is set back to null right after the save that needs it
        // and before the text is checked.
        CQstWorkbook::sessionProvider = [] {
            QstSessionInfo info;
            info.open = true;
            info.email = QStringLiteral("anne@example.org");
            // The session is open, but for another instance. The document is then expected to
            // report UserConnected as 0 while still writing the e-mail address.
            info.instanceName = QStringLiteral("another server");
            return info;
        };
        QByteArray saved;
        // The second argument marks the save as a draft, which appears as <Draft>1</Draft>.
        QCOMPARE(doc.qst.saveToData(saved, true), 0);
        CQstWorkbook::sessionProvider = nullptr;
        const QString infos = QString::fromUtf8(entryBytes(saved, "answers/##infos##.xml"));
        // The expected text is checked in two pieces, one up to the opening time stamp tag and one
        // from <Draft> on, because the time between them changes from run to run.
        QVERIFY2(infos.contains("<root activeindex=\"0\"><sendmode>1</sendmode><version>4.3.1.0329</version>"
                                "<EffectiveAddress>anne@example.org</EffectiveAddress><TimeStampGMT>"),
                 qPrintable(infos));
        QVERIFY2(infos.contains("<Draft>1</Draft><Comment></Comment><UserConnected>0</UserConnected></root>"),
                 qPrintable(infos));

        // A session user without an e-mail address still gets the element, empty.
        CQstWorkbook::sessionProvider = [] {
            QstSessionInfo info;
            info.open = true;
            return info;
        };
        // The session has no address this time. The element is still required, with empty content,
        // between the version and the time stamp, so its absence would fail the comparison.
        QCOMPARE(doc.qst.saveToData(saved, false), 0);
        CQstWorkbook::sessionProvider = nullptr;
        const QString noAddress = QString::fromUtf8(entryBytes(saved, "answers/##infos##.xml"));
        QVERIFY2(noAddress.contains(
                     "<version>4.3.1.0329</version><EffectiveAddress></EffectiveAddress><TimeStampGMT>"),
                 qPrintable(noAddress));
    }

    void missingOrBrokenEntries_data()
    {
        // Empty bytes mean that the entry is left out of the package; other bytes take the place
        // of the saved entry.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        // clang-format off
        QTest::newRow("pattern file missing")   << "answers/Visits.xml"     << QByteArray()                        << 3;
        // A missing file that the answers need gives 3, and XML that breaks off gives 4. The rows
        // that follow expect 0: the content is well formed and merely refers to things that do not
        // fit.
        QTest::newRow("root file missing")      << "answers/##root##.xml"   << QByteArray()                        << 3;
        QTest::newRow("pattern file malformed") << "answers/Visits.xml"     << QByteArray("<root><c>")             << 4;
        QTest::newRow("unknown component")      << "answers/Visits.xml"     << QByteArray("<root><c i=\"99\"><r/></c><c i=\"-1\"/></root>") << 0;
        // Component 1 is the check box, which has the single cell B2. The second record has no
        // cell to go to, and the package must load all the same.
        QTest::newRow("more records than cells") << "answers/##root##.xml"  << QByteArray("<root><c i=\"1\"><r><v t=\"1\">1</v></r><r/></c></root>") << 0;
        QTest::newRow("filters without child")  << "answers/Visits.filters.xml" << QByteArray("<root/>")          << 0;
        // clang-format on
    }

    void missingOrBrokenEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        LoggedQst doc;
        QCOMPARE(doc.load(answerPackage()), 0);
        QByteArray saved;
        QCOMPARE(doc.qst.saveToData(saved), 0);
        QstPackage package = answerPackage();
        // The tested entry is skipped when copying, so for rows with empty bytes it is truly
        // absent, and for the others the test's own bytes are what the reader sees.
        putSavedAnswers(package, saved, entry);
        if (!bytes.isEmpty())
            package.part(entry, bytes);
        LoggedQst back;
        QCOMPARE(back.load(package), result);
    }

    // Visible lines, rows filtered out, over-filtering, undo by swapping and the stored form.
    void patternFilter()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(answerPackage().containers("<patterns><p s=\"1\" name=\"Visits\" range=\"A2:C2\" "
                                                     "irange=\"A2:C5\" filter=\"1\"/></patterns>")),
                 0);
        CQstPatternBuilder* visits = doc.qst.findPattern("Visits");
        CQstSheet* data = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(1));
        // The values go down column 2 from row 2: B2 "a", B3 "B", B4 "A", B5 "c". The mixed case
        // is deliberate, as the filter is expected to ignore it.
        const char* places[] = {"a", "B", "A", "c"};
        for (int i = 0; i < 4; ++i)
            data->setCellInput(QString::fromLatin1(places[i]), 2, 2 + i);
        CQstPatternFilter& filter = visits->patternFilter();
        QVERIFY(filter.isEmpty());
        QCOMPARE(filter.visibleLines(), (std::vector<bool>{true, true, true, true}));
        // The copy is taken while the filter is still empty, because it is the state that undo has
        // to bring back.
        std::unique_ptr<CQstPatternFilter> before(filter.clone());
        // B4 is in the third line, yet the condition is for the whole column: the saved form names
        // column 2 and row 2, the first line of the pattern.
        CQstPatternFilter::CellCondition* placeCondition = filter.conditionAt(a1Address("B4"));
        QVERIFY(placeCondition);
        CQstPatternFilter::insert(*placeCondition,
                                  {QStringLiteral("A"), CValue(QStringLiteral("A")), nullptr});
        CQstPatternFilter::insert(*placeCondition,
                                  {QStringLiteral("b"), CValue(QStringLiteral("b")), nullptr});
        // With "A" and "b" chosen, "a", "B" and "A" pass and "c" does not, so the fourth line, row
        // 5, is hidden.
        QCOMPARE(filter.visibleLines(), (std::vector<bool>{true, true, true, false}));
        QVERIFY(filter.applyToSheet());
        QVERIFY(data->rows().entry(5).flags & HeaderEntry::FilteredOut);
        QVERIFY(!(data->rows().entry(4).flags & HeaderEntry::FilteredOut));
        // The manager takes over the earlier state. Undo swaps it with the current one, which is
        // why the reference filter stays usable below and why redo can swap the choice back in.
        doc.qst.cancelManager().push("Filter...", std::move(before));

        LoggedQst back;
        QByteArray saved;
        QCOMPARE(reopen(doc.qst, back, &saved), 0);
        QVERIFY(entryNames(saved).contains("answers/Visits.filters.xml"));
        QCOMPARE(
            QString::fromUtf8(entryBytes(saved, "answers/Visits.filters.xml"))
                .contains(
                    "<root><filter><col c=\"2\" r=\"2\"><sv><v t=\"3\">A</v></sv><sv><v t=\"3\">b</v></sv>"
                    "</col></filter></root>"),
            true);
        CQstSheet* backData = static_cast<CQstSheet*>(back.qst.workbook()->sheet(1));
        QCOMPARE(back.qst.findPattern("Visits")->patternFilter().visibleLines(),
                 (std::vector<bool>{true, true, true, false}));
        // No call to applyToSheet() is made on the reopened document: loading alone must hide the
        // row.
        QVERIFY(backData->rows().entry(5).flags & HeaderEntry::FilteredOut);

        doc.qst.cancelManager().undo();
        QVERIFY(filter.isEmpty());
        QVERIFY(!(data->rows().entry(5).flags & HeaderEntry::FilteredOut));
        doc.qst.cancelManager().redo();
        QCOMPARE(filter.visibleLines(), (std::vector<bool>{true, true, true, false}));

        filter.clear();
        // No place reads "zz", so no line would remain visible. applyToSheet() returns false in
        // that case, which is how a caller learns that the filter cannot be used.
        CQstPatternFilter::insert(*filter.conditionAt(a1Address("B2")),
                                  {QStringLiteral("zz"), CValue(), nullptr});
        QVERIFY(filter.isOverFiltered());
        QVERIFY(!filter.leavesVisibleLine());
        QVERIFY(!filter.applyToSheet());
        LoggedQst cleared;
        // The unusable filter is saved as it stands. The next load succeeds, drops the filter and
        // leaves a warning, so the respondent does not face a pattern with nothing visible.
        QCOMPARE(reopen(doc.qst, cleared), 0);
        QVERIFY(cleared.logHas("WARN Invalid Filter for pattern Visits cleared"));
        QVERIFY(cleared.qst.findPattern("Visits")->patternFilter().isEmpty());
    }

    // A filter on computed cells is checked against their final values, so it survives reopening.
    void filterOnFormulaCellsSurvivesReopen()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage()
                              .props("version=\"8\" ppi=\"96\"")
                              .serverInfo("csntId=\"1\" qsntId=\"2\"")
                              .sheets({"Data"})
                              .components("<c t=\"e\" h=\"Name\"/>")
                              .sheet(0, "<rows><r r=\"2\"><c c=\"1\" q=\"0\"/><c c=\"2\"><f>UPPER(A2)</f></c>"
                                        "</r></rows>")
                              .containers("<patterns><p s=\"0\" name=\"P\" range=\"A2:B2\" irange=\"A2:B4\" "
                                          "filter=\"1\"/></patterns>")),
                 0);
        auto* data = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        const char* names[] = {"a", "b", "a"};
        // Column A receives a, b, a in rows 2 to 4, and column B computes A, B, A from it. Column
        // B has no component, so its values are not answers and have to be computed again on
        // loading.
        for (int i = 0; i < 3; ++i)
            data->setCellInput(QString::fromLatin1(names[i]), 1, 2 + i);
        // Confirms that the added lines received the formula and that it was calculated; the
        // filter below would otherwise have nothing to match.
        QCOMPARE(cellAt(doc.qst, 0, "B3").value().text(), QString("B"));
        CQstPatternFilter& filter = doc.qst.findPattern("P")->patternFilter();
        CQstPatternFilter::insert(*filter.conditionAt(a1Address("B2")),
                                  {QStringLiteral("A"), CValue(QStringLiteral("A")), nullptr});
        QVERIFY(filter.applyToSheet());

        LoggedQst back;
        QCOMPARE(reopen(doc.qst, back), 0);
        // Were the filter checked before B was computed, "A" would match no line and the filter
        // would be cleared as invalid, as patternFilter shows for "zz". The missing warning proves
        // the order.
        QVERIFY(!back.logHas("WARN Invalid Filter for pattern P cleared"));
        // B2 and B4 match and B3 does not, so row 3 is hidden and row 4 stays visible.
        QCOMPARE(back.qst.findPattern("P")->patternFilter().visibleLines(),
                 (std::vector<bool>{true, false, true}));
        CSheet* backData = back.qst.workbook()->sheet(0);
        QVERIFY(backData->rows().entry(3).flags & HeaderEntry::FilteredOut);
        QVERIFY(!(backData->rows().entry(4).flags & HeaderEntry::FilteredOut));
    }

    // A pattern named like a filter entry, with no pattern of that base name in
    // its sheet set, is no collision: such packages keep loading, answers and all.
    void filtersNamedPatternAlone()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(answerPackage().containers(
                     "<patterns><p s=\"1\" name=\"Visits\" range=\"A2:C2\" irange=\"A2:C3\" filter=\"1\"/>"
                     "<p s=\"0\" name=\"Intro.filters\" range=\"A1:A1\"/></patterns>")),
                 0);
        cellAt(doc.qst, 0, "A1").setValue(CValue(QStringLiteral("kept")));
        LoggedQst back;
        QByteArray saved;
        QCOMPARE(reopen(doc.qst, back, &saved), 0);
        // The pattern is stored under its own name, which merely looks like the filter entry of a
        // pattern called Intro. The text in A1 is then read back through it.
        QVERIFY(entryNames(saved).contains("answers/Intro.filters.xml"));
        QCOMPARE(cellAt(back.qst, 0, "A1").value().text(), QStringLiteral("kept"));
    }

    // A save that would write two entries of one name, or a name the reader
    // refuses, fails before anything is written.
    void saveRefusesEntriesTheReaderRefuses_data()
    {
        // The first column is the name given to pattern Other after loading, and the second is the
        // end of the message expected in the log.
        QTest::addColumn<QString>("rename");
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("information entry") << "##infos##"      << "two entries named 'answers/##infos##.xml'";
        // The root file is "##root##.xml", so this name collides only when case is ignored. The
        // same goes for "visits.filters" against the filter entry of Visits.
        QTest::newRow("root file")         << "##Root##"       << "two entries named 'answers/##Root##.xml'";
        QTest::newRow("filter entry")      << "visits.filters" << "two entries named 'answers/Visits.filters.xml'";
        // The folder and the extension add 8 and 4 characters to the 250, which makes 262, over
        // the limit of 256. The message cuts the name to 64 characters, "answers/" and 56 of the
        // letters, followed by an ellipsis.
        QTest::newRow("name too long")     << QString(250, 'n') << "entry name longer than 256 characters 'answers/" + QString(56, 'n') + QChar(0x2026) + "'";
        // clang-format on
    }

    void saveRefusesEntriesTheReaderRefuses()
    {
        QFETCH(QString, rename);
        QFETCH(QString, reason);
        LoggedQst doc;
        QCOMPARE(doc.load(answerPackage().containers(
                     "<patterns><p s=\"1\" name=\"Visits\" range=\"A2:C2\" irange=\"A2:C3\" filter=\"1\"/>"
                     "<p s=\"0\" name=\"Other\" range=\"A1:A1\"/></patterns>")),
                 0);
        // A filter entry is written for Visits only when there is a condition, so one is added;
        // the third row needs that entry to collide with.
        CQstPatternFilter& filter = doc.qst.findPattern("Visits")->patternFilter();
        CQstPatternFilter::insert(*filter.conditionAt(a1Address("B2")),
                                  {QStringLiteral("a"), CValue(), nullptr});
        QVERIFY(!filter.isEmpty());
        const QString path = doc.dir.filePath("answers.qstx");
        // A first save under the harmless name Other leaves a good file on disk, whose bytes are
        // the reference for the refused save later.
        QCOMPARE(doc.qst.save(path), 0);
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray previous = before.readAll();
        before.close();

        doc.qst.findPattern("Other")->setName(rename);
        // The array starts with text so that the check below means something: a refused save must
        // leave it empty, not holding old or partial data.
        QByteArray saved("untouched");
        QCOMPARE(doc.qst.saveToData(saved), 2);
        QVERIFY(saved.isEmpty());
        QVERIFY2(doc.logHas("ERR Save refused: " + reason), qPrintable(doc.log().join('\n')));
        QCOMPARE(doc.qst.save(path), 2);
        QVERIFY(before.open(QIODevice::ReadOnly));
        // The file is opened again by path and read anew. Equal bytes show that the refusal came
        // before the existing file was touched.
        QCOMPARE(before.readAll(), previous);
    }

    // Records past the lines a pattern can have refuse the package at once,
    // in every component of the file.
    void recordsPastThePossibleLines_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("errorText");
        // Builds a pattern file with records for component 3 (Day, first column) and component 5
        // (Count, third column). Different counts let either component be the one that goes over
        // the limit.
        const auto file = [](int first, int second) {
            QByteArray xml = "<root><c i=\"3\">";
            for (int i = 0; i < first; ++i)
                xml += "<r/>";
            xml += "</c><c i=\"5\">";
            for (int i = 0; i < second; ++i)
                xml += "<r/>";
            return xml + "</c></root>";
        };
        // The sheet has 1,048,576 rows, and the expected limit is that number less the pattern's
        // first row: 1048576 - 1048570 = 6 lines here, and 1048574 for a pattern starting at row
        // 2.
        const QString near = QStringLiteral("A1048570:C1048570");
        // clang-format off
        QTest::newRow("as many as the rows allow") << near << file(6, 6)       << 0 << "";
        QTest::newRow("one more")                  << near << file(7, 1)       << 5 << "load error : invalid package: answers/Visits.xml: more than 6 lines for pattern 'Visits'";
        QTest::newRow("one more, second component") << near << file(1, 7)      << 5 << "load error : invalid package: answers/Visits.xml: more than 6 lines for pattern 'Visits'";
        QTest::newRow("two million empty records") << "A2:C2" << file(2000000, 0) << 5 << "load error : invalid package: answers/Visits.xml: more than 1048574 lines for pattern 'Visits'";
        // clang-format on
    }

    void recordsPastThePossibleLines()
    {
        QFETCH(QString, range);
        QFETCH(QByteArray, records);
        QFETCH(int, result);
        QFETCH(QString, errorText);
        // Takes the digits between the column letter and the colon: "A2:C2" gives "2", and the
        // longer range gives "1048570". The definition's cells and irange are then built for that
        // row.
        const QString row = range.mid(1, range.indexOf(':') - 1);
        const QString irange = QStringLiteral("A%1:C%2").arg(row).arg(row.toInt() + 1);
        QstPackage package =
            answerPackage()
                .sheet(1, "<rows><r r=\"" + row +
                              "\"><c c=\"1\" q=\"3\"/><c c=\"2\" q=\"4\"/><c c=\"3\" q=\"5\"/></r></rows>")
                .containers("<patterns><p s=\"1\" name=\"Visits\" range=\"" + range + "\" irange=\"" +
                            irange + "\"/></patterns>");
        LoggedQst doc;
        QCOMPARE(doc.load(package), 0);
        // A save of the untouched document supplies the other entries of the answers part, so the
        // pattern file is the only one made by the test.
        QByteArray saved;
        QCOMPARE(doc.qst.saveToData(saved), 0);
        putSavedAnswers(package, saved, "answers/Visits.xml");
        package.part("answers/Visits.xml", records);
        LoggedQst back;
        QCOMPARE(back.load(package), result);
        QCOMPARE(back.errorText, errorText);
        // The definition opens with two lines; six records must make it grow to six, the most this
        // position allows.
        if (result == 0)
            QCOMPARE(back.qst.findPattern("Visits")->lineCount(), 6);
    }

    // Numbers in the answers come back from a save as the same doubles, each
    // written as the shortest text that reads back as it, fixed between 1E-14
    // and 1E+14 and d.dddE+ddd past them, as the server reads them.
    void numbersSurviveSaveExactly()
    {
        const double max = std::numeric_limits<double>::max();
        // Pairs a number with the exact text expected in the file. Exponents have a sign and at
        // least three digits, as in "1E-015", and the digits stop as soon as they identify the
        // double.
        struct Written
        {
            double value;
            const char* text;
        };
        // clang-format off
        const QVector<Written> written{
            {1234567890123456.0,  "1.234567890123456E+015"},
            {9007199254740991.0,  "9.007199254740991E+015"},
            {0.1 + 0.2,           "0.30000000000000004"},
            {1.0000000000000002,  "1.0000000000000002"},
            {max,                 "1.7976931348623157E+308"},
            {-max,                "-1.7976931348623157E+308"},
            {5e-324,              "5E-324"},
            {2.5,                 "2.5"},
            {-42.0,               "-42"},
            {123456789012345.0,   "123456789012345"},
            {99999999999999.0,    "99999999999999"},
            {0.00000000000001,    "0.00000000000001"},
            {1e-15,               "1E-015"},
        };
        // clang-format on
        QVector<double> values;
        // The chosen numbers go in first, so that they are saved along with the random ones and
        // their texts can be looked up in the file at the end.
        for (const Written& w : written)
            values << w.value;
        // Any finite double, from its bits, and ordinary amounts of a few digits.
        QRandomGenerator random(20261217);
        // The fixed seed gives the same numbers in each run, so a failure can be repeated. A pass
        // adds one or two values, so the final count may be one past 3000; the code below uses the
        // real size.
        while (values.size() < 3000) {
            const quint64 bits = random.generate64();
            double any;
            // Copying the bytes is the defined way to read 64 random bits as a double. Infinities,
            // NaN and zero are then left out, since NaN would not even compare equal to itself.
            std::memcpy(&any, &bits, sizeof any);
            if (std::isfinite(any) && any != 0)
                values << any;
            // The first part is rounded to hundredths, between 0 and 10,000, and a whole number
            // below 1000 is added. The result has few decimal digits but often no exact binary
            // form.
            values << std::round(random.generateDouble() * 1e6) / 100 + random.bounded(1000);
        }
        const int lines = values.size();
        // The pattern opens with as many lines as there are values, starting at row 2, so the last
        // row is lines + 1 and value i goes to row i + 2.
        QstPackage package = answerPackage().containers(
            QStringLiteral(
                "<patterns><p s=\"1\" name=\"Visits\" range=\"A2:C2\" irange=\"A2:C%1\"/></patterns>")
                .arg(lines + 1));
        LoggedQst doc;
        QCOMPARE(doc.load(package), 0);
        QCOMPARE(doc.qst.findPattern("Visits")->lineCount(), lines);
        for (int i = 0; i < lines; ++i)
            cellAt(doc.qst, 1, "C" + QString::number(i + 2)).setValue(number(values[i]));
        const QString path = doc.dir.filePath("answers.qstx");
        QCOMPARE(doc.qst.save(path), 0);

        LoggedQst back;
        QCOMPARE(back.qst.load(path, back.errorText), 0);
        int changed = 0;
        QString first;
        for (int i = 0; i < lines; ++i) {
            const CValue& v = cellAt(back.qst, 1, "C" + QString::number(i + 2)).value();
            // The comparison is exact, with no tolerance, because the last bit must survive as
            // well. A value that came back as another type counts as changed.
            if (!v.isNumber() || v.number() != values[i]) {
                // Only the first difference is described, with 17 significant digits, which is
                // enough to tell two neighbouring doubles apart. The others are merely counted.
                if (changed++ == 0)
                    first = QStringLiteral("%1 came back as %2")
                                .arg(values[i], 0, 'g', 17)
                                .arg(v.isNumber() ? v.number() : qQNaN(), 0, 'g', 17);
            }
        }
        QVERIFY2(changed == 0, qPrintable(QStringLiteral("%1 numbers changed; %2").arg(changed).arg(first)));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray answers = entryBytes(file.readAll(), "answers/Visits.xml");
        // The text is searched for together with its tags, so a longer number that merely contains
        // the expected digits does not pass.
        for (const Written& w : written)
            QVERIFY2(answers.contains(QByteArray("<v>") + w.text + "</v>"), w.text);
    }

    // A file written with 15 digits holds the largest double as a text past it:
    // it reads back as the largest double, not as 0.
    void largestDoubleOfOlderFiles()
    {
        QstPackage package = answerPackage();
        LoggedQst saved;
        QCOMPARE(saved.load(package), 0);
        QByteArray bytes;
        QCOMPARE(saved.qst.saveToData(bytes), 0);
        // The remaining entries come from a real save. The pattern file is then replaced by one
        // whose two records for component 5 (Count) belong to C2 and C3.
        putSavedAnswers(package, bytes);
        package.part(
            "answers/Visits.xml",
            "<root><c i=\"5\"><r><v>1.79769313486232E+308</v></r><r><v>-1.79769313486232E+308</v></r>"
            "</c></root>");
        LoggedQst doc;
        QCOMPARE(doc.load(package), 0);
        // Rounded to 15 digits, 1.7976931348623157E+308 becomes 1.79769313486232E+308, which is
        // larger than a double can hold. A plain conversion overflows, so the reader has to settle
        // on the limit, for either sign.
        QCOMPARE(cellAt(doc.qst, 1, "C2").value().number(), std::numeric_limits<double>::max());
        QCOMPARE(cellAt(doc.qst, 1, "C3").value().number(), -std::numeric_limits<double>::max());
    }

    // A saved file is a sound zip for other tools, and a failed save keeps the previous file.
    void savedFile()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(answerPackage()), 0);
        cellAt(doc.qst, 0, "A1").setValue(CValue(QStringLiteral("on disk")));
        const QString path = doc.dir.filePath("answers.qstx");
        QCOMPARE(doc.qst.save(path), 0);
        LoggedQst back;
        QCOMPARE(back.qst.load(path, back.errorText), 0);
        QCOMPARE(cellAt(back.qst, 0, "A1").value().text(), QStringLiteral("on disk"));

        // Each entry's local header says one thing (a streaming reader trusts
        // it), in a new file, in memory and once saved again.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The helper returns a list of the faults it found, so comparing with an empty list prints
        // them when the test fails.
        QCOMPARE(KSTest::zipHeaderFaults(file.readAll()), QStringList());
        file.close();
        QByteArray inMemory;
        QCOMPARE(back.qst.saveToData(inMemory), 0);
        QCOMPARE(KSTest::zipHeaderFaults(inMemory), QStringList());
        // This saves the reopened document over the file it was loaded from, so the rewriting of
        // an existing file goes through the same header check.
        QCOMPARE(back.qst.save(path), 0);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(KSTest::zipHeaderFaults(file.readAll()), QStringList());
        file.close();

        // The unzip check is skipped where the tool is not installed; the Python check after it is
        // required.
        if (!QStandardPaths::findExecutable("unzip").isEmpty()) {
            QProcess unzip;
            unzip.start("unzip", {"-t", path});
            QVERIFY(unzip.waitForFinished(30000));
            QCOMPARE(unzip.exitCode(), 0);
        }
        QProcess python;
        // testzip() reads all entries and returns the name of the first bad one, or None. The
        // script turns that into exit code 1 or 0, and an archive that cannot be opened at all
        // raises an exception, which also ends with a code other than 0.
        python.start("/usr/bin/python3",
                     {"-c",
                      "import sys, zipfile; sys.exit(1 if zipfile.ZipFile(sys.argv[1]).testzip() else 0)",
                      path});
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);

        // A folder that does not exist: refused, nothing written.
        QCOMPARE(doc.qst.save(doc.dir.filePath("missing/answers.qstx")), 1);
    }

    // A saved questionnaire holds answers: the respondent's alone, as the answers
    // file is, new or rewritten, whatever the umask.
    void savedFileIsPrivate()
    {
        // Keeps the permission bits and the set-id and sticky bits of the mode. A file that cannot
        // be examined gives -1, which matches none of the expected modes.
        const auto modeOf = [](const QString& path) {
            struct stat status;
            return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777)
                                                                             : -1;
        };
        // umask() returns the former value, which the destructor puts back however the test ends,
        // including an early return from a failed check. A mask of 022 would leave a new file
        // readable to group and others, so 0600 must come from the save itself.
        struct UmaskGuard
        {
            mode_t previous;
            ~UmaskGuard() { ::umask(previous); }
        } guard{::umask(022)};
        LoggedQst doc;
        QCOMPARE(doc.load(answerPackage()), 0);
        const QString path = doc.dir.filePath("answers.qstx");
        QCOMPARE(doc.qst.save(path), 0);
        QCOMPARE(modeOf(path), 0600);
        // The file is opened up to 0644 on purpose. Saving over it must narrow it to 0600 again
        // and not carry over the mode of the file it replaces.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QCOMPARE(modeOf(path), 0644);
        QCOMPARE(doc.qst.save(path), 0);
        QCOMPARE(modeOf(path), 0600);
    }
};

// Supplies main(), which creates the application object and then runs the test slots of the class.
QTEST_MAIN(TestQstAnswers)
#include "tst_qst_answers.moc"
