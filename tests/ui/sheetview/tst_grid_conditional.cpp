// Data bars, icon-set icons and pivot buttons painted from real workbooks:
// an openpyxl file with a data bar and a 3-arrow icon set, and LibreOffice's
// pivot tables.

#include "grid_fixture.h"

#include "core/localization/localization.h"
#include "office/office.h"
#include "sheet/pivot/pivot_field_filter.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/store/pivot_cell_info.h"
#include "ui/sheetview/painting/cell_control_metrics.h"
#include "ui/sheetview/painting/grid_painter.h"

#include <QtTest>

using namespace KS;
using namespace GridTest;

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(KS_TEST_SUPPORT_DIR "/../fixtures/") + name;
}

// A loaded workbook shown in an 800 x 600 grid on one of its sheets.
struct FileFixture
{
    explicit FileFixture(const QString& path, const QString& sheetName = QString())
    {
        loaded = book.load(path) == 0;
        if (!sheetName.isEmpty())
            book.setActiveSheet(book.sheetByName(sheetName, nullptr));
        sheet = book.activeSheet();
        view = std::make_unique<CSheetView>(&book);
        view->setFrame(&frame);
        view->resize(800, 600);
        view->show();
        view->refresh();
    }
    const CellPaintRecord* record(int column, int row) const
    {
        const SheetPane& p = view->panes().front();
        for (int mr = 1; mr < p.rowCount; ++mr) {
            for (int mc = 1; mc < p.columnCount; ++mc) {
                const CellPaintRecord* r = p.record(mc, mr);
                if (r->column == column && r->row == row)
                    return r;
            }
        }
        return nullptr;
    }
    QImage shot()
    {
        view->refresh();
        return grabView(*view);
    }

    CWorkbook book;
    CSheet* sheet = nullptr;
    Frame frame;
    std::unique_ptr<CSheetView> view;
    bool loaded = false;
};

int countColour(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == colour)
                ++n;
        }
    }
    return n;
}

// Pixels of the area that differ from the picture scaled into it. Nearest-pixel
// scaling may pick neighbouring source pixels on the widget, so callers compare
// pictures by this count.
int differences(const QImage& shot, const QRect& area, const QString& resource)
{
    QImage want(area.size(), QImage::Format_RGB32);
    want.fill(Qt::white);
    {
        QPainter p(&want);
        p.drawPixmap(QRect(QPoint(0, 0), area.size()), QPixmap(resource, "BMP"));
    }
    int n = 0;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x)
            n += shot.pixel(area.left() + x, area.top() + y) != want.pixel(x, y);
    }
    return n;
}

// The button shows the first picture: close to it and closer than to the second.
bool showsPicture(const QImage& shot, const QRect& area, const QString& picture, const QString& other)
{
    const int mine = differences(shot, area, picture), theirs = differences(shot, area, other);
    if (mine * 4 < area.width() * area.height() && mine < theirs)
        return true;
    qWarning("%s: %d pixels differ, %d against %s", qPrintable(picture), mine, theirs, qPrintable(other));
    return false;
}

} // namespace

