// Chart data references, manual layouts, axis scalings and the chart exceptions.

#include "sheet/chart/chart.h"
#include "sheet/chart/chart_data_reference.h"
#include "sheet/chart/chart_exceptions.h"
#include "sheet/chart/chart_layout.h"
#include "sheet/workbook/defined_name.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "chart_test_xml.h"
#include "sheet/a1_test_refs.h"

#include <QtTest>

using namespace KS;

namespace {

// The formula is escaped because it goes into XML text, where an ampersand or angle bracket in a
// sheet name would break the element. Apostrophes pass unchanged, so quoted sheet names arrive as
// written.
QByteArray valElement(const QString& formula)
{
    return "<c:val><c:numRef><c:f>" + formula.toHtmlEscaped().toUtf8() + "</c:f></c:numRef></c:val>";
}

// The text of the exception reading raises, or "" when it reads.
QString readError(const QByteArray& element, ChartDataReference* out = nullptr)
{
    // Reading goes into a local, so the caller's reference is assigned after a successful read and
    // stays untouched when reading throws.
    ChartDataReference reference;
    try {
        // Loading exceptions, including the unsupported-feature kind derived from them, become
        // text here. Other exceptions leave the helper and fail the running test.
        reference.read(firstElement(element));
    } catch (const EChartLoadingException& e) {
        return QString::fromUtf8(e.what());
    }
    if (out)
        *out = reference;
    return QString();
}

} // namespace

