#include "core/localization/localization.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "pivot_test_support.h"
#include "sheet/pivot/pivot_field_filter.h"
#include "sheet/pivot/table_style_manager.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/style/cell_style.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace KS;

namespace {

std::unique_ptr<CDifferentialStyle> dxf(quint32 mask, const QColor& font, const QColor& fill)
{
    auto style = std::make_unique<CDifferentialStyle>();
    style->mask = mask;
    style->fontColor = font;
    style->fillColor = fill;
    style->patternColor = fill;
    return style;
}

const QStringList kSales = {"Region;City;Product;Amount", "East;Paris;Pen;10", "East;Lyon;Ink;5",
                            "West;Nice;Pen;7", "West;Nice;Ink;1"};

} // namespace

class TestPivotStyles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    void builtInStyles()
    {
        CTableStyleManager styles;
        QCOMPARE(styles.styleCount(), 84);
        QCOMPARE(styles.customStyleCount(), 0);
        QCOMPARE(styles.styleAt(0)->name, QStringLiteral("PivotStyleDark1"));
        QCOMPARE(styles.styleAt(1)->name, QStringLiteral("PivotStyleDark10"));
        QCOMPARE(styles.styleAt(83)->name, QStringLiteral("PivotStyleMedium9"));
        QVERIFY(!styles.styleAt(-1) && !styles.styleAt(84));
        QVERIFY(!styles.findStyle(QStringLiteral("pivotstylelight16")));
        // How many styles define each element type.
        QMap<QString, int> counts;
        for (int i = 0; i < styles.styleCount(); ++i) {
            const TableStyle* style = styles.styleAt(i);
            QVERIFY(style->builtIn);
            int n = 0;
            for (int type = 0; type < TableStyleElementCount; ++type) {
                if (style->element(type)) {
                    ++n;
                    ++counts[tableStyleElementName(type)];
                }
            }
            QVERIFY2(n >= 10 && n <= 13, qPrintable(style->name));
        }
        // clang-format off
        const QMap<QString, int> expected = {
            {"firstSubtotalRow", 84}, {"headerRow", 84}, {"totalRow", 84}, {"firstRowSubheading", 77},
            {"pageFieldLabels", 77}, {"wholeTable", 77}, {"secondRowSubheading", 70}, {"firstColumnStripe", 63},
            {"secondSubtotalRow", 63}, {"firstRowStripe", 56}, {"pageFieldValues", 49}, {"firstSubtotalColumn", 35},
            {"secondColumnStripe", 28}, {"secondRowStripe", 28}, {"firstColumn", 28}, {"secondColumnSubheading", 14},
            {"firstColumnSubheading", 14}, {"firstHeaderCell", 14}, {"thirdColumnSubheading", 13},
            {"thirdRowSubheading", 7}};
        // clang-format on
        QCOMPARE(counts, expected);
        // PivotStyleDark1 as its table gives it.
        const TableStyle* dark1 = styles.findStyle(QStringLiteral("PivotStyleDark1"));
        const CDifferentialStyle* header = dark1->element(HeaderRow);
        QVERIFY(header && (header->fontFlags & DxfBold));
        QCOMPARE(header->fontColor, QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(header->fillColor, QColor(0x7F, 0x7F, 0x7F));
        QCOMPARE(header->borders.bottom.rgb, 0xFFFFFFFFu);
        QCOMPARE(header->borders.bottom.lineStyle, qint8(BorderThin));
        QCOMPARE(header->borders.top.lineStyle, qint8(BorderNoLine));
        QCOMPARE(dark1->element(WholeTable)->fillColor, QColor(0xC0, 0xC0, 0xC0));
        QVERIFY(!dark1->element(FirstColumn));
    }

    void fileStylesAppendedAndWritten()
    {
        PivotBook p;
        CTableStyleManager& styles = p.book.tableStyles();
        std::vector<CDifferentialStyle> dxfs(2);
        dxfs[0].mask = DxfFontColor;
        dxfs[0].fontColor = Qt::red;
        dxfs[1].mask = DxfFillColor;
        dxfs[1].fillColor = Qt::blue;
        auto read = [&](const QString& name) {
            CSAXElement element(QString(), QStringLiteral("tableStyle"));
            element.addAttribute(QStringLiteral("name"), name);
            for (const auto& [type, id] : std::vector<std::pair<QString, QString>>{
                     {"headerRow", "0"}, {"wholeTable", "1"}, {"noSuchType", "0"}, {"totalRow", "7"}}) {
                auto child = std::make_unique<CSAXElement>(QString(), QStringLiteral("tableStyleElement"));
                child->addAttribute(QStringLiteral("type"), type);
                child->addAttribute(QStringLiteral("dxfId"), id);
                element.appendChild(std::move(child));
            }
            QString error;
            QVERIFY(styles.readTableStyle(element, dxfs, error));
        };
        read(QStringLiteral("Mine"));
        read(QStringLiteral("PivotStyleLight16"));
        QCOMPARE(styles.styleCount(), 86);
        QCOMPARE(styles.customStyleCount(), 2);
        QVERIFY(styles.findStyle(QStringLiteral("PivotStyleLight16"))->builtIn);
        const TableStyle* mine = styles.findStyle(QStringLiteral("Mine"));
        QVERIFY(mine->element(HeaderRow) && mine->element(WholeTable) && !mine->element(TotalRow));

        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            CXmlWriter xml(&buffer);
            CTableStyleManager::writeTableStyle(
                *mine, xml, [&](const CDifferentialStyle& d) { return d == dxfs[0] ? 4 : -1; });
            xml.writeEndDocument();
        }
        QVERIFY2(
            bytes.contains("<tableStyle name=\"Mine\"><tableStyleElement type=\"headerRow\" dxfId=\"4\"/>"
                           "<tableStyleElement type=\"wholeTable\" dxfId=\"-1\"/></tableStyle>"),
            bytes.constData());
        p.book.clear();
        QCOMPARE(p.book.tableStyles().styleCount(), 84);
    }

    void resourceNamesLoseTheirSuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        // clang-format off
        QTest::newRow("blank and two")    << "Style 2"  << "Style";
        QTest::newRow("two twos")         << "Style 22" << "Style 22";
        QTest::newRow("two without blank")<< "Style2"   << "Style2";
        // clang-format on
    }
    void resourceNamesLoseTheirSuffix()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        TableStyle style;
        style.name = name;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CXmlWriter xml(&buffer);
        CTableStyleManager::writeDefaultTableStyle(style, xml);
        xml.writeEndDocument();
        QVERIFY(bytes.contains(QStringLiteral("name=\"%1\"").arg(written).toUtf8()));
    }

    // The table style's elements by the cell's place; painted into an image.
    void cellStylesByPlace()
    {
        PivotBook p;
        p.fill(kSales);
        p.addCache(1, QStringLiteral("A1:D5"));
        auto style = std::make_unique<TableStyle>();
        style->name = QStringLiteral("Test");
        style->setElement(WholeTable,
                          dxf(DxfFontColor | DxfFillColor | DxfPattern, Qt::black, QColor(0xC0, 0xC0, 0xC0)));
        style->elements[WholeTable]->mask |= DxfLeftBorder;
        style->elements[WholeTable]->borders.left.lineStyle = BorderThin;
        style->setElement(HeaderRow, dxf(DxfFillColor | DxfPattern, Qt::black, Qt::darkGray));
        style->setElement(TotalRow, dxf(DxfFontColor, Qt::blue, QColor()));
        style->setElement(FirstSubtotalRow, dxf(DxfFillColor | DxfPattern, Qt::black, Qt::yellow));
        style->setElement(FirstRowSubheading, dxf(DxfFillColor | DxfPattern, Qt::black, Qt::green));
        style->setElement(PageFieldValues, dxf(DxfFillColor | DxfPattern, Qt::black, Qt::cyan));
        p.book.tableStyles().appendTableStyle(std::move(style));
        CPivotTable* table = p.addTable(pivotXml(
            QString(),
            QStringLiteral(
                "<location ref=\"A3\"/><pivotFields count=\"4\"><pivotField axis=\"axisRow\" showAll=\"0\"/>"
                "<pivotField axis=\"axisRow\" showAll=\"0\"/><pivotField axis=\"axisPage\"/>"
                "<pivotField dataField=\"1\"/></pivotFields>"
                "<rowFields count=\"2\"><field x=\"0\"/><field x=\"1\"/></rowFields>"
                "<pageFields count=\"1\"><pageField fld=\"2\"/></pageFields>"
                "<dataFields count=\"1\"><dataField name=\"Sum\" fld=\"3\"/></dataFields>"
                "<pivotTableStyleInfo name=\"Test\"/>")));
        QVERIFY(table);
        p.book.recalc(RecalcAll, false);
        QCOMPARE(rangeText(table->location, 0), QStringLiteral("A3:C9"));
        QCOMPARE(p.grid("A1:C9"),
                 (QStringList{"Product|(All)|", "||", "Region|City|Sum", "East|Lyon|5", "|Paris|10",
                              "Total East||15", "West|Nice|8", "Total West||8", "Grand Total||23"}));
        auto fillAt = [&](const QString& a1) {
            const CellAddress a = cellAt(a1);
            CellRenderStyle render;
            p.report->cell(cellColumn(a), cellRow(a)).renderText(render);
            return render.style;
        };
        QCOMPARE(fillAt("B1")->fillColor, QColor(Qt::cyan));                 // page value: its element alone
        QCOMPARE(fillAt("B1")->borders.left.lineStyle, qint8(BorderNoLine)); // not wholeTable's border
        QCOMPARE(fillAt("A3")->fillColor, QColor(Qt::darkGray));             // header row over wholeTable
        QCOMPARE(fillAt("A3")->horizontalAlignment, qint8(2));
        QVERIFY(fillAt("A3")->wrapText);
        QCOMPARE(fillAt("A4")->fillColor, QColor(Qt::green));        // first row subheading
        QCOMPARE(fillAt("A6")->fillColor, QColor(Qt::yellow));       // subtotal row header
        QCOMPARE(fillAt("C6")->fillColor, QColor(Qt::yellow));       // and its data cell
        QCOMPARE(fillAt("C5")->fillColor, QColor(0xC0, 0xC0, 0xC0)); // a plain data cell
        QCOMPARE(fillAt("C5")->borders.left.lineStyle, qint8(BorderThin));
        QCOMPARE(fillAt("C9")->textColor, QColor(Qt::blue)); // total row

        // Painted: each cell filled with its render style's colour.
        QImage image(3 * 20, 9 * 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int r = 1; r <= 9; ++r) {
            for (int c = 1; c <= 3; ++c) {
                CellRenderStyle render;
                p.report->cell(c, r).renderText(render);
                if (render.style->pattern == PatternSolid && render.style->fillColor.isValid())
                    painter.fillRect((c - 1) * 20, (r - 1) * 10, 20, 10, render.style->fillColor);
            }
        }
        painter.end();
        QCOMPARE(image.pixelColor(25, 5), QColor(Qt::cyan));
        QCOMPARE(image.pixelColor(45, 55), QColor(Qt::yellow));
        QCOMPARE(image.pixelColor(45, 5), QColor(Qt::white)); // outside the table
    }

    void invalidTableBox()
    {
        PivotBook p;
        CPivotTable table(p.report, QString());
        table.location = makeRange(2, 2, 4, 6);
        QVERIFY(!table.layout());
        CInvalidPivotDrawing box(p.report, table.location);
        QCOMPARE(box.anchor().from, makeCellAddress(2, 2));
        QCOMPARE(box.anchor().to, makeCellAddress(5, 7));
        box.render(QRect(QPoint(0, 0), QPoint(199, 99)), table.layoutError);
        QCOMPARE(box.picture.size(), QSize(200, 100));
        QImage image(220, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        box.paint(&painter, QRect(QPoint(10, 10), QPoint(209, 109)));
        QVERIFY(!painter.testRenderHint(QPainter::SmoothPixmapTransform));
        painter.end();
        QCOMPARE(image.pixelColor(12, 12), QColor(Qt::lightGray));
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));
        int dark = 0; // the text, drawn over the grey
        for (int x = 10; x < 210; ++x)
            for (int y = 10; y < 110; ++y)
                dark += image.pixelColor(x, y).lightness() < 100;
        QVERIFY(dark > 20);
    }
};

QTEST_MAIN(TestPivotStyles)
#include "tst_pivot_styles.moc"
