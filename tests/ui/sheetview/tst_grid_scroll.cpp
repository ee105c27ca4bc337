// Scrolling keeps the rows that stay in view and lays out only the others:
// every frame after a scroll, and after a change followed by a scroll, is
// the same picture as a full layout of the same position.

#include "grid_fixture.h"

#include "core/localization/localization.h"
#include "office/office.h"
#include "sheet/io/cell_comment.h"

#include <QtTest>

using namespace KS;
using namespace GridTest;

namespace {

// The macro must expand to a string literal, because it is joined with the next literal at compile
// time.
QString fixture(const QString& name)
{
    return QStringLiteral(KS_TEST_SUPPORT_DIR "/../fixtures/") + name;
}

// A workbook with data bars and icons in rows 1 to 10, frozen panes, and
// below them rows of everything a row can hold: overflowing texts, numbers,
// fills, thick, double and dashed borders, merged areas, wrapped text,
// in-cell controls, a comment, a taller row and a hidden one.
struct ScrollFixture
{
    ScrollFixture()
    {
        // load returns 0 on success. If there is no active sheet the constructor stops early and
        // view stays null, so a test has to check loaded before it uses the fixture.
        loaded = book.load(fixture(QStringLiteral("condfmt/openpyxl.xlsx"))) == 0;
        sheet = book.activeSheet();
        if (!sheet)
            return;
        CellStyle filled = book.styleCache().defaultStyle;
        filled.fillColor = QColor(0xFF, 0xF2, 0xCC);
        filled.pattern = PatternSolid;
        CellStyle boxed = book.styleCache().defaultStyle;
        boxed.borders.left = boxed.borders.top = boxed.borders.right = boxed.borders.bottom =
            side(BorderThin);
        // Each of these styles starts as a copy of boxed and replaces one or two sides, so the
        // other sides keep their thin line.
        CellStyle thick = boxed;
        thick.borders.bottom = side(BorderThick, 0xFF0000C0);
        CellStyle twice = boxed;
        twice.borders.top = side(BorderDouble);
        twice.borders.left = side(BorderDashed, 0xFF008000);
        CellStyle wrapped = book.styleCache().defaultStyle;
        wrapped.wrapText = true;
        // The rows go on well beyond the furthest scroll position in the tests, so there is
        // content to compare at each stop.
        for (int row = 1; row <= 120; ++row) {
            for (int column = 1; column <= 14; ++column) {
                // Columns D and E of rows 1 to 10 keep what the loaded file has there, with its
                // data bars and icons.
                if (row <= 10 && column >= 4 && column <= 5)
                    continue;
                // Adding the row shifts the pattern one column to the left from row to row, so
                // neighbouring rows differ. Below row 10, fourteen columns meet each of the seven
                // cases twice. Case 1 texts have an empty bordered cell of case 2 to their right,
                // into which they can run.
                switch ((column + row) % 7) {
                case 0:
                    setNumber(sheet, column, row, row * 1.25 + column);
                    break;
                case 1:
                    setText(sheet, column, row, QStringLiteral("a text that overflows into its neighbours"));
                    break;
                case 2:
                    applyStyle(sheet, column, row, row % 3 ? boxed : thick);
                    break;
                case 3:
                    applyStyle(sheet, column, row, filled);
                    setText(sheet, column, row, QStringLiteral("R%1").arg(row));
                    break;
                case 4:
                    applyStyle(sheet, column, row, twice);
                    break;
                case 5:
                    if (row % 4 == 0) {
                        applyStyle(sheet, column, row, wrapped);
                        setText(sheet, column, row, QStringLiteral("two\nlines"));
                    }
                    break;
                default:
                    break;
                }
            }
            // In rows 11, 22, 33 and so on, columns F to H are merged over two rows, so a scroll
            // can stop in the middle of an area.
            if (row % 11 == 0)
                sheet->store().mergedCells.add(makeRange(6, row, 8, row + 1));
        }
        // This area is seven rows deep, so it can reach across the edge between kept and newly
        // laid out rows at many scroll positions.
        sheet->store().mergedCells.add(makeRange(11, 30, 12, 36));
        setText(sheet, 11, 30, QStringLiteral("merged down"));
        setControl(sheet, 3, 14, 7);
        // The state is stored under column and row, and the key has to match the cell given to
        // setControl above.
        book.checks.insert({3, 14}, CheckBoxState{QStringLiteral("ticked"), 1});
        setControl(sheet, 3, 17, 2);
        setControl(sheet, 3, 19, 6);
        setControl(sheet, 3, 23, 5);
        book.radios.insert({3, 23}, RadioGroupItems{{QStringLiteral("yes"), QStringLiteral("no")}, 1, 0});
        CellComment comment;
        comment.rect = QRect(0, 0, 2000, 1000);
        comment.html = QStringLiteral("note");
        sheet->cell(2, 21).setComment(book.commentPool().intern(std::move(comment)));
        sheet->rows().setSize(16, 34);
        // The hidden row makes scroll distances and row numbers differ; the Page Down test counts
        // on it.
        sheet->rows().setVisible(26, false);
        sheet->setFrozenColumnCount(1);
        // With rows 1 and 2 frozen, row 3 is the first that can scroll, which is why many tests
        // start there.
        sheet->setFrozenRowCount(2);
        view = std::make_unique<CSheetView>(&book);
        view->setFrame(&frame);
        view->resize(820, 560);
        view->show();
        view->rebuild();
    }
    void goTo(int row)
    {
        // Setting the index and refreshing gives a full layout, so a test starts without rows kept
        // from an earlier scroll.
        sheet->rows().setFirstScrollableIndex(row);
        view->refresh();
    }
    QImage grab()
    {
        QImage image(view->size(), QImage::Format_RGB32);
        // A new QImage has undefined pixels. Without the fill, spots that are not painted could
        // differ between two equal frames.
        image.fill(Qt::white);
        view->paintPanes(&image, false);
        return image;
    }
    // The frame as it stands, then the frame of a full layout of the same place.
    void compareWithFullLayout(const char* step)
    {
        // The kept frame must be taken before the refresh, which lays everything out anew and
        // would hide any difference.
        const QImage kept = grab();
        view->refresh();
        const QImage full = grab();
        if (kept != full) {
            kept.save(screenshotDir() + "/grid_scroll_kept.png");
            full.save(screenshotDir() + "/grid_scroll_full.png");
        }
        // A failure here returns from this function and not from the test, so a caller that goes
        // on has to ask QTest::currentTestFailed itself.
        QVERIFY2(kept == full, step);
    }