class TestGridConditional : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setLogicalDpiOverride(96);
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
        installOfficeServices();
    }

    // Column D holds a gradient data bar: the longer bar goes with the larger
    // value, the bar stays 2 px inside the cell, and the maximum takes most of it.
    void dataBarsFollowTheValues()
    {
        FileFixture f(fixture(QStringLiteral("condfmt/openpyxl.xlsx")));
        QVERIFY(f.loaded);
        const QImage image = f.shot();
        QVERIFY(image.save(screenshotDir() + "/grid_conditional_openpyxl.png"));
        // The gradient fades towards white but never reaches it.
        auto bluish = [](QRgb p) { return p != qRgb(255, 255, 255) && qBlue(p) > qRed(p); };
        QMap<double, int> lengthByValue;
        for (int row = 1; row <= 10; ++row) {
            const CellPaintRecord* r = f.record(4, row);
            QVERIFY(r);
            QVERIFY(r->dataBarFlag);
            QVERIFY(!r->iconFlag);
            const QRect& c = r->cellRect;
            const int y = c.top() + 2; // the bar's top row, above the value's text
            QVERIFY(!bluish(image.pixel(c.left() + 1, y)));
            int n = 0;
            while (c.left() + 2 + n <= c.right() && bluish(image.pixel(c.left() + 2 + n, y)))
                ++n;
            QVERIFY(n <= c.width() - 4);
            lengthByValue.insert(Cell{f.sheet, makeCellAddress(4, row)}.value().number(), n);
        }
        QCOMPARE(lengthByValue.size(), 10);
        int previous = -1;
        for (int n : lengthByValue) {
            QVERIFY(n >= previous);
            previous = n;
        }
        QVERIFY(lengthByValue.first() < lengthByValue.last());
        QVERIFY(lengthByValue.last() >= f.record(4, 1)->cellRect.width() / 2);
    }

    // Column E holds a 3-arrow icon set: every cell has an icon left of its
    // text, the top band green, the bottom band red.
    void iconSetPicturesAndTextPush()
    {
        FileFixture f(fixture(QStringLiteral("condfmt/openpyxl.xlsx")));
        QVERIFY(f.loaded);
        const QImage image = f.shot();
        const QRgb green = qRgb(0x68, 0xA4, 0x90), red = qRgb(0xD6, 0x55, 0x32);
        int greens = 0, reds = 0;
        for (int row = 1; row <= 10; ++row) {
            const CellPaintRecord* r = f.record(5, row);
            QVERIFY(r);
            QVERIFY(r->iconFlag);
            QVERIFY(!r->iconRect.isEmpty());
            QVERIFY(r->cellRect.contains(r->iconRect.topLeft()));
            QVERIFY(r->iconRect.left() > r->cellRect.left());
            QVERIFY(r->textRect.left() > r->iconRect.left());
            const bool isGreen = countColour(image, r->iconRect, green) > 4;
            const bool isRed = countColour(image, r->iconRect, red) > 4;
            QVERIFY2(!(isGreen && isRed), qPrintable(QString::number(row)));
            const double value = Cell{f.sheet, makeCellAddress(5, row)}.value().number();
            if (value >= 25) // top third of -7 to 30: arrow up
                QVERIFY2(isGreen, qPrintable(QString::number(row)));
            if (value <= 0) // bottom third: arrow down
                QVERIFY2(isRed, qPrintable(QString::number(row)));
            greens += isGreen;
            reds += isRed;
        }
        QVERIFY(greens > 0);
        QVERIFY(reds > 0);
        // A cell without a conditional format keeps its text at the margin.
        const CellPaintRecord* plain = f.record(6, 1);
        QVERIFY(plain);
        QVERIFY(plain->iconRect.isEmpty());
    }

    // The auto-fit of the icon-set column makes room for the icons: no text is
    // cut off afterwards, and the column is an icon wider than its widest text.
    void autoFitMakesRoomForIcons()
    {
        FileFixture f(fixture(QStringLiteral("condfmt/openpyxl.xlsx")));
        QVERIFY(f.loaded);
        f.sheet->columns().setSize(5, 12);
        f.view->refresh();
        f.view->autoFitColumn(5);
        f.view->refresh();
        int widestText = 0, iconWidth = 0;
        for (int row = 1; row <= 10; ++row) {
            const CellPaintRecord* r = f.record(5, row);
            QVERIFY(r);
            QVERIFY2(!f.view->panes().front().isTextCutOff(5, row), qPrintable(QString::number(row)));
            widestText = qMax(widestText, QFontMetrics(r->font).boundingRect(r->text).width());
            iconWidth = qMax(iconWidth, r->iconRect.width());
        }
        QVERIFY(iconWidth > 0);
        QVERIFY2(f.sheet->columns().entry(5).size >= widestText + 2 * scaleFrom96Dpi(3) + iconWidth,
                 qPrintable(QString::number(f.sheet->columns().entry(5).size)));
    }

    // LibreOffice's "Pages" sheet has a page field: its button shows the plain
    // combo picture, and the filter picture once an item is left out.
    void pivotButtonShowsTheFilterState()
    {
        FileFixture f(fixture(QStringLiteral("pivot/datapilot.xlsx")), QStringLiteral("Pages"));
        QVERIFY(f.loaded);
        QVERIFY(f.sheet);
        const SheetPane& p = f.view->panes().front();
        const CellPaintRecord* button = nullptr;
        for (int mr = 1; mr < p.rowCount && !button; ++mr) {
            for (int mc = 1; mc < p.columnCount && !button; ++mc) {
                const CellPaintRecord* r = p.record(mc, mr);
                if (r->control == CellPaintRecord::ControlPivot)
                    button = r;
            }
        }
        QVERIFY(button);
        const int column = button->column, row = button->row;
        const CPivotCellInfo* info = Cell{f.sheet, makeCellAddress(column, row)}.pivotHeader();
        QVERIFY(info);
        CPivotFieldFilter* filter = info->filterField();
        QVERIFY(filter);
        const QRect area = dropDownButtonRect(button->cellRect);
        QVERIFY(area.width() >= 16);

        QImage image = f.shot();
        QVERIFY(image.save(screenshotDir() + "/grid_conditional_pivot.png"));
        QVERIFY(showsPicture(image, area, ":/images/PivotCombo17", ":/images/PivotFilter17"));

        std::vector<PivotFilterItem> items = filter->items();
        QVERIFY(items.size() >= 2);
        items.front().shown = false;
        filter->setItems(items);
        f.view->refresh();
        image = f.shot();
        QVERIFY(image.save(screenshotDir() + "/grid_conditional_pivot_filtered.png"));
        const CellPaintRecord* again = f.record(column, row);
        QVERIFY(again);
        QCOMPARE(again->control, quint8(CellPaintRecord::ControlPivot));
        QVERIFY(showsPicture(image, dropDownButtonRect(again->cellRect), ":/images/PivotFilter17",
                             ":/images/PivotCombo17"));
    }
};

QTEST_MAIN(TestGridConditional)
#include "tst_grid_conditional.moc"