// QtTest runs the private slots. A slot whose name ends in _data fills a table, and its partner
// runs once per row, fetching columns by the exact names and types given to addColumn.
class TestChartReferences : public QObject
{
    Q_OBJECT

private slots:
    void reading_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("sheet");
        // Four bits of absolute markers: $B$2 sets them all (15) and A1:A10 none (0). The rows 1:3
        // give 5, two of the four, because the rows carry no $ while the implied columns count as
        // absolute.
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("qualifier");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        // clang-format off
        QTest::newRow("absolute cell")     << "Sheet1!$B$2"       << "B2" << "B2"  << "Sheet1"   << 15 << ""       << ""       << "Sheet1!$B$2";
        QTest::newRow("quoted range")      << "'My sheet'!A1:A10" << "A1" << "A10" << "My sheet" << 0  << ""       << ""       << "'My sheet'!A1:A10";
        QTest::newRow("whole rows")        << "Sheet1!1:3"        << "A1" << "XFD3"<< "Sheet1"   << 5  << ""       << ""       << "Sheet1!1:3";
        QTest::newRow("whole columns")     << "Sheet1!$A:$C"      << "A1" << "C1048575" << "Sheet1" << 15 << ""  << ""       << "Sheet1!$A:$C";
        // The prefix [0] stands for the workbook itself, so it is not kept as a qualifier. A bare
        // name reads to the same state and is therefore written back with the prefix.
        QTest::newRow("workbook name")     << "[0]!Totals"        << ""   << ""    << ""         << 0  << ""       << "Totals" << "[0]!Totals";
        // The sheet in front of a name goes to the qualifier, not to sheetName, which stays empty
        // unless the formula refers to cells.
        QTest::newRow("qualified name")    << "Sheet2!Totals"     << ""   << ""    << ""         << 0  << "Sheet2" << "Totals" << "Sheet2!Totals";
        QTest::newRow("bare name")         << "Totals"            << ""   << ""    << ""         << 0  << ""       << "Totals" << "[0]!Totals";
        // clang-format on
    }
    void reading()
    {
        QFETCH(QString, formula);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, sheet);
        QFETCH(int, flags);
        QFETCH(QString, qualifier);
        QFETCH(QString, name);
        QFETCH(QString, written);
        ChartDataReference r;
        QCOMPARE(readError(valElement(formula), &r), QString());
        // An empty column in the table stands for address 0, the value both corners keep when the
        // formula is a name.
        QCOMPARE(r.first, first.isEmpty() ? 0u : cellAt(first));
        // XFD is the last column, so this expectation is built from kMaxColumn, which ties a
        // whole-row reference to the sheet's real width.
        QCOMPARE(r.last,
                 last.isEmpty() ? 0u : (last == "XFD3" ? makeCellAddress(kMaxColumn, 3) : cellAt(last)));
        QCOMPARE(r.sheetName, sheet);
        QCOMPARE(int(r.flags), flags);
        QCOMPARE(r.qualifier, qualifier);
        QCOMPARE(r.name, name);
        // Both forms, cells and names, have to count as set, although a name leaves both corners
        // at 0.
        QVERIFY(r.isSet());
        QCOMPARE(r.formulaText(nullptr), written);
    }

    void readingErrors_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("#REF!")              << valElement("Sheet1!#REF!")                                   << "invalid dependency Sheet1!#REF!";
        // Text that is neither a cell reference nor a well-formed name is refused, and the message
        // quotes the formula as it was read.
        QTest::newRow("not a name")         << valElement("1+2")                                            << "invalid dependency 1+2";
        // Literal values have no reference element to depend on. That is reported differently from
        // a reference element that lacks its formula, as in the next row.
        QTest::newRow("literal values only")<< QByteArray("<c:cat><c:strLit><c:ptCount val=\"1\"/></c:strLit></c:cat>") << "missing dependency";
        QTest::newRow("no formula")         << QByteArray("<c:val><c:numRef><c:numCache/></c:numRef></c:val>") << "missing formula element";
        // Here the formula sits directly in the element, with no numRef or strRef around it, and
        // still has to be found.
        QTest::newRow("labels range")       << QByteArray("<c15:datalabelsRange xmlns:c15=\"x\"><c15:f>Sheet1!$D$2:$D$4</c15:f></c15:datalabelsRange>") << "";
        QTest::newRow("multi-level")        << QByteArray("<c:cat><c:multiLvlStrRef><c:f>Sheet1!A1:B3</c:f></c:multiLvlStrRef></c:cat>") << "";
        // clang-format on
    }
    void readingErrors()
    {
        QFETCH(QByteArray, element);
        QFETCH(QString, error);
        // An empty expected text means that the element must read without an exception.
        QCOMPARE(readError(element), error);
    }

    void writing()
    {
        ChartDataReference r;
        // The quotes around Data are not needed, so they are gone when the reference is written
        // below.
        QCOMPARE(readError(valElement("'Data'!$B$2:$B$4"), &r), QString());
        SheetNameMap names;
        // The map is keyed by the lower-case sheet name: the reference says Data and is found
        // under "data". A key in mixed case would not match this way.
        names.insert(QStringLiteral("data"), QStringLiteral("Exported"));
        // The helper leaves the three choices open: numeric or text, a forced element name, and an
        // optional map of new sheet names.
        const auto write = [&](bool numeric, const QString& element, const SheetNameMap* map) {
            return writeFragment([&](CXmlWriter& w) { r.write(w, numeric, map, element); },
                                 QStringLiteral("c"));
        };
        // With no element name given, the numeric flag picks numRef, which also gets an empty
        // numCache. The text form below has no cache.
        QCOMPARE(write(true, QString(), nullptr),
                 QByteArray("<c:numRef><c:f>Data!$B$2:$B$4</c:f><c:numCache/></c:numRef>"));
        QCOMPARE(write(false, QString(), &names),
                 QByteArray("<c:strRef><c:f>Exported!$B$2:$B$4</c:f></c:strRef>"));
        // A given element name takes precedence over the numeric flag, which is how multi-level
        // categories keep their own element.
        QCOMPARE(write(false, QStringLiteral("multiLvlStrRef"), nullptr),
                 QByteArray("<c:multiLvlStrRef><c:f>Data!$B$2:$B$4</c:f></c:multiLvlStrRef>"));
        ChartDataReference name;
        QCOMPARE(readError(valElement("'My data'!Totals"), &name), QString());
        names.insert(QStringLiteral("my data"), QStringLiteral("Other sheet"));
        // For a name the map applies to the qualifier. The new sheet name contains a space, so the
        // quotes are put back.
        QCOMPARE(name.formulaText(&names), QStringLiteral("'Other sheet'!Totals"));
        ChartDataReference unset;
        QVERIFY(!unset.isSet());
        // An unset reference writes nothing at all, not even an empty numRef, so callers can write
        // it without a check of their own.
        QCOMPARE(writeFragment([&](CXmlWriter& w) { unset.write(w, true, nullptr, QString()); }),
                 QByteArray());
    }

    void renamesAndShifts()
    {
        ChartDataReference r;
        QCOMPARE(readError(valElement("Sheet1!$B$2:$B$4"), &r), QString());
        // The old name is matched without regard to case: "sheet1" finds Sheet1, and the new name
        // is taken over exactly as given.
        r.renameSheet(QStringLiteral("sheet1"), QStringLiteral("Data"));
        QCOMPARE(r.sheetName, QStringLiteral("Data"));
        ChartDataReference name;
        QCOMPARE(readError(valElement("Data!Totals"), &name), QString());
        name.renameSheet(QStringLiteral("DATA"), QStringLiteral("Figures"));
        QCOMPARE(name.qualifier, QStringLiteral("Figures"));
        ChartDataReference workbookName;
        QCOMPARE(readError(valElement("[0]!Totals"), &workbookName), QString());
        // An empty old name must not match the empty qualifier of a workbook name, or the name
        // would suddenly become bound to sheet X.
        workbookName.renameSheet(QString(), QStringLiteral("X"));
        QVERIFY(workbookName.qualifier.isEmpty());

        CWorkbook book;
        CSheet* data = book.insertSheet("Data", -1);
        CSheet* other = book.insertSheet("Other", -1);
        // This range is the whole of row 1. The shift takes the sheet, the range where the change
        // happens and a signed number of rows.
        const CellRange rows{cellAt("A1"), makeCellAddress(kMaxColumn, 1)};
        r.shiftReferences(other, rows, 2); // another sheet: unchanged
        QCOMPARE(r.formulaText(nullptr), QStringLiteral("Data!$B$2:$B$4"));
        r.shiftReferences(data, rows, 2); // two rows inserted above
        QCOMPARE(r.formulaText(nullptr), QStringLiteral("Data!$B$4:$B$6"));
        // A negative count moves references up: the rows at and below row 2 close up by one, so 4
        // to 6 become 3 to 5.
        r.shiftReferences(data, CellRange{cellAt("A2"), makeCellAddress(kMaxColumn, 2)}, -1);
        QCOMPARE(r.formulaText(nullptr), QStringLiteral("Data!$B$3:$B$5"));
        // A name holds no cells of its own, so a shift leaves its text alone.
        name.shiftReferences(data, rows, 2);
        QCOMPARE(name.formulaText(nullptr), QStringLiteral("Figures!Totals"));
    }

    void resolving()
    {
        CWorkbook book;
        CSheet* data = book.insertSheet("Data", -1);
        auto defined = std::make_unique<CDefinedName>();
        defined->name = QStringLiteral("Totals");
        FormulaReference totals;
        totals.first = cellAt("C1");
        totals.last = cellAt("C3");
        // The defined name carries its own sheet name, and that is the one the resolved area
        // reports below.
        totals.sheetName = QStringLiteral("Data");
        defined->setReference(totals);
        book.names().insert(defined);
        ChartDataReference name;
        QCOMPARE(readError(valElement("[0]!Totals"), &name), QString());
        // Resolving a name needs a sheet, since that is the way to the workbook's list of names.
        const FormulaReference area = name.resolve(data);
        QCOMPARE(area.first, cellAt("C1"));
        QCOMPARE(area.last, cellAt("C3"));
        QCOMPARE(area.sheetName, QStringLiteral("Data"));
        ChartDataReference missing;
        QCOMPARE(readError(valElement("[0]!Nothing"), &missing), QString());
        // An unknown name gives an invalid reference instead of an exception, so callers have to
        // test isValid before they use the corners.
        QVERIFY(!missing.resolve(data).isValid());
        ChartDataReference direct;
        QCOMPARE(readError(valElement("Data!A1:A2"), &direct), QString());
        // A direct cell reference needs no lookup and resolves even without a sheet.
        QCOMPARE(direct.resolve(nullptr).last, cellAt("A2"));
    }

    void exceptions()
    {
        // Loading catches unsupported features, but not faults of the model itself.
        bool caught = false;
        // A handler for the loading exception must also receive the unsupported kind, with the
        // text intact.
        try {
            throw EChartUnsupportedException("Date axis not supported");
        } catch (const EChartLoadingException& e) {
            caught = QByteArray(e.what()) == "Date axis not supported";
        }
        QVERIFY(caught);
        caught = false;
        try {
            // The inner handler must let the model fault pass. If the two types were related the
            // wrong way, it would stop here and fail the test.
            try {
                throw EChartException("Invalid axes list");
            } catch (const EChartLoadingException&) {
                QFAIL("a model fault is not a loading failure");
            }
        } catch (const EChartException& e) {
            caught = QByteArray(e.what()) == "Invalid axes list";
        }
        QVERIFY(caught);
        // Far longer than a typical fixed message buffer, so a truncated text would show up, in
        // the original or in a copy. Copies matter because throwing may copy the exception.
        const std::string longText(5000, 'x');
        const EChartLoadingException original(longText.c_str());
        const EChartLoadingException copy = original;
        QCOMPARE(std::string(copy.what()), longText);
        // Reading through std::exception checks that what() is really overridden and gives the
        // full text to generic handlers.
        const std::exception& base = copy;
        QCOMPARE(std::strlen(base.what()), size_t(5000));
    }

    void manualLayouts_data()
    {
        QTest::addColumn<QByteArray>("layout");
        // Rectangles are given by two corners, and QRect counts the right and bottom pixels as
        // inside: corners (0, 0) and (399, 299) make 400 x 300. With factors 0.1 and 0.5 the left
        // is 40 and the right 40 + 200 = 240.
        QTest::addColumn<QRect>("reference");
        QTest::addColumn<QRect>("placed");
        // clang-format off
        QTest::newRow("factors")   << QByteArray("<c:manualLayout><c:x val=\"0.1\"/><c:y val=\"0.2\"/><c:w val=\"0.5\"/><c:h val=\"0.5\"/></c:manualLayout>") << QRect(QPoint(0, 0), QPoint(399, 299)) << QRect(QPoint(40, 60), QPoint(240, 210));
        // In edge mode the width value is the position of the right edge: 100 + 0.9 * 400 = 460.
        // As a factor it would be added to the left edge at 300. The absent y leaves the top at
        // 50.
        QTest::newRow("edge width")<< QByteArray("<c:manualLayout><c:wMode val=\"edge\"/><c:x val=\"0.5\"/><c:w val=\"0.9\"/><c:h val=\"0.1\"/></c:manualLayout>") << QRect(QPoint(100, 50), QPoint(499, 349)) << QRect(QPoint(300, 50), QPoint(460, 80));
        // An edge mode without its value falls back to the reference's left edge. The height in
        // edge mode is the bottom, 0.75 * 100 = 75, whatever the top is.
        QTest::newRow("edge both") << QByteArray("<c:manualLayout><c:xMode val=\"edge\"/><c:hMode val=\"edge\"/><c:y val=\"0.25\"/><c:h val=\"0.75\"/><c:w val=\"0.2\"/></c:manualLayout>") << QRect(QPoint(0, 0), QPoint(99, 99)) << QRect(QPoint(0, 25), QPoint(20, 75));
        // Absent sizes count as 0, so both corners fall on the reference's top left.
        QTest::newRow("no values") << QByteArray("<c:manualLayout/>") << QRect(QPoint(10, 10), QPoint(19, 19)) << QRect(QPoint(10, 10), QPoint(10, 10));
        // The position is capped at 16777216 instead of overflowing an int. The equally large
        // negative width cancels it, which brings the right edge to 0.
        QTest::newRow("huge values")<< QByteArray("<c:manualLayout><c:x val=\"1e300\"/><c:w val=\"-1e300\"/></c:manualLayout>") << QRect(QPoint(0, 0), QPoint(99, 99)) << QRect(QPoint(16777216, 0), QPoint(0, 0));
        // clang-format on
    }
    void manualLayouts()
    {
        QFETCH(QByteArray, layout);
        QFETCH(QRect, reference);
        QFETCH(QRect, placed);
        ChartManualLayout l;
        l.readXml(firstElement(layout));
        QCOMPARE(l.place(reference), placed);
        // The copy must place the same way, so modes and values both have to be carried over by
        // clone.
        const auto copy = l.clone();
        QCOMPARE(copy->place(reference), placed);
    }

    void manualLayoutXml()
    {
        ChartManualLayout l;
        l.readXml(firstElement(
            "<c:manualLayout><c:layoutTarget val=\"inner\"/><c:xMode val=\"factor\"/>"
            "<c:yMode val=\"edge\"/><c:x val=\"0.125\"/><c:y val=\"bad\"/><c:extLst/></c:manualLayout>"));
        // Factor is the default mode and is not recorded, so hasXMode stays false and xMode is
        // absent from the output. An unreadable y still counts as present, with value 0.
        QVERIFY(l.innerTarget && !l.hasXMode && l.hasYMode && l.hasY);
        QCOMPARE(l.y, 0.0);
        QCOMPARE(writeFragment([&](CXmlWriter& w) { l.writeXml(w); }, QStringLiteral("c")),
                 QByteArray("<c:layout><c:manualLayout><c:layoutTarget val=\"inner\"/><c:yMode val=\"edge\"/>"
                            "<c:x val=\"0.125\"/><c:y val=\"0\"/></c:manualLayout></c:layout>"));
        // Indices 0 to 3 stand for x, y, width and height. Mode 1 is edge.
        l.setMode(2, 1);
        l.setValue(2, 0.5);
        l.setValue(3, 0.25);
        QVERIFY(l.hasWMode && l.hasW && l.hasH);
        // Here the width is taken as a plain size even though its mode is edge: 0.5 * 200 = 100,
        // and 0.125 * 200 = 25 for the left.
        QCOMPARE(l.scaledSize(QRect(QPoint(0, 0), QPoint(199, 99))), QRect(25, 0, 100, 25));
        l.reset();
        QVERIFY(!l.innerTarget && !l.hasY);
    }

    void relativePlacement()
    {
        ChartManualLayout l;
        l.setValue(0, 0.1);
        l.setValue(1, 0.05);
        l.setValue(2, 0.2);
        l.setValue(3, 0.1);
        const QRect chart(QPoint(0, 0), QPoint(199, 99));
        // Offsets are fractions of the chart, 200 x 100, added to the default corner: 50 + 20 = 70
        // and 40 + 5 = 45. The size comes from the layout, 40 x 10, not from the default
        // rectangle.
        QCOMPARE(l.placeRelative(chart, QRect(QPoint(50, 40), QPoint(80, 60))),
                 QRect(QPoint(70, 45), QPoint(110, 55)));
        // A default rectangle given right to left moves the other way.
        QRect reversed;
        reversed.setCoords(80, 40, 50, 60);
        // The offset of 20 is subtracted from the rectangle's left value of 80, giving 60. The
        // vertical move is unaffected.
        QCOMPARE(l.placeRelative(chart, reversed).topLeft(), QPoint(60, 45));
        l.setMode(0, 1);
        // In edge mode the default position no longer counts: 0.1 * 200 = 20, measured from the
        // chart's left.
        QCOMPARE(l.placeRelative(chart, QRect(QPoint(50, 40), QPoint(80, 60))).left(), 20);
    }

    void scalings()
    {
        ChartAxisScaling s;
        s.readXml(firstElement("<c:scaling><c:orientation val=\"maxMin\"/><c:max val=\"50\"/></c:scaling>"));
        QVERIFY(s.maxMin && s.hasMaximum && !s.hasMinimum);
        QCOMPARE(writeFragment([&](CXmlWriter& w) { s.writeXml(w, false); }, QStringLiteral("c")),
                 QByteArray("<c:scaling><c:orientation val=\"maxMin\"/><c:max val=\"50\"/></c:scaling>"));
        // With the second argument true the bounds are divided by 100 on writing, so 50 becomes
        // 0.5. The stored value is not meant to change.
        QCOMPARE(writeFragment([&](CXmlWriter& w) { s.writeXml(w, true); }, QStringLiteral("c")),
                 QByteArray("<c:scaling><c:orientation val=\"maxMin\"/><c:max val=\"0.5\"/></c:scaling>"));
        // The same object is read again, so what the first element set must be reset: the reversed
        // orientation goes, and the unreadable maximum becomes 0 instead of keeping 50.
        s.readXml(firstElement("<c:scaling><c:min val=\"-2.5\"/><c:max val=\"x\"/></c:scaling>"));
        QVERIFY(!s.maxMin && s.hasMinimum);
        QCOMPARE(s.minimum, -2.5);
        QCOMPARE(s.maximum, 0.0);
        QString error;
        try {
            s.readXml(firstElement(
                "<c:scaling><c:orientation val=\"minMax\"/><c:logBase val=\"10\"/></c:scaling>"));
        } catch (const EChartUnsupportedException& e) {
            error = QString::fromUtf8(e.what());
        }
        // If nothing were thrown, the text would still be empty and this comparison would fail.
        QCOMPARE(error, QStringLiteral("Logarithmic scale not supported."));
    }
};

// No GUI application is created, since these tests work on data and rectangles and paint nothing.
QTEST_GUILESS_MAIN(TestChartReferences)
#include "tst_chart_references.moc"