    HookWorkbook book;
    CSheet* sheet = nullptr;
    Frame frame;
    // The view holds pointers to the book and the frame. It is declared after them and so
    // destroyed before them; keep that order.
    std::unique_ptr<CSheetView> view;
    bool loaded = false;
};

} // namespace

class TestGridScroll : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A fixed DPI keeps sizes in pixels, and with them the number of rows in view, the same on
        // different screens.
        setLogicalDpiOverride(96);
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
        installOfficeServices();
    }

    void scrolledFramesMatchFullLayouts_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("wheel down through the formats") << 3 << QList<int>{1, 1, 1, 1, 1, 1};
        QTest::newRow("wheel up into the formats") << 14 << QList<int>{-1, -1, -1, -1, -1};
        // The first row goes from 3 to 8, 6, 13, 4 and 8, so rows are dropped and added at both
        // edges in turn.
        QTest::newRow("down and up by a few") << 3 << QList<int>{5, -2, 7, -9, 4};
        QTest::newRow("across merged areas, tall and hidden rows") << 9 << QList<int>{3, 3, 3, 3, 3, 3, 3};
        // About 25 rows are in view, so a step of 22 leaves just a few to keep.
        QTest::newRow("nearly a page down and back") << 3 << QList<int>{22, -21, 20};
        QTest::newRow("past a page: nothing kept") << 3 << QList<int>{40, -35};
        // From 6 the first step leads to 4. The next would lead to -1 and stops at row 3, below
        // the frozen rows.
        QTest::newRow("into the frozen rows' floor") << 6 << QList<int>{-2, -5, 3};
    }
    void scrolledFramesMatchFullLayouts()
    {
        QFETCH(int, start);
        QFETCH(QList<int>, steps);
        ScrollFixture f;
        QVERIFY(f.loaded);
        f.goTo(start);
        // The comparison ends with a full layout, so each step scrolls from a complete frame and
        // an error cannot build up from one step to the next.
        for (int n : steps) {
            f.view->scrollRows(n);
            f.compareWithFullLayout(qPrintable(QStringLiteral("after scrolling %1 to row %2")
                                                   .arg(n)
                                                   .arg(f.sheet->rows().firstScrollableIndex())));
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A change shows in the rows a following scroll keeps.
    void changesShowInKeptRows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("value typed in a kept row") << "edit";
        QTest::newRow("cleared by Delete") << "delete";
        QTest::newRow("fill of a kept cell") << "format";
        QTest::newRow("column width") << "column";
        QTest::newRow("row height") << "row";
        QTest::newRow("zoom by the wheel") << "zoom";
        QTest::newRow("selection") << "select";
        QTest::newRow("grid lines off") << "gridlines";
        QTest::newRow("view resized") << "resize";
    }
    // The change is made while the view holds kept rows. If one of them were reused in its old
    // state, the frame after the next scroll would differ from a full layout.
    void changesShowInKeptRows()
    {
        QFETCH(QString, change);
        ScrollFixture f;
        QVERIFY(f.loaded);
        f.goTo(5);
        // A first scroll, so the view holds rows it can keep.
        f.view->scrollRows(2);
        const QImage before = f.grab();
        if (change == "edit") {
            QVERIFY(f.view->goToCell(9, 12));
            QVERIFY(f.view->startEditing(QStringLiteral("typed"), false));
            QVERIFY(f.view->commitEditing());
        } else if (change == "delete") {
            f.view->setSelection(2, 9, 9, 13, false, true, false, false);
            QTest::keyClick(f.view.get(), Qt::Key_Delete);
        } else if (change == "format") {
            CellStyle red = f.book.styleCache().defaultStyle;
            red.fillColor = QColor(Qt::red);
            red.pattern = PatternSolid;
            applyStyle(f.sheet, 4, 12, red);
            // The style was written to the sheet without the view's knowledge, so the view is told
            // to lay out again. The grid line switch below needs the same.
            f.view->refresh();
        } else if (change == "column") {
            f.view->resizeColHeader(3, 140);
        } else if (change == "row") {
            f.view->resizeRowHeader(13, 45);
        } else if (change == "zoom") {
            QWheelEvent wheel(QPointF(300, 300), f.view->mapToGlobal(QPoint(300, 300)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.view.get(), &wheel);
            // This makes sure that the wheel event arrived and that the rows really have another
            // height now.
            QCOMPARE(f.sheet->zoomPercent(), 115);
        } else if (change == "select") {
            f.view->setSelection(3, 10, 6, 15, false, true, false, false);
        } else if (change == "gridlines") {
            f.sheet->showGridLines = 0;
            f.view->refresh();
        } else if (change == "resize") {
            f.view->resize(700, 610);
        }
        // The change has to be visible in the frame. Otherwise the comparisons below would pass
        // without testing anything.
        QVERIFY(f.grab() != before);
        // Down by a wheel notch, then up by two: most rows are kept each time.
        f.view->scrollRows(1);
        f.compareWithFullLayout("after the change and a scroll down");
        f.view->scrollRows(-2);
        f.compareWithFullLayout("after the change and a scroll up");
    }

    // The wheel and Page Down move the grid as before, now with one layout.
    void wheelAndPageKeysScroll()
    {
        ScrollFixture f;
        QVERIFY(f.loaded);
        f.goTo(3);
        QWheelEvent wheel(QPointF(300, 300), f.view->mapToGlobal(QPoint(300, 300)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.view.get(), &wheel);
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 4);
        f.compareWithFullLayout("after a wheel notch");
        // The view starts at row 4 and its last fully visible row is 28, which gives the 24 steps
        // for Page Down.
        QCOMPARE(f.view->panes()[0].lastFullyVisibleRow, 28);
        f.view->setSelection(3, 6, 3, 6, false, true, false, false);
        QTest::keyClick(f.view.get(), Qt::Key_PageDown);
        // 24 steps over the rows in view, hidden row 26 passed over.
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 29);
        f.compareWithFullLayout("after Page Down");
    }
};

QTEST_MAIN(TestGridScroll)
#include "tst_grid_scroll.moc"
